#include "app/exportdialog.h"

#include "app/langtext.h"
#include "chrome/captionregion.h"
#include "chrome/chromelook.h"
#include "chrome/hints.h"
#include "chrome/jetbutton.h"
#include "data/langids.h"
#include "data/language.h"
#include "imaging/printexport/printexport.h"
#include "symbology/exportformats.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kClientWidth = 640;
constexpr int kClientHeight = 320;
// Where the title stands in the caption band, and the face shown after it
// before the grip begins.
constexpr int kTitleLeft = 15;
constexpr int kTitleTop = 8;
constexpr int kTitleGap = 6;
constexpr int kTitleHeight = 19; // the grip's rows, which it covers
constexpr int kControlWidth = 84;
constexpr double kMmPerInch = 25.4;
// A screen that claims fewer or more dots per inch than these has reported
// no real size (a virtual display, a projector); its logical density is
// then the better guess.
constexpr double kMinBelievableDpi = 50, kMaxBelievableDpi = 1000;

QLabel* addRow(QGridLayout* grid, int row, const char* name, QWidget* control) {
    auto* label = new QLabel(grid->parentWidget());
    label->setObjectName(QLatin1String(name));
    label->setWordWrap(true);
    label->setBuddy(control);
    grid->addWidget(label, row, 0);
    control->setFixedWidth(kControlWidth);
    grid->addWidget(control, row, 1, Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

} // namespace

TPrintPreview::TPrintPreview(QWidget* parent) : QWidget(parent) {}

void TPrintPreview::setPicture(const QImage& picture) {
    picture_ = picture;
    resize(sizeHint());
    update();
}

QSize TPrintPreview::sizeHint() const {
    return picture_.isNull() ? QSize() : picture_.deviceIndependentSize().toSize();
}

void TPrintPreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), picture_);
}

double trueSizeDotsPerInch(const QWidget* widget) {
    const QScreen* screen =
        widget && widget->screen() ? widget->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return 96;
    double dpi = screen->physicalDotsPerInch();
    if (!(dpi >= kMinBelievableDpi && dpi <= kMaxBelievableDpi))
        dpi = screen->logicalDotsPerInch();
    // Physical density comes in device-independent pixels.
    return dpi * screen->devicePixelRatio();
}

QString xDimensionText(double mm) {
    return QString::number(mm, 'f', 3) + QStringLiteral(" mm");
}

TfmExport::TfmExport(const printlayout::TPrintSymbol& symbol, const TExportSettings& settings,
                     QWidget* parent)
    : TCustomGlueForm(parent), symbol_(symbol) {
    setObjectName(QStringLiteral("fmExport"));
    buildControls();
    relabel();
    applySettings(settings);
    settingsChange();
}

void TfmExport::buildControls() {
    setFont(chrome::windowFont());
    setFixedSize(kClientWidth, kClientHeight);
    chrome::applyRoundOutline(this);
    Image = chrome::addBackgroundPicture(this, QStringLiteral(":/chrome/export_back.png"),
                                         QStringLiteral("Image"));
    btnClose = TJetButton::fromResources(QStringLiteral("close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->move(604, 8);
    // The title stands on the face colour at the start of the grip, which
    // it covers as far as it reaches.
    labTitle = new QLabel(this);
    labTitle->setObjectName(QStringLiteral("labTitle"));
    labTitle->setFont(chrome::captionFont());
    labTitle->setAutoFillBackground(true);
    labTitle->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette titleColours = labTitle->palette();
    titleColours.setColor(QPalette::Window, chrome::kFaceColor);
    titleColours.setColor(QPalette::WindowText, chrome::kCaptionColor);
    labTitle->setPalette(titleColours);
    labTitle->move(kTitleLeft, kTitleTop);
    buildSettings();
    buildPreview();
    connectHandlers();
    // Dragging the title or the grip moves the dialog.
    CaptionRegion = new TCaptionRegion(this, QStringLiteral("R0,0,596,40"));
}

// The column of settings, a label beside each control.
void TfmExport::buildSettings() {
    auto* column = new QWidget(this);
    column->setObjectName(QStringLiteral("Controls"));
    column->setGeometry(16, 52, 256, 220);
    auto* grid = new QGridLayout(column);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);

    cbFormat = new QComboBox(column);
    cbFormat->setObjectName(QStringLiteral("cbFormat"));
    for (const TExportFormat format : kDialogFormats)
        cbFormat->addItem(QLatin1String(formatInfo(format).Label),
                          QLatin1String(formatInfo(format).Name));
    labFormat = addRow(grid, 0, "labFormat", cbFormat);

    edResolution = new QSpinBox(column);
    edResolution->setObjectName(QStringLiteral("edResolution"));
    edResolution->setRange(kMinExportDpi, kMaxExportDpi);
    edResolution->setSuffix(QStringLiteral(" dpi"));
    labResolution = addRow(grid, 1, "labResolution", edResolution);

    edMagnification = new QSpinBox(column);
    edMagnification->setObjectName(QStringLiteral("edMagnification"));
    edMagnification->setRange(kMinExportMagnification, kMaxExportMagnification);
    edMagnification->setSuffix(QStringLiteral(" %"));
    labMagnification = addRow(grid, 2, "labMagnification", edMagnification);

    edBarWidthReduction = new QDoubleSpinBox(column);
    edBarWidthReduction->setObjectName(QStringLiteral("edBarWidthReduction"));
    edBarWidthReduction->setDecimals(3);
    edBarWidthReduction->setRange(0, kMaxBarWidthReduction);
    edBarWidthReduction->setSingleStep(0.005);
    edBarWidthReduction->setSuffix(QStringLiteral(" mm"));
    labBarWidthReduction = addRow(grid, 3, "labBarWidthReduction", edBarWidthReduction);

    chkLightMargins = new QCheckBox(column);
    chkLightMargins->setObjectName(QStringLiteral("chkLightMargins"));
    grid->addWidget(chkLightMargins, 4, 0, 1, 2);

    labXDimension = new QLabel(column);
    labXDimension->setObjectName(QStringLiteral("labXDimension"));
    labXDimension->setWordWrap(true);
    // A nearby resolution that prints closer to the magnification asked
    // for is offered as a link.
    labXDimension->setTextFormat(Qt::RichText);
    connect(labXDimension, &QLabel::linkActivated, this,
            [this](const QString& dpi) { edResolution->setValue(dpi.toInt()); });
    labXDimension->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    grid->addWidget(labXDimension, 5, 0, 1, 2);
    grid->setRowStretch(5, 1);
    grid->setColumnStretch(0, 1);
}

// The save button, the true-size preview, and the focus order.
void TfmExport::buildPreview() {
    btnExport = new QPushButton(QIcon(QStringLiteral(":/chrome/diskette.png")), QString(), this);
    btnExport->setObjectName(QStringLiteral("btnExport"));
    btnExport->setDefault(true);
    btnExport->setGeometry(16, 282, 100, 25);

    PreviewArea = new QScrollArea(this);
    PreviewArea->setObjectName(QStringLiteral("PreviewArea"));
    PreviewArea->setGeometry(288, 48, 336, 259);
    PreviewArea->setAlignment(Qt::AlignCenter);
    PreviewArea->setFrameStyle(QFrame::Box | QFrame::Plain);
    PreviewArea->setBackgroundRole(QPalette::Base);
    Preview = new TPrintPreview;
    Preview->setObjectName(QStringLiteral("Preview"));
    PreviewArea->setWidget(Preview);
    PreviewArea->setWidgetResizable(false);

    setTabOrder(cbFormat, edResolution);
    setTabOrder(edResolution, edMagnification);
    setTabOrder(edMagnification, edBarWidthReduction);
    setTabOrder(edBarWidthReduction, chkLightMargins);
    setTabOrder(chkLightMargins, btnExport);
    cbFormat->setFocus();
}

void TfmExport::connectHandlers() {
    connect(cbFormat, &QComboBox::currentIndexChanged, this, [this] { settingsChange(); });
    connect(edResolution, &QSpinBox::valueChanged, this, [this] { settingsChange(); });
    connect(edMagnification, &QSpinBox::valueChanged, this, [this] { settingsChange(); });
    connect(edBarWidthReduction, &QDoubleSpinBox::valueChanged, this, [this] { settingsChange(); });
    connect(chkLightMargins, &QCheckBox::toggled, this, [this] { settingsChange(); });
    connect(btnExport, &QPushButton::clicked, this, [this] { btnExportClick(); });
    connect(btnClose, &TJetButton::clicked, this, [this] { btnCloseClick(); });
}

void TfmExport::relabel() {
    setWindowTitle(titleFromCaption(lang(msg::kExportForPrintItem)));
    labTitle->setText(windowTitle());
    labTitle->adjustSize();
    labTitle->resize(labTitle->width() + kTitleGap, kTitleHeight);
    labFormat->setText(lang(msg::kExportFormatLabel));
    labResolution->setText(lang(msg::kExportResolutionLabel));
    labMagnification->setText(lang(msg::kExportMagnificationLabel));
    labBarWidthReduction->setText(lang(msg::kExportBarWidthReductionLabel));
    chkLightMargins->setText(lang(msg::kExportLightMarginsLabel));
    // The save button: the caption of the main window's save hint, the
    // hint of the export menu item.
    btnExport->setText(shortHint(lang(msg::kSaveHint)));
    setHint(btnExport, lang(msg::kExportForPrintHint));
    setHint(btnClose, lang(msg::kAboutCloseHint));
}

void TfmExport::applySettings(const TExportSettings& settings) {
    const int format = cbFormat->findData(settings.Format);
    cbFormat->setCurrentIndex(format >= 0 ? format : 0);
    edResolution->setValue(settings.Resolution);
    edMagnification->setValue(settings.Magnification);
    edBarWidthReduction->setValue(settings.BarWidthReduction);
    chkLightMargins->setChecked(settings.LightMargins);
    folder_ = settings.Folder;
}

TExportSettings TfmExport::settings() const {
    TExportSettings settings;
    settings.Format = cbFormat->currentData().toString();
    settings.Resolution = edResolution->value();
    settings.Magnification = edMagnification->value();
    settings.BarWidthReduction = edBarWidthReduction->value();
    settings.LightMargins = chkLightMargins->isChecked();
    settings.Folder = folder_;
    return settings;
}

void TfmExport::settingsChange() {
    const TExportOptions options = exportOptions(settings());
    edResolution->setEnabled(isRasterFormat(options.Format));
    const printlayout::TPrintLayout layout = exportLayout(symbol_, options);
    labXDimension->setText(layout.XAdjusted ? adjustedText(layout, options) : QString());
    btnExport->setEnabled(layout.Valid);
    // A raster layout is shown as it will print: its whole-pixel modules
    // drawn at the screen's density.
    QImage picture = renderImage(layout, trueSizeDotsPerInch(this));
    picture.setDevicePixelRatio(screen() ? screen()->devicePixelRatio() : 1.0);
    Preview->setPicture(picture);
}

// The X printed and the magnification it makes where the resolution
// rounds the one asked for, and a nearby resolution that prints closer to
// it, as a link that chooses it.
QString TfmExport::adjustedText(const printlayout::TPrintLayout& layout,
                                const TExportOptions& options) const {
    const auto percent = [](double magnification) {
        return QString::number(magnification, 'f',
                               magnification == std::round(magnification) ? 0 : 1);
    };
    QString text = langText(formatPattern(LangStrings[msg::kExportXDimensionAdjusted],
                                          toStd(xDimensionText(layout.X))))
                       .toHtmlEscaped();
    text += QLatin1Char(' ') + lang(msg::kExportPrintsAtMagnification)
                                   .arg(percent(printlayout::printedMagnification(layout.X)),
                                        percent(options.Magnification))
                                   .toHtmlEscaped();
    const int closer =
        printlayout::closerResolution(layout.RequestedX, options.Dpi, kMinExportDpi, kMaxExportDpi);
    if (closer > 0) {
        const double x = printlayout::wholePixelX(layout.RequestedX, closer);
        const QString link = QStringLiteral("<a href=\"%1\">%1 dpi</a>").arg(closer);
        text += QLatin1Char(' ') + lang(msg::kExportCloserResolution)
                                       .toHtmlEscaped()
                                       .arg(link, percent(printlayout::printedMagnification(x)));
    }
    return text;
}

// The name says the magnification the file prints at: the one asked for,
// or the one a raster's whole pixels make of it.
QString TfmExport::proposedFileName() const {
    const TExportOptions options = exportOptions(settings());
    const printlayout::TPrintLayout layout = exportLayout(symbol_, options);
    const double magnification = layout.Valid && layout.XAdjusted
                                     ? printlayout::printedMagnification(layout.X)
                                     : options.Magnification;
    return fromStd(exportFileName(symbol_.Number, symbol_.AddOn, magnification, options.Format));
}

QString TfmExport::askPath() {
    const TExportFormat format = exportOptions(settings()).Format;
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(exportSuffix(format).mid(1));
    dialog.setNameFilter(exportFilter(format));
    const QString folder = !folder_.isEmpty() ? folder_ : FallbackFolder;
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        dialog.setDirectory(folder);
    dialog.selectFile(proposedFileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

// A typed suffix of another offered format chooses that format; a name
// without one gets the chosen format's suffix.
void TfmExport::btnExportClick() {
    const QString path = askPath();
    if (path.isEmpty())
        return;
    const TExportTarget target = exportTarget(toStd(path), exportOptions(settings()).Format);
    const int item = cbFormat->findData(QLatin1String(formatInfo(target.Format).Name));
    if (item >= 0)
        cbFormat->setCurrentIndex(item);
    exportTo(fromStd(target.Path));
}

bool TfmExport::exportTo(const QString& path) {
    const TExportOptions options = exportOptions(settings());
    if (const TStatus written = writeExport(exportLayout(symbol_, options), options.Format, path);
        !written) {
        QMessageBox::critical(this, QStringLiteral("Zintarra"),
                              QStringLiteral("The barcode could not be exported.\n%1")
                                  .arg(QString::fromStdString(written.message())));
        return false;
    }
    // The dialog stays open for the next export (another size or format).
    folder_ = QDir::toNativeSeparators(QFileInfo(path).absolutePath());
    exported_ = true;
    return true;
}

void TfmExport::btnCloseClick() {
    close();
}

bool TfmExport::showModal() {
    exported_ = false;
    TCustomGlueForm::showModal();
    return exported_;
}

void TfmExport::showEvent(QShowEvent* event) {
    if (!shownBefore_) {
        // Centred over the window that opened it, else on the screen, and
        // wholly on the screen.
        shownBefore_ = true;
        const QRect screenArea = screen() ? screen()->availableGeometry() : QRect();
        const QWidget* over = parentWidget() ? parentWidget()->window() : nullptr;
        const QRect area = over ? over->frameGeometry() : screenArea;
        int left = area.center().x() - width() / 2;
        int top = area.center().y() - height() / 2;
        if (screenArea.isValid()) {
            left = std::clamp(left, screenArea.left(),
                              std::max(screenArea.left(), screenArea.right() + 1 - width()));
            top = std::clamp(top, screenArea.top(),
                             std::max(screenArea.top(), screenArea.bottom() + 1 - height()));
        }
        setPosition(left, top);
    }
    TCustomGlueForm::showEvent(event);
    // The screen is known now; the preview follows its density.
    settingsChange();
}

void TfmExport::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    // Enter saves, as the default button of a dialog does.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        btnExport->isEnabled()) {
        btnExportClick();
        return;
    }
    TCustomGlueForm::keyPressEvent(event);
}
