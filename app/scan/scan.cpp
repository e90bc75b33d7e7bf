#include "app/scan/scan.h"

#include "app/scan/reader.h"
#include "data/langids.h"
#include "data/language.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QPdfDocument>

#include <cmath>

namespace scan {

namespace {

// PDF files may carry some bytes before their "%PDF-" mark.
constexpr qint64 kPdfMarkWindow = 1024;

// Progress over the pages and passes of one scan, with its cancel state.
class TTally {
  public:
    TTally(const TProgressFn& progress, int pages)
        : progress_(progress), total_(pages * PassCount()) {}
    // Before each pass: false once the user has cancelled.
    bool step() { return tell(++done_); }
    // After a page: the passes it did not need count as done.
    void pageDone(int pagesDone) {
        done_ = pagesDone * PassCount();
        tell(done_);
    }
    bool cancelled() const { return cancelled_; }

  private:
    bool tell(int done) {
        if (!cancelled_ && progress_)
            cancelled_ = !progress_(std::min(done, total_), total_);
        return !cancelled_;
    }

    const TProgressFn& progress_;
    int total_;
    int done_ = 0;
    bool cancelled_ = false;
};

TScanReport unreadable(TUnreadable reason, std::string detail = {}) {
    TScanReport report;
    report.Status = TScanStatus::Unreadable;
    report.Reason = reason;
    report.Detail = std::move(detail);
    return report;
}

// One byte per pixel, weighted as zxing-cpp weighs red, green and blue;
// transparent parts (artwork often has them) are paper.
QImage toGrey(const QImage& image) {
    if (image.format() == QImage::Format_Grayscale8)
        return image;
    QImage rgb;
    if (image.hasAlphaChannel()) {
        rgb = QImage(image.size(), QImage::Format_RGB32);
        rgb.fill(Qt::white);
        QPainter(&rgb).drawImage(0, 0, image);
    } else {
        rgb = image.convertToFormat(QImage::Format_RGB32);
    }
    QImage grey(image.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* from = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        uchar* to = grey.scanLine(y);
        for (int x = 0; x < rgb.width(); ++x)
            to[x] = static_cast<uchar>(
                (306 * qRed(from[x]) + 601 * qGreen(from[x]) + 117 * qBlue(from[x]) + 0x200) >> 10);
    }
    return grey;
}

// Reads one page into the report; scaleBack turns the picture's pixels into
// those the report gives.
void readPage(const QImage& image, double scaleBack, int page, const TScanOptions& options,
              TTally& tally, TScanReport& report) {
    if (!tally.step())
        return;
    std::vector<TScannedSymbol> symbols =
        ReadSymbols(toGrey(image), std::chrono::milliseconds(options.RetryMilliseconds),
                    [&tally] { return tally.step(); });
    for (TScannedSymbol& symbol : symbols) {
        symbol.Page = page;
        symbol.X = static_cast<int>(std::lround(symbol.X * scaleBack));
        symbol.Y = static_cast<int>(std::lround(symbol.Y * scaleBack));
        report.Symbols.push_back(std::move(symbol));
    }
    tally.pageDone(std::max(page, 1));
}

void finish(TScanReport& report, const TTally& tally) {
    if (tally.cancelled()) {
        report.Status = TScanStatus::Cancelled;
        report.Symbols.clear();
        return;
    }
    report.Status = report.Symbols.empty() ? TScanStatus::NotFound : TScanStatus::Found;
}

std::string sizeText(QSize size) {
    return std::to_string(size.width()) + " x " + std::to_string(size.height());
}

// The smallest of 2, 4 and 8 that brings size within maxPixels, or 0.
int shrinkStep(QSize size, qint64 maxPixels) {
    for (int step = 2; step <= 8; step *= 2)
        if (qint64(size.width() / step) * (size.height() / step) <= maxPixels)
            return step;
    return 0;
}

TScanReport scanPicture(QFile& file, const TScanOptions& options, const TProgressFn& progress) {
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    if (!reader.canRead())
        return unreadable(TUnreadable::NotAPicture);
    // Huge pictures are shrunk while they are decoded where the decoder can
    // do that in steps of 1/2, 1/4 or 1/8 (JPEG), and refused otherwise,
    // before any pixel is read: memory stays bounded by the limit.
    const QSize size = reader.size();
    double scaleBack = 1;
    if (size.isValid() && qint64(size.width()) * size.height() > options.MaxPixels) {
        const int step = shrinkStep(size, options.MaxPixels);
        if (reader.format() != "jpeg" || step == 0)
            return unreadable(TUnreadable::TooLarge, sizeText(size));
        reader.setScaledSize(size / step);
        scaleBack = double(size.width()) / (size.width() / step);
    }
    const QImage image = reader.read();
    if (image.isNull())
        return unreadable(TUnreadable::NotAPicture);
    TScanReport report;
    TTally tally(progress, 1);
    readPage(image, scaleBack, 0, options, tally, report);
    finish(report, tally);
    return report;
}

TScanReport scanPdf(const QString& path, const TScanOptions& options, const TProgressFn& progress) {
    QPdfDocument document;
    if (document.load(path) != QPdfDocument::Error::None || document.pageCount() < 1)
        return unreadable(TUnreadable::NotAPicture);
    TScanReport report;
    TTally tally(progress, document.pageCount());
    for (int page = 0; page < document.pageCount() && !tally.cancelled(); ++page) {
        const QSizeF full = document.pagePointSize(page) * (RenderDpi / 72.0);
        double shrink = 1;
        if (full.width() * full.height() > double(options.MaxPixels))
            shrink = std::sqrt(double(options.MaxPixels) / (full.width() * full.height()));
        const QSize pixels = (full * shrink).toSize().expandedTo(QSize(1, 1));
        readPage(document.render(page, pixels), full.width() / pixels.width(), page + 1, options,
                 tally, report);
    }
    finish(report, tally);
    return report;
}

} // namespace

TScanReport ScanFile(const QString& path, const TScanOptions& options,
                     const TProgressFn& progress) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return unreadable(TUnreadable::System, file.errorString().toStdString());
    if (file.size() == 0)
        return unreadable(TUnreadable::Empty);
    if (file.peek(kPdfMarkWindow).contains("%PDF-")) {
        file.close();
        return scanPdf(path, options, progress);
    }
    return scanPicture(file, options, progress);
}

TScanReport ScanImage(const QImage& image, const TScanOptions& options,
                      const TProgressFn& progress) {
    if (image.isNull())
        return unreadable(TUnreadable::NotAPicture);
    if (qint64(image.width()) * image.height() > options.MaxPixels)
        return unreadable(TUnreadable::TooLarge, sizeText(image.size()));
    TScanReport report;
    TTally tally(progress, 1);
    readPage(image, 1, 0, options, tally, report);
    finish(report, tally);
    return report;
}

std::string ReasonText(const TScanReport& report) {
    switch (report.Reason) {
    case TUnreadable::System:
        return report.Detail;
    case TUnreadable::Empty:
        return LangStrings[msg::ScanEmptyFile];
    case TUnreadable::TooLarge:
        return FormatPattern(LangStrings[msg::ScanTooLarge], report.Detail);
    case TUnreadable::NotAPicture:
    case TUnreadable::None:
        break;
    }
    return LangStrings[msg::ScanNotAPicture];
}

std::string SourceLine(const std::string& name, int page) {
    std::string line = LangStrings[msg::ScanSourceLine];
    if (!name.empty())
        line += ": " + name;
    if (page > 0)
        line += LangStrings[msg::ScanPage] + std::to_string(page);
    return line;
}

} // namespace scan
