/*
 * Turns the last number and the typed fields into GS1 data, a 2D symbol and its exports. Edits and
 * setNumber lead to update(), which joins the fields into a bracketed element string, parses it
 * into data_, fills the result lines and the message, and draws the encoded matrix. Export and
 * copy do not use that picture: exportLayout lays the symbol out again from data_ and the controls
 * for the format at hand. symbolValid_ carries the outcome of update() to the buttons and to
 * pictureMimeData.
 */
#include "app/twodwindow.h"

#include "app/langtext.h"
#include "chrome/captionregion.h"
#include "chrome/chromelook.h"
#include "chrome/jetbutton.h"
#include "data/langids.h"
#include "data/meaning.h"
#include "imaging/printexport/printexport.h"
#include "platform/settings.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kClientWidth = 384;
constexpr int kClientHeight = 576;
// The picture's box on screen, in logical pixels; each module is a whole
// number of them (and of device pixels), so the symbol stays crisp.
constexpr int kPictureSide = 196;
// Raster exports and Copy picture's PNG.
constexpr int kTiffDpi = 1200;
constexpr int kCopyDpi = 600;

const char* const kDomainKey = "TwoDDomain";
const char* const kSymbolKey = "TwoDSymbol";
const char* const kFormatKey = "TwoDFormat";

// An export format by the name the settings store keeps.
QString formatName(TExportFormat format) {
    const std::string_view name = formatInfo(format).Name;
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

// The four formats the window exports, in its save dialog's order.
constexpr TExportFormat kTwoDFormats[] = {TExportFormat::Svg, TExportFormat::Pdf,
                                          TExportFormat::Eps, TExportFormat::Tiff};

// The fields of single AIs: the AI, the label's entry and the object name.
struct TAiField {
    const char* Ai;
    int Entry;
    const char* Name;
};
// buildFields, relabel and fieldsText pair these entries by position with edLot, edExpiry,
// edBestBefore, edSerial and edWeight, and the last two count to five. A new entry needs a change
// in all three and moves the label slots from 8 on.
constexpr TAiField kAiFields[] = {
    {"10", msg::kTwoDLotLabel, "edLot"},
    {"17", msg::kTwoDExpiryLabel, "edExpiry"},
    {"15", msg::kTwoDBestBeforeLabel, "edBestBefore"},
    {"21", msg::kTwoDSerialLabel, "edSerial"},
    {"3103", msg::kTwoDWeightLabel, "edWeight"},
};

// Checks the scheme alone, in upper or lower case. A leading space fails, so callers that read
// edDomain trim first.
bool webDomain(const QString& domain) {
    return domain.startsWith(QLatin1String("https://"), Qt::CaseInsensitive) ||
           domain.startsWith(QLatin1String("http://"), Qt::CaseInsensitive);
}

// Edits go in column 1, labels in column 0. The grid must already be set on a widget, which
// becomes the edit's parent.
QLineEdit* addLine(QGridLayout* grid, int row, const char* name, bool readOnly = false) {
    auto* edit = new QLineEdit(grid->parentWidget());
    edit->setObjectName(QLatin1String(name));
    edit->setReadOnly(readOnly);
    grid->addWidget(edit, row, 1);
    return edit;
}

} // namespace

TTwoDSettings readTwoDSettings() {
    QSettings store{QLatin1String(kOrganisation), QLatin1String(kApplication)};
    // Starts from the defaults and replaces a value only if the stored one is still usable, so a
    // missing or unknown entry leaves its default.
    TTwoDSettings settings;
    const QString domain = store.value(QLatin1String(kDomainKey)).toString();
    if (webDomain(domain))
        settings.Domain = domain;
    const QString symbol = store.value(QLatin1String(kSymbolKey)).toString();
    if (twod::kindFromName(symbol.toStdString()))
        settings.Symbol = symbol;
    const QString format = store.value(QLatin1String(kFormatKey)).toString();
    for (const TExportFormat offered : kTwoDFormats)
        if (format == formatName(offered))
            settings.Format = format;
    return settings;
}

void writeTwoDSettings(const TTwoDSettings& settings) {
    QSettings store{QLatin1String(kOrganisation), QLatin1String(kApplication)};
    store.setValue(QLatin1String(kDomainKey), settings.Domain);
    store.setValue(QLatin1String(kSymbolKey), settings.Symbol);
    store.setValue(QLatin1String(kFormatKey), settings.Format);
    store.sync();
}

std::string netWeightValue(const QString& kilograms) {
    // One to three digits, then at most three decimals after a point or a comma. The largest
    // value, 999.999 kg, is 999999 grams and just fills the six digits; "1000", ".5" and "1." do
    // not match.
    static const QRegularExpression kWeight(QStringLiteral("^(\\d{1,3})(?:[.,](\\d{1,3}))?$"));
    const QRegularExpressionMatch match = kWeight.match(kilograms.trimmed());
    if (!match.hasMatch())
        return {};
    // Padding on the right turns the decimals into grams: "1.25" gives 1 * 1000 + 250 = 1250 and
    // so "001250". Without decimals the empty capture is padded to "000".
    const int grams = match.captured(1).toInt() * 1000 +
                      match.captured(2).leftJustified(3, QLatin1Char('0')).toInt();
    return QStringLiteral("%1").arg(grams, 6, 10, QLatin1Char('0')).toStdString();
}

TfmTwoD::TfmTwoD(QWidget* parent) : TCustomGlueForm(parent) {
    setObjectName(QStringLiteral("fmTwoD"));
    buildControls();
    // The stored values go into the controls before connectHandlers, so that loading them neither
    // rebuilds the symbol nor writes the settings back.
    const TTwoDSettings settings = readTwoDSettings();
    edDomain->setText(settings.Domain);
    format_ = settings.Format;
    if (const auto kind = twod::kindFromName(settings.Symbol.toStdString()))
        cbSymbol->setCurrentIndex(static_cast<int>(*kind));
    connectHandlers();
    relabel();
    update();
}

void TfmTwoD::buildControls() {
    setFont(chrome::windowFont());
    chrome::applyWindowChrome(this, QSize(kClientWidth, kClientHeight));
    setAutoFillBackground(true);
    btnClose = TJetButton::fromResources(QStringLiteral("close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->move(kClientWidth - 36, 10);
    CaptionRegion = new TCaptionRegion(this, QStringLiteral("R0,0,%1,38").arg(kClientWidth - 40));
    labels_[0] = new QLabel(this);
    labels_[0]->setObjectName(QStringLiteral("labTitle"));
    labels_[0]->setFont(chrome::windowFont(true));
    labels_[0]->setGeometry(16, 12, 280, 18);

    imgSymbol = new QLabel(this);
    imgSymbol->setObjectName(QStringLiteral("imgSymbol"));
    imgSymbol->setAlignment(Qt::AlignCenter);
    imgSymbol->setAutoFillBackground(true);
    QPalette paper = imgSymbol->palette();
    paper.setColor(QPalette::Window, Qt::white);
    imgSymbol->setPalette(paper);
    imgSymbol->setGeometry(16, 44, kPictureSide, kPictureSide);

    auto* side = new QWidget(this);
    // Fixed layout with side margins of 16: this column starts at 16 + 196 + 12 = 224 and is 384 -
    // 196 - 44 = 144 wide, ending at 368.
    side->setGeometry(16 + kPictureSide + 12, 44, kClientWidth - kPictureSide - 44, kPictureSide);
    buildResults(side);
    auto* column = new QWidget(this);
    column->setGeometry(16, 44 + kPictureSide + 12, kClientWidth - 32, 276);
    buildFields(column);
    labMessage = new QLabel(this);
    labMessage->setObjectName(QStringLiteral("labMessage"));
    labMessage->setWordWrap(true);
    labMessage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    labMessage->setGeometry(16, kClientHeight - 44, kClientWidth - 32, 36);
}

// The symbol's choices and the buttons, beside the picture.
void TfmTwoD::buildResults(QWidget* column) {
    auto* grid = new QGridLayout(column);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setVerticalSpacing(6);
    labels_[1] = new QLabel(column);
    grid->addWidget(labels_[1], 0, 0);
    cbSymbol = new QComboBox(column);
    cbSymbol->setObjectName(QStringLiteral("cbSymbol"));
    // The items must follow the values of TSymbolKind: the constructor uses the enum value as the
    // index, and symbolKind() casts the index back.
    for (const twod::TSymbolKindInfo& info : twod::kSymbolKinds)
        cbSymbol->addItem(
            QString::fromLatin1(info.Label.data(), static_cast<qsizetype>(info.Label.size())));
    grid->addWidget(cbSymbol, 1, 0);
    labels_[2] = new QLabel(column);
    grid->addWidget(labels_[2], 2, 0);
    edX = new QDoubleSpinBox(column);
    edX->setObjectName(QStringLiteral("edX"));
    // The decimals come before the range and the value because the spin box rounds both to the
    // decimals in force, two by default.
    edX->setDecimals(3);
    edX->setRange(twod::kMinX, twod::kMaxX);
    edX->setSingleStep(0.033);
    edX->setValue(twod::kTargetX);
    grid->addWidget(edX, 3, 0);
    btnExport = new QPushButton(column);
    btnExport->setObjectName(QStringLiteral("btnExport"));
    grid->addWidget(btnExport, 4, 0);
    btnCopy = new QPushButton(column);
    btnCopy->setObjectName(QStringLiteral("btnCopy"));
    grid->addWidget(btnCopy, 5, 0);
    grid->setRowStretch(6, 1);
}

// The AI fields, the domain and the results to copy, a label beside each.
void TfmTwoD::buildFields(QWidget* column) {
    auto* grid = new QGridLayout(column);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(5);
    // Same order as kAiFields. The loop leaves row at 5, so the four lines after it take rows 5 to
    // 8 and labels_[8] to labels_[11].
    QLineEdit** edits[] = {&edLot, &edExpiry, &edBestBefore, &edSerial, &edWeight};
    int row = 0;
    for (const TAiField& field : kAiFields) {
        labels_[3 + row] = new QLabel(column);
        grid->addWidget(labels_[3 + row], row, 0);
        *edits[row] = addLine(grid, row, field.Name);
        ++row;
    }
    edExpiry->setMaxLength(6);
    edBestBefore->setMaxLength(6);
    edExpiry->setPlaceholderText(QStringLiteral("YYMMDD"));
    edBestBefore->setPlaceholderText(QStringLiteral("YYMMDD"));
    edMore = addLine(grid, row, "edMore");
    edMore->setPlaceholderText(QStringLiteral("(11)260115(30)12"));
    edDomain = addLine(grid, row + 1, "edDomain");
    edElementString = addLine(grid, row + 2, "edElementString", true);
    edUri = addLine(grid, row + 3, "edUri", true);
    for (int k = 0; k < 4; ++k) {
        labels_[8 + k] = new QLabel(column);
        grid->addWidget(labels_[8 + k], row + k, 0);
    }
    // Under the fields, the whole width: the longest label of all.
    chkTogether = new QCheckBox(column);
    chkTogether->setObjectName(QStringLiteral("chkTogether"));
    grid->addWidget(chkTogether, row + 4, 0, 1, 2);
    grid->setColumnStretch(1, 1);
}

void TfmTwoD::connectHandlers() {
    // The two result lines are left out, as update() writes them itself. edX and chkTogether have
    // no handler either: the preview does not depend on them, and exportLayout reads them when it
    // runs.
    for (QLineEdit* edit : {edLot, edExpiry, edBestBefore, edSerial, edWeight, edMore, edDomain})
        connect(edit, &QLineEdit::textChanged, this, [this] { update(); });
    // A half-typed domain can already pass webDomain, so saving waits until the field is left or
    // Enter is pressed.
    connect(edDomain, &QLineEdit::editingFinished, this, [this] { saveSettings(); });
    connect(cbSymbol, &QComboBox::currentIndexChanged, this, [this] {
        update();
        saveSettings();
    });
    connect(btnExport, &QPushButton::clicked, this, [this] { btnExportClick(); });
    connect(btnCopy, &QPushButton::clicked, this, [this] { btnCopyClick(); });
    connect(btnClose, &TJetButton::clicked, this, [this] { close(); });
    auto* escape = new QAction(this);
    escape->setShortcut(QKeySequence(Qt::Key_Escape));
    addAction(escape);
    connect(escape, &QAction::triggered, this, [this] { close(); });
}

// The slots of labels_ are 0 for the title, 1 and 2 beside the picture, 3 to 7 for kAiFields and 8
// to 11 for the lines below them. The closing update() is needed because labMessage holds
// translated text too.
void TfmTwoD::relabel() {
    setWindowTitle(lang(msg::kTwoDTitle));
    labels_[0]->setText(lang(msg::kTwoDTitle));
    labels_[1]->setText(lang(msg::kTwoDSymbolLabel));
    labels_[2]->setText(lang(msg::kTwoDXLabel));
    for (int k = 0; k < 5; ++k)
        labels_[3 + k]->setText(lang(kAiFields[k].Entry));
    const int lower[] = {msg::kTwoDMoreLabel, msg::kTwoDDomainLabel, msg::kTwoDElementStringLabel,
                         msg::kTwoDUriLabel};
    for (int k = 0; k < 4; ++k)
        labels_[8 + k]->setText(lang(lower[k]));
    chkTogether->setText(lang(msg::kTwoDTogetherLabel));
    btnExport->setText(lang(msg::kTwoDExportButton));
    btnCopy->setText(lang(msg::kTwoDCopyButton));
    update();
}

// An empty number clears the results and the picture but leaves the typed fields, which then apply
// to the next number.
void TfmTwoD::setNumber(TBarcodeType type, const std::string& number) {
    type_ = type;
    number_ = number;
    update();
}

twod::TSymbolKind TfmTwoD::symbolKind() const {
    // currentIndex() is -1 when nothing is selected; that counts as the first kind.
    return static_cast<twod::TSymbolKind>(std::max(0, cbSymbol->currentIndex()));
}

// The element string of the fields, bracketed; problem tells what in the
// fields cannot be written as AIs.
QString TfmTwoD::fieldsText(QString& problem) const {
    // With lot A1 and weight 1.25 the text is (01) and the GTIN, then (10)A1(3103)001250. update()
    // has already ruled out an empty GTIN. problem is written only on a fault, and a later fault
    // replaces an earlier one.
    QString text = QStringLiteral("(01)") + fromStd(gtin14(type_, number_));
    const QLineEdit* edits[] = {edLot, edExpiry, edBestBefore, edSerial, edWeight};
    for (int k = 0; k < 5; ++k) {
        QString value = edits[k]->text().trimmed();
        if (value.isEmpty())
            continue;
        // Only the weight is converted; the other values go in as typed. If the conversion fails,
        // its AI is left out and the remaining fields are still added.
        if (edits[k] == edWeight) {
            value = fromStd(netWeightValue(value));
            if (value.isEmpty()) {
                problem = lang(msg::kTwoDBadWeight);
                continue;
            }
        }
        text += QLatin1Char('(') + QLatin1String(kAiFields[k].Ai) + QLatin1Char(')') + value;
    }
    // Further AIs are given in brackets; text without one would be read as
    // part of the field before.
    const QString more = edMore->text().trimmed();
    if (!more.isEmpty() && !more.startsWith(QLatin1Char('('))) {
        problem = lang(msg::kTwoDFurtherNoBracket);
        return text;
    }
    return text + more;
}

// Hides QWidget::update(), so a plain update() in this class rebuilds the contents instead of
// asking for a repaint.
void TfmTwoD::update() {
    // Cleared first so that the early return below also disables the buttons, which showSymbol
    // sets from this flag and not from the matrix.
    symbolValid_ = false;
    if (number_.empty() || gtin14(type_, number_).empty()) {
        data_ = {};
        edElementString->clear();
        edUri->clear();
        labMessage->setText(lang(msg::kTwoDNoNumber));
        showSymbol({});
        return;
    }
    QString problem;
    data_ = gs1::parseGs1(toStd(fieldsText(problem)));
    const bool fieldsFaulty = !problem.isEmpty(); // a weight or further AIs the data leaves out
    const QString domain = edDomain->text().trimmed();
    // One message is shown, by rank: a fault in the fields, then the domain, then the parser's
    // verdict.
    if (problem.isEmpty() && !webDomain(domain))
        problem = lang(msg::kTwoDBadDomain);
    edElementString->setText(fromStd(gs1::humanReadable(data_)));
    edUri->setText(webDomain(domain) ? fromStd(gs1::digitalLink(data_, toStd(domain))) : QString());
    // Their beginnings in view; the whole text is selected and copied.
    edElementString->setCursorPosition(0);
    edUri->setCursorPosition(0);
    if (problem.isEmpty())
        problem = data_.Verdict == gs1::TGs1Verdict::Valid ? lang(msg::kTwoDValid)
                                                           : fromStd(data_.Message);
    labMessage->setText(problem);
    twod::TModuleMatrix matrix;
    // Only the verdict Failed stops the symbol; any other lets it be drawn with the message below
    // it. A faulty field stops it because data_ was parsed without that field, and the symbol
    // would silently lack what was typed. A bad domain stops it whichever symbol is chosen.
    if (data_.Verdict != gs1::TGs1Verdict::Failed && webDomain(domain) && !fieldsFaulty) {
        const twod::TContent content = twod::contentFor(symbolKind(), data_, toStd(domain));
        if (content.Error.empty())
            matrix = twod::encode(symbolKind(), content.Data);
    }
    symbolValid_ = matrix.valid();
    showSymbol(matrix);
}

// Each module a whole number of logical pixels, drawn at the screen's
// device pixel ratio (a whole number: the program rounds the scale).
void TfmTwoD::showSymbol(const twod::TModuleMatrix& matrix) {
    btnExport->setEnabled(symbolValid_);
    btnCopy->setEnabled(symbolValid_);
    if (!matrix.valid()) {
        imgSymbol->clear();
        return;
    }
    // For a matrix of 20 by 20 with a quiet zone of 1, span is 22 and module 196 / 22 = 8. At a
    // device pixel ratio of 2, unit is 16 and the image 352 pixels wide, shown as 176 logical
    // ones. The lower limit of 1 keeps the image from becoming empty when span exceeds 196.
    const int quiet = twod::kindInfo(symbolKind()).QuietModules;
    const int span = std::max(matrix.Width, matrix.Height) + 2 * quiet;
    const int module = std::max(1, kPictureSide / span);
    const int ratio = std::max(1, static_cast<int>(std::lround(devicePixelRatioF())));
    const int unit = module * ratio;
    QImage picture((matrix.Width + 2 * quiet) * unit, (matrix.Height + 2 * quiet) * unit,
                   QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    for (int y = 0; y < matrix.Height; ++y)
        for (int x = 0; x < matrix.Width; ++x)
            if (matrix.dark(x, y))
                painter.fillRect((x + quiet) * unit, (y + quiet) * unit, unit, unit, Qt::black);
    painter.end();
    // Set after painting: a painter on an image that already has a ratio scales its coordinates,
    // and unit includes the ratio already.
    picture.setDevicePixelRatio(ratio);
    imgSymbol->setPixmap(QPixmap::fromImage(picture));
}

printlayout::TPrintLayout TfmTwoD::exportLayout(TExportFormat format) const {
    // Vector formats get 0; TIFF gets 1200 and any other raster format, such as the clipboard's
    // PNG, 600.
    const int dpi =
        isRasterFormat(format) ? (format == TExportFormat::Tiff ? kTiffDpi : kCopyDpi) : 0;
    const printlayout::TPrintLayout symbol = twod::layoutFor(
        symbolKind(), data_, toStd(edDomain->text().trimmed()), {edX->value(), dpi, true});
    // An invalid symbol is returned as it is even when both are wanted, so callers see Valid as
    // false instead of getting the EAN/UPC alone.
    if (!chkTogether->isChecked() || !symbol.Valid)
        return symbol;
    printlayout::TPrintOptions options;
    options.Dpi = dpi;
    const printlayout::TPrintLayout linear =
        printlayout::computePrintLayout({type_, number_, "", ""}, options);
    return twod::sideBySide(linear, symbol);
}

bool TfmTwoD::exportTo(const QString& path, TExportFormat format) {
    // An invalid layout becomes a failed status, so it ends in the same message box as a write
    // error.
    const printlayout::TPrintLayout layout = exportLayout(format);
    const TStatus written = layout.Valid ? writeExport(layout, format, path)
                                         : TStatus::failed(toStd(path), "no symbol");
    if (!written) {
        QMessageBox::critical(this, QStringLiteral("Zintarra"),
                              lang(msg::kTwoDExportFailed) + QLatin1Char('\n') +
                                  fromStd(written.message()));
        return false;
    }
    // Set only after a successful write and kept only in memory; the next save dialog opens there.
    folder_ = QFileInfo(path).absolutePath();
    return true;
}

QString TfmTwoD::askExportPath(TExportFormat& format) {
    QStringList filters;
    // The filters keep the order of kTwoDFormats, because the index of the selected filter is used
    // below as the index of its format.
    for (const TExportFormat offered : kTwoDFormats)
        filters << exportFilter(offered);
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilters(filters);
    for (const TExportFormat offered : kTwoDFormats)
        if (format_ == formatName(offered))
            dialog.selectNameFilter(exportFilter(offered));
    if (!folder_.isEmpty())
        dialog.setDirectory(folder_);
    const twod::TSymbolKindInfo& info = twod::kindInfo(symbolKind());
    dialog.selectFile(fromStd(gs1::gtin14(data_) + "-" + std::string(info.Name)));
    // The empty path tells btnExportClick to stop; format is left as it was.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    // A filter that is not found gives -1, which becomes 0 and so SVG.
    const TExportFormat chosen =
        kTwoDFormats[std::max<qsizetype>(0, filters.indexOf(dialog.selectedNameFilter()))];
    // A typed suffix of a format the window offers chooses that format;
    // any other name gets the chosen format's suffix, so a file is never
    // named for one format and holds another.
    const QString path = dialog.selectedFiles().constFirst();
    const TExportTarget target = exportTarget(toStd(path), chosen);
    if (std::find(std::begin(kTwoDFormats), std::end(kTwoDFormats), target.Format) !=
        std::end(kTwoDFormats)) {
        format = target.Format;
        return fromStd(target.Path);
    }
    format = chosen;
    return path + exportSuffix(chosen);
}

void TfmTwoD::btnExportClick() {
    TExportFormat format = TExportFormat::Svg;
    const QString path = askExportPath(format);
    if (path.isEmpty())
        return;
    // The choice is saved before the write, so the next dialog offers it again even if exportTo
    // fails.
    format_ = formatName(format);
    saveSettings();
    exportTo(path, format);
}

QMimeData* TfmTwoD::pictureMimeData() const {
    if (!symbolValid_)
        return nullptr;
    // These layouts follow chkTogether as an export does, so the copy can hold the EAN/UPC as
    // well.
    const QImage picture = renderRaster(exportLayout(TExportFormat::Png));
    const QByteArray png = exportBytes(exportLayout(TExportFormat::Png), TExportFormat::Png);
    const QByteArray svg = exportBytes(exportLayout(TExportFormat::Svg), TExportFormat::Svg);
    // The parts are checked before the QMimeData is made, so a failure leaves nothing to free.
    if (picture.isNull() || png.isEmpty() || svg.isEmpty())
        return nullptr;
    auto* data = new QMimeData;
    // The same content in three forms: PNG and SVG bytes for programs that ask for those types,
    // and a QImage that Qt offers in the platform's own image formats.
    data->setData(exportMimeType(TExportFormat::Png), png);
    data->setData(exportMimeType(TExportFormat::Svg), svg);
    data->setImageData(picture);
    return data;
}

void TfmTwoD::btnCopyClick() {
    // The clipboard takes ownership of the data. On nullptr it keeps its previous contents.
    if (QMimeData* data = pictureMimeData())
        QGuiApplication::clipboard()->setMimeData(data);
}

void TfmTwoD::saveSettings() {
    // Starts from the defaults, so a domain that fails webDomain is stored as the default one and
    // not as typed. Symbol and format are written along with it, whichever of the three changed.
    TTwoDSettings settings;
    const QString domain = edDomain->text().trimmed();
    if (webDomain(domain))
        settings.Domain = domain;
    const twod::TSymbolKindInfo& info = twod::kindInfo(symbolKind());
    settings.Symbol =
        QString::fromLatin1(info.Name.data(), static_cast<qsizetype>(info.Name.size()));
    settings.Format = format_;
    writeTwoDSettings(settings);
}

void TfmTwoD::showEvent(QShowEvent* event) {
    TCustomGlueForm::showEvent(event);
    update(); // the screen's pixel ratio may differ from the one before
}
