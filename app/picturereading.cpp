#include "app/picturereading.h"

#include "app/langtext.h"
#include "data/langids.h"
#include "data/language.h"
#include "symbology/twod.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QInputDialog>
#include <QListView>
#include <QMessageBox>
#include <QProgressDialog>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>

namespace {

QString formatted(int index, const QString& arg) {
    return langText(formatPattern(LangStrings[static_cast<size_t>(index)], arg.toStdString()));
}

QString title() {
    const QString caption = titleFromCaption(lang(msg::kOpenPictureItem));
    return caption.isEmpty() ? QStringLiteral("Zintarra") : caption;
}

// The files the open dialog offers: the picture formats Qt reads, PDF and
// PostScript (EPS).
QStringList pictureFilters() {
    QStringList patterns = {QStringLiteral("*.pdf"), QStringLiteral("*.eps"),
                            QStringLiteral("*.ps")};
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    return {patterns.join(QLatin1Char(' ')), QStringLiteral("*")};
}

// Which third of a range a coordinate lies in: 0, 1 or 2.
int third(int value, int low, int range) {
    return range > 0 ? std::clamp(3 * (value - low) / (range + 1), 0, 2) : 1;
}

// Where a symbol lies among the others read on its page, in words: "top
// left", "right", "bottom"; a direction in which the symbols hardly differ
// (less than a quarter of their largest spread) is left out. Empty for a
// symbol alone on its page.
QString placeText(const std::vector<scan::TScannedSymbol>& symbols, const scan::TScannedSymbol& s) {
    int left = s.X, right = s.X, top = s.Y, bottom = s.Y;
    for (const scan::TScannedSymbol& other : symbols) {
        if (other.Page != s.Page)
            continue;
        left = std::min(left, other.X);
        right = std::max(right, other.X);
        top = std::min(top, other.Y);
        bottom = std::max(bottom, other.Y);
    }
    const int spread = std::max(right - left, bottom - top);
    if (spread == 0)
        return {};
    const bool columns = 4 * (right - left) >= spread;
    const bool rows = 4 * (bottom - top) >= spread;
    const int column = third(s.X, left, right - left);
    const int row = third(s.Y, top, bottom - top);
    constexpr int kRows[] = {msg::kPlaceTop, msg::kPlaceMiddle, msg::kPlaceBottom};
    constexpr int kColumns[] = {msg::kPlaceLeft, msg::kPlaceCentre, msg::kPlaceRight};
    if (rows && columns && row == 1 && column == 1)
        return lang(msg::kPlaceMiddleCentre);
    QStringList words;
    if (rows)
        words << lang(kRows[row]);
    if (columns)
        words << lang(kColumns[column]);
    return words.join(QLatin1Char(' '));
}

// "2. EAN-13 9780306406157 +51299, top left, page 2": the symbology and
// the number as read, where it lies among the others, and a PDF's page;
// for a symbol also read as another number, that number. The running
// number keeps two symbols read alike apart.
// A 2D symbol names its format and its data: GS1 data (FNC1 first) as the
// bracketed element string, other data (a Digital Link URI) as its text,
// shortened to fit a line.
QString matrixChoice(const scan::TScannedSymbol& symbol) {
    constexpr qsizetype kLongest = 60;
    const std::optional<gs1::TGs1Data> data =
        symbol.Gs1 ? twod::gs1OfSymbolText(symbol.Text, true) : std::nullopt;
    QString content = fromStd(data ? gs1::bracketed(*data) : symbol.Text);
    for (QChar& c : content)
        if (c.unicode() < 0x20)
            c = QLatin1Char(' ');
    if (content.size() > kLongest)
        content = content.left(kLongest - 1) + QChar(0x2026);
    return QLatin1String(scan::matrixFormatName(symbol.Matrix)) + QLatin1Char(' ') + content;
}

QString choiceText(const std::vector<scan::TScannedSymbol>& symbols, std::size_t index) {
    const scan::TScannedSymbol& symbol = symbols[index];
    QString text = QStringLiteral("%1. %2").arg(index + 1).arg(
        symbol.Matrix != scan::TMatrixFormat::None
            ? matrixChoice(symbol)
            : QLatin1String(TypeNames[static_cast<std::size_t>(symbol.Type)]) + QLatin1Char(' ') +
                  fromStd(symbol.Number));
    if (!symbol.AddOn.empty())
        text += QStringLiteral(" +") + fromStd(symbol.AddOn);
    if (const QString place = placeText(symbols, symbol); !place.isEmpty())
        text += QStringLiteral(", ") + place;
    if (symbol.Page > 0)
        text += langText(LangStrings[msg::kScanPage]) + QString::number(symbol.Page);
    if (!symbol.OtherNumber.empty())
        text += QStringLiteral(", ") +
                langText(formatPattern(LangStrings[msg::kScanPickUncertain], symbol.OtherNumber));
    return text;
}

// A PDF's symbols carry their page; a picture's have none.
bool fromPdf(const std::vector<scan::TScannedSymbol>& symbols) {
    return std::any_of(symbols.begin(), symbols.end(),
                       [](const scan::TScannedSymbol& s) { return s.Page > 0; });
}

} // namespace

TPictureReading::TPictureReading(QWidget* window)
    : QObject(window), window_(window), progressTimer_(new QTimer(this)) {
    progressTimer_->setSingleShot(true);
    connect(progressTimer_, &QTimer::timeout, this, &TPictureReading::showProgress);
}

// The window starts no reader with itself: a reader loads Qt Pdf, zxing-cpp
// and Ghostscript, which would compete with the window's own start.
void TPictureReading::prepare() {
    readers_.startAhead();
}

TPictureReading::~TPictureReading() {
    // The reading thread must not outlive the counters it writes.
    cancel_ = true;
    if (watcher_)
        watcher_->waitForFinished();
}

void TPictureReading::chooseFile(bool check) {
    if (busy())
        return;
    prepare();
    QFileDialog dialog(window_);
    dialog.setObjectName(QStringLiteral("pictureOpen"));
    dialog.setWindowTitle(title());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(pictureFilters());
    if (!folder_.isEmpty())
        dialog.setDirectory(folder_);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();
    folder_ = QFileInfo(path).absolutePath();
    readFile(path, check);
}

scan::TScanOptions TPictureReading::remember(const QString& path, const QImage& image, bool check,
                                             double dpi) {
    path_ = path;
    image_ = image;
    check_ = check;
    dpi_ = dpi;
    scan::TScanOptions options;
    options.Preflight = check;
    options.Dpi = dpi;
    return options;
}

void TPictureReading::readFile(const QString& path, bool check, double dpi) {
    if (busy())
        return;
    const scan::TScanOptions options = remember(path, QImage(), check, dpi);
    start(
        [this, path, options](const scan::TProgressFn& progress) {
            return readers_.readFile(path, options, progress);
        },
        QFileInfo(path).fileName());
}

void TPictureReading::readImage(const QImage& image, bool check, double dpi) {
    if (busy())
        return;
    const scan::TScanOptions options = remember(QString(), image, check, dpi);
    start(
        [this, image, options](const scan::TProgressFn& progress) {
            return readers_.readImage(image, options, progress);
        },
        QString());
}

void TPictureReading::checkLastRead() {
    if (busy() || !last_)
        return;
    const TLastRead last = *last_;
    wanted_ = last.Symbol;
    if (last.Path.isEmpty())
        readImage(last.Image, true);
    else
        readFile(last.Path, true);
}

void TPictureReading::start(const TWork& work, const QString& name) {
    if (busy())
        return;
    name_ = name;
    done_ = 0;
    total_ = 1;
    cancel_ = false;
    watcher_ = std::make_unique<QFutureWatcher<scan::TScanReport>>();
    connect(watcher_.get(), &QFutureWatcher<scan::TScanReport>::finished, this,
            &TPictureReading::finished);
    watcher_->setFuture(QtConcurrent::run([this, work] {
        return work([this](int done, int total) {
            done_ = done;
            total_ = std::max(total, 1);
            return !cancel_.load();
        });
    }));
    progressTimer_->start(kProgressDelayMs);
}

void TPictureReading::showProgress() {
    if (!busy())
        return;
    if (!progress_) {
        progress_ = new QProgressDialog(window_);
        progress_->setObjectName(QStringLiteral("pictureProgress"));
        progress_->setWindowTitle(title());
        progress_->setLabelText(name_);
        progress_->setWindowModality(Qt::WindowModal);
        progress_->setMinimumDuration(0);
        // The Cancel button, and Escape or closing the dialog, stop the reading.
        connect(progress_, &QProgressDialog::canceled, this, [this] { cancel_ = true; });
        connect(progress_, &QProgressDialog::rejected, this, [this] { cancel_ = true; });
    }
    progress_->setMaximum(total_);
    progress_->setValue(std::min(done_.load(), total_.load() - 1));
    progressTimer_->start(100);
}

void TPictureReading::finished() {
    progressTimer_->stop();
    if (progress_)
        progress_->deleteLater();
    const scan::TScanReport result = watcher_->result();
    watcher_.reset();
    report(result);
    // Asked once: a reading started from here (a resolution asked for)
    // keeps it.
    if (!busy())
        wanted_.reset();
}

void TPictureReading::report(const scan::TScanReport& result) {
    const QString name = name_.isEmpty() ? title() : name_;
    // Pages after the page limit, pictures an SVG links to, pages read at
    // a reduced resolution: what was not read is said before what was.
    for (const std::string& note : {scan::pagesNotReadText(result), scan::notesText(result)})
        if (result.Status != scan::TScanStatus::Cancelled && !note.empty())
            QMessageBox::information(window_, QStringLiteral("Zintarra"),
                                     name + QStringLiteral(": ") + langText(note));
    switch (result.Status) {
    case scan::TScanStatus::Cancelled:
        return;
    case scan::TScanStatus::NotFound:
        QMessageBox::information(
            window_, QStringLiteral("Zintarra"),
            formatted(msg::kScanNotFound, name_.isEmpty() ? lang(msg::kScanPastedName) : name));
        return;
    case scan::TScanStatus::Unreadable:
        // A pasted picture is no file: it is named as what it is.
        QMessageBox::warning(window_, QStringLiteral("Zintarra"),
                             (name_.isEmpty() ? lang(msg::kScanPastedCannotRead)
                                              : formatted(msg::kScanCannotRead, name)) +
                                 langText(scan::reasonText(result)));
        return;
    case scan::TScanStatus::Found:
        break;
    }
    if (check_ && dpi_ == 0 &&
        std::any_of(
            result.Symbols.begin(), result.Symbols.end(),
            [](const scan::TScannedSymbol& s) { return s.Figures.Problem == "no-resolution"; })) {
        askResolution();
        return;
    }
    const int chosen = choose(result.Symbols);
    if (chosen < 0)
        return;
    const scan::TScannedSymbol& symbol = result.Symbols[static_cast<size_t>(chosen)];
    last_ = TLastRead{path_, image_, name_, symbol};
    if (check_)
        emit printChecked(symbol, name_);
    else
        emit symbolRead(symbol, name_);
}

int TPictureReading::choose(const std::vector<scan::TScannedSymbol>& symbols) {
    if (symbols.size() == 1)
        return 0;
    if (wanted_) {
        // The same symbol: its page, number and add-on, the nearest to where
        // it was found.
        int best = -1;
        qint64 nearest = 0;
        for (std::size_t i = 0; i < symbols.size(); ++i) {
            const scan::TScannedSymbol& s = symbols[i];
            if (s.Page != wanted_->Page || s.Number != wanted_->Number ||
                s.AddOn != wanted_->AddOn || s.Matrix != wanted_->Matrix)
                continue;
            const qint64 dx = s.X - wanted_->X, dy = s.Y - wanted_->Y;
            if (best < 0 || dx * dx + dy * dy < nearest)
                best = static_cast<int>(i), nearest = dx * dx + dy * dy;
        }
        if (best >= 0)
            return best;
    }
    return pick(symbols);
}

bool TPictureReading::askResolution() {
    QInputDialog dialog(window_);
    dialog.setObjectName(QStringLiteral("printCheckDpi"));
    dialog.setWindowTitle(title());
    dialog.setLabelText(lang(msg::kPrintCheckAskDpi));
    dialog.setInputMode(QInputDialog::IntInput);
    dialog.setIntRange(72, 9600);
    dialog.setIntValue(600);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    if (path_.isEmpty())
        readImage(image_, true, dialog.intValue());
    else
        readFile(path_, true, dialog.intValue());
    return true;
}

int TPictureReading::pick(const std::vector<scan::TScannedSymbol>& symbols) {
    QStringList items;
    for (std::size_t i = 0; i < symbols.size(); ++i)
        items << choiceText(symbols, i);
    QInputDialog dialog(window_);
    dialog.setObjectName(QStringLiteral("pictureChoice"));
    dialog.setWindowTitle(title());
    const int label = fromPdf(symbols) ? msg::kScanPickSymbolPdf : msg::kScanPickSymbol;
    dialog.setLabelText(lang(LangStrings[label].empty() ? msg::kScanPickSymbol : label));
    dialog.setComboBoxItems(items);
    dialog.setOption(QInputDialog::UseListViewForComboBoxItems);
    // Wide enough for the longest item (a symbol's place, page and an
    // uncertain read make it long), within the screen.
    if (auto* list = dialog.findChild<QListView*>()) {
        const int needed = list->sizeHintForColumn(0) + 2 * list->frameWidth() +
                           list->verticalScrollBar()->sizeHint().width();
        const QScreen* screen = window_ ? window_->screen() : QGuiApplication::primaryScreen();
        list->setMinimumWidth(screen ? std::min(needed, screen->availableGeometry().width() * 3 / 4)
                                     : needed);
    }
    if (dialog.exec() != QDialog::Accepted)
        return -1;
    return static_cast<int>(items.indexOf(dialog.textValue()));
}
