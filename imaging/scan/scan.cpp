#include "imaging/scan/scan.h"

#include "imaging/preflight/measure.h"
#include "imaging/scan/limits.h"
#include "imaging/scan/pngreader.h"
#include "imaging/scan/postscript.h"
#include "imaging/scan/reader.h"
#include "imaging/scan/svgsize.h"
#include "imaging/scan/tiffreader.h"
#include "symbology/addon.h"
#include "symbology/printlayout.h"
#include "symbology/upcean.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfDocumentRenderOptions>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <numbers>
#include <optional>
#include <string_view>
#include <vector>

namespace scan {

namespace {

// PDF files may carry some bytes before their "%PDF-" mark.
constexpr qint64 kPdfMarkWindow = 1024;

// Progress over the pages and passes of one scan, with its cancel state.
class TTally {
  public:
    TTally(const TProgressFn& progress, int pages)
        : progress_(progress), total_(pages * passCount()) {}
    // Before each pass: false once the user has cancelled.
    bool step() { return tell(++done_); }
    // After a page: the passes it did not need count as done.
    void pageDone(int pagesDone) {
        done_ = pagesDone * passCount();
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

// Rows converted at a time: a band of about this many bytes in colour.
constexpr qsizetype kBandBytes = 4 << 20;

// Rows top to top + count of the picture as opaque RGB32; transparent parts
// (artwork often has them) are paper.
QImage colourBand(const QImage& image, int top, int count) {
    if (image.format() == QImage::Format_RGB32) // the rows themselves, not a copy
        return QImage(image.constScanLine(top), image.width(), count, image.bytesPerLine(),
                      QImage::Format_RGB32);
    const QImage band = image.copy(0, top, image.width(), count);
    if (!band.hasAlphaChannel())
        return band.convertToFormat(QImage::Format_RGB32);
    QImage paper(band.size(), QImage::Format_RGB32);
    paper.fill(Qt::white);
    QPainter(&paper).drawImage(0, 0, band);
    return paper;
}

// One byte per pixel, weighted as zxing-cpp weighs red, green and blue, each
// pixel the mean of a shrink x shrink square of the picture. The picture is
// converted a band of rows at a time, so one stored in few bits per pixel
// never exists at full size in four bytes per pixel.
QImage toGrey(const QImage& image, int shrink) {
    if (shrink == 1 && image.format() == QImage::Format_Grayscale8)
        return image;
    const int width = image.width() / shrink, height = image.height() / shrink;
    QImage grey(width, height, QImage::Format_Grayscale8);
    const int bandRows =
        shrink * std::max<int>(1, int(kBandBytes / (4 * qsizetype(image.width()) * shrink)));
    std::vector<int> sums(static_cast<size_t>(width));
    const int square = shrink * shrink;
    for (int top = 0; top < height * shrink; top += bandRows) {
        const QImage band = colourBand(image, top, std::min(bandRows, height * shrink - top));
        if (shrink == 1) { // the common case, in a loop the compiler can vectorise
            for (int row = 0; row < band.height(); ++row) {
                const auto* from = reinterpret_cast<const QRgb*>(band.constScanLine(row));
                uchar* to = grey.scanLine(top + row);
                for (int x = 0; x < width; ++x)
                    to[x] = static_cast<uchar>((306 * qRed(from[x]) + 601 * qGreen(from[x]) +
                                                117 * qBlue(from[x]) + 0x200) >>
                                               10);
            }
            continue;
        }
        for (int row = 0; row < band.height(); row += shrink) {
            std::fill(sums.begin(), sums.end(), square / 2);
            for (int dy = 0; dy < shrink; ++dy) {
                const auto* from = reinterpret_cast<const QRgb*>(band.constScanLine(row + dy));
                for (int x = 0; x < width; ++x)
                    for (int dx = 0; dx < shrink; ++dx, ++from)
                        sums[size_t(x)] += (306 * qRed(*from) + 601 * qGreen(*from) +
                                            117 * qBlue(*from) + 0x200) >>
                                           10;
            }
            uchar* to = grey.scanLine((top + row) / shrink);
            for (int x = 0; x < width; ++x)
                to[x] = static_cast<uchar>(sums[size_t(x)] / square);
        }
    }
    return grey;
}

// Reads one page into the report, shrunk by shrink while it is turned grey;
// scaleBack turns the picture's pixels into those the report gives.
void readPage(const QImage& image, int shrink, double scaleBack, int page,
              const TScanOptions& options, TTally& tally, TScanReport& report) {
    if (!tally.step())
        return;
    // A damaged PDF page may render as nothing.
    if (image.width() < 1 || image.height() < 1) {
        tally.pageDone(std::max(page, 1));
        return;
    }
    std::vector<TScannedSymbol> symbols =
        readSymbols(toGrey(image, shrink), std::chrono::milliseconds(options.RetryMilliseconds),
                    [&tally] { return tally.step(); });
    for (TScannedSymbol& symbol : symbols) {
        symbol.Page = page;
        symbol.X = static_cast<int>(std::lround((symbol.X + 0.5) * shrink * scaleBack - 0.5));
        symbol.Y = static_cast<int>(std::lround((symbol.Y + 0.5) * shrink * scaleBack - 0.5));
        const double scale = shrink * scaleBack;
        symbol.BarsLeft *= scale, symbol.BarsTop *= scale;
        symbol.BarsRight *= scale, symbol.BarsBottom *= scale;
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

qint64 pixelsOf(QSize size) {
    return qint64(size.width()) * size.height();
}

// The smallest of 2, 4 and 8 that brings size within maxPixels, or 0.
int shrinkStep(QSize size, qint64 maxPixels) {
    for (int step = 2; step <= 8; step *= 2)
        if (pixelsOf(size / step) <= maxPixels)
            return step;
    return 0;
}

// The smallest whole shrink that brings size within maxPixels.
int shrinkFactor(QSize size, qint64 maxPixels) {
    int shrink = 1;
    while (pixelsOf(size / shrink) > maxPixels)
        ++shrink;
    return shrink;
}

// The memory the reader's picture takes while it is decoded: by its format,
// four bytes a pixel when that is not known before decoding. Qt's PNG
// reader asks for four bytes a pixel even for a 1-bit picture.
qint64 decodedBytes(QImageReader& reader, QSize size) {
    const QImage::Format format = reader.imageFormat();
    const int known = format == QImage::Format_Invalid
                          ? 32
                          : static_cast<int>(QImage::toPixelFormat(format).bitsPerPixel());
    // A 16-bit PNG is decoded at eight bytes a pixel.
    const int bits = reader.format() == "png" ? std::max(known, 32) : known;
    return pixelsOf(size) * bits / 8;
}

// Qt refuses to decode a picture above its allocation limit (128 MiB by
// default); pictures of the default pixel limit in colour must pass.
void allowDecodingTheLimit() {
    static const bool kRaised = [] {
        const auto needed = static_cast<int>((TScanOptions{}.MaxPixels * 4 >> 20) + 1);
        if (QImageReader::allocationLimit() != 0 && QImageReader::allocationLimit() < needed)
            QImageReader::setAllocationLimit(needed);
        return true;
    }();
    (void)kRaised;
}

// The bars' box of a symbol, in pixels of a picture scale times smaller
// than the report's, and the area around it that the print check looks at:
// room for the quiet zones and more, the bar ends and the digits.
QRectF barsOf(const TScannedSymbol& symbol, double scale) {
    return QRectF(QPointF(symbol.BarsLeft, symbol.BarsTop) / scale,
                  QPointF(symbol.BarsRight, symbol.BarsBottom) / scale);
}

// Modules beyond the symbol's bars that the print check looks at along the
// symbol: the widest quiet zone, or the farthest add-on with its quiet
// zone, and the distance looked beyond them.
double reachModules(bool addOn) {
    return addOn ? preflight::kAddOnGapMax + addon::kEan5Modules + preflight::kAddOnQuietRight + 7
                 : 11 + 7;
}

// A symbol whose bars lean by more than this (degrees) from a quarter turn
// gets a square area around it, turned bars reaching out in any direction.
constexpr double kTiltedArea = 2;

// The area around a symbol's bars, at angle across them (barsAngle()).
QRectF areaAround(const QRectF& bars, double angle, TBarcodeType type, bool addOn) {
    const double longest = std::max(bars.width(), bars.height());
    const double tilt = std::abs(angle - 90 * std::round(angle / 90));
    // At most: the box of a tilted symbol is wider than its bars.
    const double module = longest / upcean::symbolModules(type);
    if (tilt > kTiltedArea) {
        // Half the symbol and its reach along it, its bars and digits across
        // (100 modules high at most, untruncated).
        const double half =
            std::hypot(upcean::symbolModules(type) / 2.0 + reachModules(addOn), 50.0) * module;
        return QRectF(bars.center() - QPointF(half, half), QSizeF(2 * half, 2 * half));
    }
    const double room = 0.22 * longest;
    const QRectF area = bars.adjusted(-room, -room, room, room);
    if (!addOn)
        return area;
    // The add-on stands beside the bars along the symbol, on either side
    // (upside down, on the left).
    const double reach = std::max(0.0, reachModules(true) * module - room);
    const bool along = std::abs(std::cos(angle * std::numbers::pi / 180)) > 0.5;
    return along ? area.adjusted(-reach, 0, reach, 0) : area.adjusted(0, -reach, 0, reach);
}

// Whether the picture's file gave its resolution: Qt leaves a new
// picture's default where it did not.
bool resolutionKnown(const QImage& image) {
    const QImage plain(1, 1, QImage::Format_RGB32);
    return image.dotsPerMeterX() > 0 && (image.dotsPerMeterX() != plain.dotsPerMeterX() ||
                                         image.dotsPerMeterY() != plain.dotsPerMeterY());
}

// Measures each symbol of a picture decoded scaleBack times smaller than
// its file, at the file's resolution or the one the options give.
void checkPicture(const QImage& image, double scaleBack, const TScanOptions& options,
                  TScanReport& report) {
    double fileDpi = options.Dpi;
    if (fileDpi <= 0 && resolutionKnown(image))
        fileDpi = image.dotsPerMeterX() * printlayout::kMmPerInch / 1000;
    const double dpi = fileDpi / scaleBack;
    for (TScannedSymbol& symbol : report.Symbols) {
        if (symbol.Matrix != TMatrixFormat::None) // the print check measures EAN/UPC symbols
            continue;
        const QRectF bars = barsOf(symbol, scaleBack);
        const double angle = preflight::barsAngle(image, bars);
        // Once more with room for an add-on where one showed at the edge.
        bool beyond = !symbol.AddOn.empty();
        for (int pass = 0; pass < 2 && (pass == 0 || beyond); ++pass) {
            const QRect area =
                areaAround(bars, angle, symbol.Type, beyond).toAlignedRect() & image.rect();
            preflight::TSymbolArea symbolArea;
            symbolArea.Image = image.copy(area);
            symbolArea.Dpi = dpi;
            symbolArea.Bars = bars.translated(-area.topLeft());
            if (dpi > 0)
                symbolArea.OriginMm = QPointF(area.topLeft()) * (printlayout::kMmPerInch / dpi);
            symbolArea.AddOn = symbol.AddOn;
            symbol.Figures =
                preflight::measureSymbol(symbolArea, symbol.Type, symbol.Number, &beyond);
        }
    }
}

// A page of vector artwork: its printed size, and any area of it rendered
// at any size (PDF pages, SVG drawings, PostScript pages).
struct TVectorPage {
    QSizeF Points; // its printed size
    // The report's pixels a point: the page read at kRenderDpi, or an
    // SVG's default size.
    double Units = kRenderDpi / 72.0;
    // The area clip of the page drawn whole at size pixels, as a picture of
    // clip's size; the whole page where clip is empty. Null where it
    // cannot be drawn.
    std::function<QImage(QSize size, const QRect& clip)> Render;
};

// The page's pixels at dpi, and the factor from the report's pixels to them.
QSize sizeAt(const TVectorPage& page, double dpi) {
    return (page.Points * (dpi / 72.0)).toSize();
}
double scaleTo(const TVectorPage& page, double dpi) {
    return dpi / (72 * page.Units);
}

// The direction across the bars of a symbol on a vector page (its box in
// the report's pixels), from the box rendered at kRenderDpi.
double vectorBarsAngle(const TVectorPage& page, const QRectF& bars) {
    const QSize full = sizeAt(page, kRenderDpi);
    const double scale = scaleTo(page, kRenderDpi);
    const QRect clip = QRectF(bars.topLeft() * scale, bars.bottomRight() * scale).toAlignedRect() &
                       QRect(QPoint(0, 0), full);
    if (clip.isEmpty())
        return 0;
    const QImage picture = page.Render(full, clip);
    return preflight::barsAngle(picture, QRectF(picture.rect()));
}

// The largest area rendered for the print check, in pixels.
constexpr double kMaxCheckPixels = 24e6;
// The largest area rendered to keep kMinPreflightDpi.
constexpr double kMaxCheckPixelsAtLeast = 32e6;

// Renders the area around a symbol of a vector page at the print check's
// resolution and measures it there.
preflight::TFigures checkOnPage(const TVectorPage& page, const TScannedSymbol& symbol, double angle,
                                bool addOnRoom, bool* addOnBeyond) {
    const QRectF bars = barsOf(symbol, 1);
    const QRectF around = areaAround(bars, angle, symbol.Type, addOnRoom);
    const double unitsPerInch = 72 * page.Units;
    const double inches = (around.width() / unitsPerInch) * (around.height() / unitsPerInch);
    double dpi =
        std::min<double>(kPreflightDpi, std::sqrt(kMaxCheckPixels / std::max(inches, 1e-6)));
    if (dpi < kMinPreflightDpi &&
        inches * kMinPreflightDpi * kMinPreflightDpi <= kMaxCheckPixelsAtLeast)
        dpi = kMinPreflightDpi;
    const double scale = scaleTo(page, dpi);
    const QSize full = sizeAt(page, dpi);
    const QRect clip =
        QRectF(around.topLeft() * scale, around.bottomRight() * scale).toAlignedRect() &
        QRect(QPoint(0, 0), full);
    preflight::TSymbolArea area;
    if (!clip.isEmpty())
        area.Image = page.Render(full, clip);
    area.Dpi = dpi;
    area.Vector = true;
    area.Bars =
        QRectF(bars.topLeft() * scale, bars.bottomRight() * scale).translated(-clip.topLeft());
    area.OriginMm = QPointF(clip.topLeft()) * (printlayout::kMmPerInch / dpi);
    area.AddOn = symbol.AddOn;
    return preflight::measureSymbol(area, symbol.Type, symbol.Number, addOnBeyond);
}

// Measures each symbol of a vector page found from index first on; once
// more with room for an add-on where one showed at the edge of the area.
void checkVectorPage(const TVectorPage& page, size_t first, TScanReport& report) {
    for (size_t i = first; i < report.Symbols.size(); ++i) {
        TScannedSymbol& symbol = report.Symbols[i];
        if (symbol.Matrix != TMatrixFormat::None) // the print check measures EAN/UPC symbols
            continue;
        const double angle = vectorBarsAngle(page, barsOf(symbol, 1));
        bool beyond = false;
        symbol.Figures = checkOnPage(page, symbol, angle, !symbol.AddOn.empty(), &beyond);
        if (beyond)
            symbol.Figures = checkOnPage(page, symbol, angle, true, nullptr);
    }
}

// Tiles of a page too large to read whole at kRenderDpi overlap by this
// many pixels (at most a third of a tile): an EAN-13 at 200 % with its quiet
// zones is 3.1 inches wide, so a symbol cut by one tile's edge lies whole in
// its neighbour.
constexpr int kTileOverlap = 4 * kRenderDpi;
// A page is read in tiles while they take at most this many pixels in all
// (a page of about 1.6 m square in tiles of the default pixel limit), which
// the reader reads within its time for a page; a larger one is read whole,
// shrunk, and the report says at which resolution.
constexpr qint64 kMostTiledPixels = 600'000'000;

// The tiles of a page of size pixels, each within maxPixels; none where the
// page fits whole or its tiles would take too much.
std::vector<QRect> pageTiles(QSize size, qint64 maxPixels) {
    if (pixelsOf(size) <= maxPixels)
        return {};
    const int side = static_cast<int>(std::sqrt(double(std::min<qint64>(maxPixels, INT_MAX))));
    const int overlap = std::min(kTileOverlap, side / 3);
    const int step = side - overlap;
    if (step < 1)
        return {};
    const auto count = [&](int length) {
        return std::max(1, static_cast<int>(std::ceil(double(length - overlap) / step)));
    };
    std::vector<QRect> tiles;
    qint64 pixels = 0;
    for (int y = 0; y < count(size.height()); ++y)
        for (int x = 0; x < count(size.width()) && pixels <= kMostTiledPixels; ++x) {
            tiles.push_back(QRect(x * step, y * step, side, side) & QRect(QPoint(0, 0), size));
            pixels += pixelsOf(tiles.back().size());
        }
    return pixels <= kMostTiledPixels ? tiles : std::vector<QRect>();
}

// Whether a symbol was read before, from index first on: the same data with
// bars that overlap (a symbol in two tiles where they overlap).
bool readBefore(const TScanReport& report, size_t first, const TScannedSymbol& symbol) {
    return std::any_of(report.Symbols.begin() + static_cast<std::ptrdiff_t>(first),
                       report.Symbols.end(), [&symbol](const TScannedSymbol& other) {
                           return other.Number == symbol.Number && other.Text == symbol.Text &&
                                  barsOf(other, 1).intersects(barsOf(symbol, 1));
                       });
}

// Reads a page of size pixels at kRenderDpi in tiles, each symbol once, in
// reading order. The extra passes are left out: a clean page at full
// resolution reads at the first, and the reader's time is for the page.
void readTiles(const TVectorPage& page, QSize size, const std::vector<QRect>& tiles, int pageNumber,
               const TScanOptions& options, TTally& tally, TScanReport& report) {
    const double scaleBack = page.Points.width() * page.Units / size.width();
    TScanOptions firstPass = options;
    firstPass.RetryMilliseconds = 0;
    const size_t first = report.Symbols.size();
    for (const QRect& tile : tiles) {
        if (tally.cancelled())
            return;
        TScanReport part;
        readPage(page.Render(size, tile), 1, scaleBack, pageNumber, firstPass, tally, part);
        const QPointF shift = QPointF(tile.topLeft()) * scaleBack;
        for (TScannedSymbol& symbol : part.Symbols) {
            symbol.X += static_cast<int>(std::lround(shift.x()));
            symbol.Y += static_cast<int>(std::lround(shift.y()));
            symbol.BarsLeft += shift.x(), symbol.BarsRight += shift.x();
            symbol.BarsTop += shift.y(), symbol.BarsBottom += shift.y();
            if (!readBefore(report, first, symbol))
                report.Symbols.push_back(std::move(symbol));
        }
    }
    std::sort(report.Symbols.begin() + static_cast<std::ptrdiff_t>(first), report.Symbols.end(),
              [](const TScannedSymbol& a, const TScannedSymbol& b) {
                  return a.Y != b.Y ? a.Y < b.Y : a.X < b.X;
              });
}

// Reads a vector page at kRenderDpi: whole where it fits the pixel limit,
// in tiles where they are not too many, else whole and shrunk, the report
// then noting the resolution. False where it could not be drawn at all.
bool readPageAtRenderDpi(const TVectorPage& page, int pageNumber, const TScanOptions& options,
                         TTally& tally, TScanReport& report) {
    const QSizeF full = page.Points * page.Units;
    const QSize whole = pageRenderSize(page.Points, std::numeric_limits<qint64>::max());
    if (const std::vector<QRect> tiles = pageTiles(whole, options.MaxPixels); !tiles.empty()) {
        readTiles(page, whole, tiles, pageNumber, options, tally, report);
        return true;
    }
    const QSize pixels = pageRenderSize(page.Points, options.MaxPixels);
    const QImage picture = page.Render(pixels, {});
    readPage(picture, 1, full.width() / pixels.width(), pageNumber, options, tally, report);
    if (pixels.width() < whole.width()) {
        const int dpi = kRenderDpi * pixels.width() / whole.width();
        report.ReducedDpi = report.ReducedDpi > 0 ? std::min(report.ReducedDpi, dpi) : dpi;
    }
    return !picture.isNull();
}

// Reads a vector page (number pageNumber, 0 for a file of one drawing) at
// kRenderDpi within the pixel limit, and measures its symbols for the
// print check. False where the page could not be drawn at all.
bool readVectorPage(const TVectorPage& page, int pageNumber, const TScanOptions& options,
                    TTally& tally, TScanReport& report) {
    const QSizeF full = page.Points * page.Units;
    const size_t first = report.Symbols.size();
    if (!readPageAtRenderDpi(page, pageNumber, options, tally, report))
        return false;
    // Artwork may be at the edge of what a page at the reading resolution
    // shows (strong bar gain at small sizes): the print check looks at a
    // page without symbols once more at twice the resolution.
    if (options.Preflight && report.Symbols.size() == first && !tally.cancelled()) {
        const QSize finer = pageRenderSize(page.Points * 2, options.MaxPixels);
        readPage(page.Render(finer, {}), 1, full.width() / finer.width(), pageNumber, options,
                 tally, report);
    }
    if (options.Preflight && !tally.cancelled())
        checkVectorPage(page, first, report);
    return true;
}

// Reads a picture that was shrunk while it was decoded.
TScanReport scanShrunk(const TBilevelPicture& picture, const TScanOptions& options,
                       const TProgressFn& progress) {
    if (picture.Grey.isNull())
        return unreadable(TUnreadable::NotAPicture);
    TScanReport report;
    TTally tally(progress, 1);
    const double scaleBack = double(picture.FullSize.width()) / picture.Grey.width();
    readPage(picture.Grey, 1, scaleBack, 0, options, tally, report);
    if (options.Preflight && !tally.cancelled())
        checkPicture(picture.Grey, scaleBack, options, report);
    finish(report, tally);
    return report;
}

// A 1-bit TIFF is read by libtiff a row at a time, shrunk as it is read:
// pages at 1200 dpi and the program's own exports at 4800 dpi are read
// whatever Qt's limits say. A PNG too large to decode whole (the same
// exports as PNG, 16-bit scans) is read by libpng the same way. None for
// other pictures.
std::optional<TScanReport> scanRowByRow(QFile& file, const TScanOptions& options,
                                        const TProgressFn& progress) {
    if (isLargePng(file, options.MaxPixels))
        return scanShrunk(readLargePng(file, options.MaxPixels), options, progress);
    const auto bilevel = readBilevelTiff(file, options.MaxPixels);
    if (!bilevel)
        return std::nullopt;
    return scanShrunk(*bilevel, options, progress);
}

// How a picture is decoded within the pixel limit.
struct TDecoding {
    int Shrink = 1;       // shrunk by this much as it turns grey
    double ScaleBack = 1; // the decoded picture's pixels to the file's
};

// Sets reader up to decode within the pixel limit, or gives the reason it
// cannot be. Huge pictures are shrunk while they are decoded where the
// decoder can do that in steps of 1/2, 1/4 or 1/8 (baseline JPEG; a
// progressive one keeps the whole picture's coefficients at any scale, so
// it is held to the limit itself). Others are decoded whole when they take
// no more memory than a colour picture of the limit's size (a 1-bit TIFF of
// a page at 1200 dpi does) and shrunk as they turn grey; the rest are
// refused before any pixel is read. The size checked is the one the file
// declares, in whole pixels.
std::optional<TScanReport> planDecoding(QImageReader& reader, const TScanOptions& options,
                                        TDecoding& decoding) {
    const QSize size = reader.size();
    if (size.isValid() && pixelsOf(size) <= options.MaxPixels &&
        decodedBytes(reader, size) > options.MaxPixels * 4)
        // Within the pixel limit but deeper than a colour picture (16 bits
        // a channel): more memory than the limit grants, and more than
        // Qt's allocation limit lets it decode.
        return unreadable(TUnreadable::TooLarge, sizeText(size));
    if (!size.isValid() || pixelsOf(size) <= options.MaxPixels)
        return std::nullopt;
    const int step = shrinkStep(size, options.MaxPixels);
    if (reader.format() == "jpeg") {
        if (step == 0 || isProgressiveJpeg(*reader.device()))
            return unreadable(TUnreadable::TooLarge, sizeText(size));
        reader.setScaledSize(size / step);
        decoding.ScaleBack = double(size.width()) / (size.width() / step);
    } else if (decodedBytes(reader, size) <= options.MaxPixels * 4) {
        decoding.Shrink = shrinkFactor(size, options.MaxPixels);
    } else {
        return unreadable(TUnreadable::TooLarge, sizeText(size));
    }
    return std::nullopt;
}

// Whether the memory a decoder needed for a picture of size is out of
// reach: the picture itself and, for a progressive JPEG, the coefficients of
// its three components, which it keeps whole.
bool memoryOutOfReach(QImageReader& reader, QSize size, const TDecoding& decoding) {
    if (!size.isValid())
        return false;
    qint64 bytes = decodedBytes(reader, size / decoding.Shrink);
    if (reader.format() == "jpeg" && reader.device() && isProgressiveJpeg(*reader.device()))
        bytes += pixelsOf(size) * 6;
    void* probe = bytes > 0 ? std::malloc(static_cast<std::size_t>(bytes)) : nullptr;
    std::free(probe);
    return bytes > 0 && probe == nullptr;
}

// Why a picture that said it could be read was not: its memory out of the
// reader's reach, too large for Qt's allocation limit, or damaged data.
TScanReport decodingFailed(QImageReader& reader, QSize size, const TDecoding& decoding) {
    if (memoryOutOfReach(reader, size, decoding))
        return unreadable(TUnreadable::OutOfMemory);
    // A decoder may need more memory than the format promised and stop at
    // the allocation limit.
    if (decoding.Shrink > 1)
        return unreadable(TUnreadable::TooLarge, sizeText(size));
    return unreadable(TUnreadable::NotAPicture);
}

TScanReport readPicture(QImageReader& reader, const TScanOptions& options,
                        const TProgressFn& progress) {
    if (!reader.canRead())
        return unreadable(TUnreadable::NotAPicture);
    TDecoding decoding;
    if (auto refused = planDecoding(reader, options, decoding))
        return *refused;
    const QSize size = reader.size();
    const QImage image = reader.read();
    if (image.isNull())
        return decodingFailed(reader, size, decoding);
    TScanReport report;
    TTally tally(progress, 1);
    readPage(image, decoding.Shrink, decoding.ScaleBack, 0, options, tally, report);
    if (options.Preflight && !tally.cancelled())
        checkPicture(image, decoding.ScaleBack, options, report);
    finish(report, tally);
    return report;
}

// An SVG with a printed size is read as a PDF page is: drawn at kRenderDpi
// within the pixel limit, its symbols measured at the print check's
// resolution (the report's pixels are those of its default size, 90 an
// inch). One without (in pixels or user units) is read as a picture of its
// default size.
TScanReport scanSvg(const QByteArray& svg, const TScanOptions& options,
                    const TProgressFn& progress) {
    QBuffer buffer;
    buffer.setData(svg);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "svg");
    const std::optional<QSizeF> points = svgPointSize(svg);
    const QSize size = reader.canRead() ? reader.size() : QSize();
    if (!points || !size.isValid() || size.isEmpty())
        return readPicture(reader, options, progress);
    TVectorPage page;
    page.Points = *points;
    page.Units = size.width() / points->width();
    page.Render = [&svg](QSize size, const QRect& clip) {
        QBuffer drawing;
        drawing.setData(svg);
        drawing.open(QIODevice::ReadOnly);
        QImageReader renderer(&drawing, "svg");
        renderer.setScaledSize(size);
        if (!clip.isEmpty())
            renderer.setScaledClipRect(clip);
        return renderer.read();
    };
    TScanReport report;
    TTally tally(progress, 1);
    if (!readVectorPage(page, 0, options, tally, report))
        return unreadable(TUnreadable::NotAPicture);
    finish(report, tally);
    return report;
}

// An SVG drawing a picture from a FIFO or a device would wait or read
// without end.
std::optional<TScanReport> refusedLinks(const QByteArray& svg, const QString& path) {
    const QString link = svgLinkNotAFile(svg, QFileInfo(path).absolutePath());
    if (link.isEmpty())
        return std::nullopt;
    return unreadable(TUnreadable::LinksNotAFile, link.toStdString());
}

// An SVG drawn from its own bytes only: pictures it links to outside
// itself (anywhere on the disk, or relative to whichever folder) are left
// out, and the report says so.
TScanReport scanOwnSvg(const QByteArray& svg, const TScanOptions& options,
                       const TProgressFn& progress) {
    int leftOut = 0;
    const QByteArray own = svgWithoutLinks(svg, leftOut);
    TScanReport report = scanSvg(own, options, progress);
    if (report.Status == TScanStatus::Found || report.Status == TScanStatus::NotFound)
        report.LinksLeftOut = leftOut;
    return report;
}

// Gzip data (svgz, whatever the name) inflated within the cap, and read as
// the SVG they must be.
TScanReport scanCompressed(QFile& file, const QString& path, const TScanOptions& options,
                           const TProgressFn& progress) {
    QByteArray svg;
    switch (inflateCapped(file, kMaxInflatedBytes, svg)) {
    case TInflated::TooLarge:
        return unreadable(TUnreadable::InflatesTooMuch, std::to_string(kMaxInflatedBytes >> 20));
    case TInflated::Damaged:
        return unreadable(TUnreadable::NotAPicture);
    case TInflated::Whole:
        break;
    }
    if (isGzip(svg))
        return unreadable(TUnreadable::NotAPicture);
    if (auto refused = refusedLinks(svg, path))
        return *refused;
    return scanOwnSvg(svg, options, progress);
}

TScanReport scanPicture(QFile& file, const QString& path, const TScanOptions& options,
                        const TProgressFn& progress) {
    allowDecodingTheLimit();
    if (isGzip(file.peek(2)))
        return scanCompressed(file, path, options, progress);
    if (auto report = scanRowByRow(file, options, progress))
        return std::move(*report);
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    if (reader.canRead() && reader.format() == "svg") {
        if (file.size() > kMaxInflatedBytes)
            return unreadable(TUnreadable::SvgTooLarge, std::to_string(kMaxInflatedBytes >> 20));
        const QByteArray svg = file.peek(file.size());
        if (auto refused = refusedLinks(svg, path))
            return *refused;
        return scanOwnSvg(svg, options, progress);
    }
    return readPicture(reader, options, progress);
}

// A name that opens the very file open as file, whatever its own name is
// spelt in: the system's name of the open handle, where it has one, else
// name.
QString openedName(const QFile& file, const QString& name) {
#ifdef __linux__
    const QString opened = QStringLiteral("/proc/self/fd/%1").arg(file.handle());
    if (file.handle() >= 0 && QFileInfo::exists(opened))
        return opened;
#endif
    return name;
}

TScanReport scanPdf(const QString& path, const TScanOptions& options, const TProgressFn& progress) {
    QPdfDocument document;
    if (document.load(path) != QPdfDocument::Error::None || document.pageCount() < 1)
        return unreadable(TUnreadable::NotAPicture);
    // Pages after the limit are counted, not read.
    const int pages = std::min(document.pageCount(), std::max(options.MaxPages, 1));
    TScanReport report;
    report.PagesNotRead = document.pageCount() - pages;
    TTally tally(progress, pages);
    for (int page = 0; page < pages && !tally.cancelled(); ++page) {
        TVectorPage vector;
        vector.Points = document.pagePointSize(page);
        vector.Render = [&document, page, points = vector.Points](QSize size, const QRect& clip) {
            if (clip.isEmpty())
                return document.render(page, size);
            // Qt PDF draws a clip as if the page were as large as its whole
            // points (pdfium's display size, 104 of 104.77): a page of
            // fractions of a point would be drawn up to 1 % small. The size
            // asked for makes up for that.
            const double wide = std::max(1.0, std::floor(points.width()));
            const double high = std::max(1.0, std::floor(points.height()));
            QPdfDocumentRenderOptions render;
            render.setScaledSize(
                QSizeF(size.width() * points.width() / wide, size.height() * points.height() / high)
                    .toSize());
            render.setScaledClipRect(clip);
            return document.render(page, clip.size(), render);
        };
        readVectorPage(vector, page + 1, options, tally, report);
    }
    finish(report, tally);
    return report;
}

// A PostScript or EPS file, each page as a PDF page is read: at kRenderDpi
// in its BoundingBox's size, its symbols measured at the print check's
// resolution. A page Ghostscript stops on is skipped; a file of which no
// page could be drawn and nothing read is unreadable, naming the error.
TScanReport scanPostScript(QFile& file, const TScanOptions& options, const TProgressFn& progress) {
    TPostScript document;
    const TScanReport tempFull =
        unreadable(TUnreadable::TempTooLarge, std::to_string(TPostScript::tempLimit() >> 20));
    if (!document.load(file))
        return document.tempFull() ? tempFull
               : document.error().empty()
                   ? unreadable(TUnreadable::NotAPicture)
                   : unreadable(TUnreadable::PostScriptError, document.error());
    const int pages = std::min(document.pageCount(), std::max(options.MaxPages, 1));
    TScanReport report;
    report.PagesNotRead = document.pageCount() - pages;
    TTally tally(progress, pages);
    std::optional<std::string> failed;
    // An EPS file, or any of one page, is one drawing as an SVG is: its
    // symbols are on no numbered page.
    const bool numbered = document.pageCount() > 1;
    for (int page = 0; page < pages && !tally.cancelled(); ++page) {
        TVectorPage vector;
        vector.Points = document.pagePoints(page);
        vector.Render = [&document, page](QSize size, const QRect& clip) {
            return document.render(page, size, clip);
        };
        const bool drawn = !vector.Points.isEmpty() &&
                           readVectorPage(vector, numbered ? page + 1 : 0, options, tally, report);
        if (!drawn && !failed)
            failed = document.error();
    }
    finish(report, tally);
    // A write of its temporary files failed at their bound: what was read
    // cannot be trusted to be all.
    if (document.tempFull())
        return tempFull;
    if (failed && report.Status == TScanStatus::NotFound)
        return failed->empty() ? unreadable(TUnreadable::NotAPicture)
                               : unreadable(TUnreadable::PostScriptError, *failed);
    return report;
}

} // namespace

TScanReport scanFile(const QString& path, const TScanOptions& options,
                     const TProgressFn& progress) {
    return scanNativeFile(QFile::encodeName(path), options, progress);
}

TScanReport scanNativeFile(const QByteArray& native, const TScanOptions& options,
                           const TProgressFn& progress) {
    const TTiffMessages tiffMessages(native.toStdString());
    // The name as text, for what needs one: where an SVG's links are.
    const QString path = QFile::decodeName(native);
    QFile file;
    std::string detail;
    switch (openRegularFile(native, file, detail)) {
    case TOpened::NotAFile:
        return unreadable(TUnreadable::NotAFile);
    case TOpened::Failed:
        return unreadable(TUnreadable::System, detail);
    case TOpened::Regular:
        break;
    }
    if (file.size() == 0)
        return unreadable(TUnreadable::Empty);
    if (isPostScript(file.peek(4)))
        return scanPostScript(file, options, progress);
    if (file.peek(kPdfMarkWindow).contains("%PDF-"))
        return scanPdf(openedName(file, path), options, progress);
    return scanPicture(file, path, options, progress);
}

TScanReport scanImage(const QImage& image, const TScanOptions& options,
                      const TProgressFn& progress) {
    if (image.isNull())
        return unreadable(TUnreadable::NotAPicture);
    // Already in memory: a huge one is shrunk as it turns grey.
    TScanReport report;
    TTally tally(progress, 1);
    readPage(image, shrinkFactor(image.size(), options.MaxPixels), 1, 0, options, tally, report);
    if (options.Preflight && !tally.cancelled())
        checkPicture(image, 1, options, report);
    finish(report, tally);
    return report;
}

QSize pageRenderSize(QSizeF points, qint64 maxPixels) {
    const QSizeF full = points * (kRenderDpi / 72.0);
    // Counted in the whole pixels that are rendered, not in fractions.
    const double width = std::max(1.0, std::ceil(full.width()));
    const double height = std::max(1.0, std::ceil(full.height()));
    const double limit = double(std::clamp<qint64>(maxPixels, 1, INT_MAX));
    if (width * height <= limit)
        return QSize(static_cast<int>(width), static_cast<int>(height));
    const double shrink = std::sqrt(limit / (width * height));
    auto shrunkWidth = std::max<qint64>(1, static_cast<qint64>(width * shrink));
    auto shrunkHeight = std::max<qint64>(1, static_cast<qint64>(height * shrink));
    // A side of one pixel cannot shrink: the other one takes what is left.
    if (shrunkWidth * shrunkHeight > qint64(limit)) {
        if (shrunkWidth == 1)
            shrunkHeight = qint64(limit);
        else
            shrunkWidth = qint64(limit);
    }
    return QSize(static_cast<int>(shrunkWidth), static_cast<int>(shrunkHeight));
}

} // namespace scan
