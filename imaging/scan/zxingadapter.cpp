#include "imaging/scan/zxingadapter.h"

#include <ZXing/ReadBarcode.h>

#include <QPolygonF>
#include <QRect>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>

namespace scan {

namespace {

// zxing-cpp 1.4.0, Debian 12's version, aborts on the assertion
// `lineCount() == 1` in Result::operator== whenever one call returns two
// linear symbols of the same number: two identical labels in one picture, or
// the same symbol found again on a step of its own downscaling (upstream
// issue zxing-cpp/zxing-cpp#399, fixed by commit ef03340 in 2.0.0; #740 is
// the same abort in Debian's 1.4.0). So each call here asks for one symbol
// and leaves downscaling off (reader.cpp shrinks in the same steps itself);
// the symbol read is painted white and the picture read again. Once Debian
// ships 2.0 or later, one ReadBarcodes call with downscaling can replace
// the loop in ReadAndBlank and the shrinking in reader.cpp.
ZXing::DecodeHints hintsFor(TBinariser binariser) {
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::EAN13 | ZXing::BarcodeFormat::UPCA |
                     ZXing::BarcodeFormat::EAN8 | ZXing::BarcodeFormat::UPCE);
    hints.setEanAddOnSymbol(ZXing::EanAddOnSymbol::Read);
    hints.setBinarizer(binariser == TBinariser::FixedThreshold ? ZXing::Binarizer::FixedThreshold
                                                               : ZXing::Binarizer::LocalAverage);
    hints.setTryDownscale(false);
    hints.setMaxNumberOfSymbols(1);
    return hints;
}

TBarcodeType typeOf(ZXing::BarcodeFormat format) {
    switch (format) {
    case ZXing::BarcodeFormat::EAN13:
        return btEAN13;
    case ZXing::BarcodeFormat::UPCA:
        return btUPCA;
    case ZXing::BarcodeFormat::EAN8:
        return btEAN8;
    case ZXing::BarcodeFormat::UPCE:
        return btUPCE;
    default:
        return btAutodetect;
    }
}

// One symbol as zxing-cpp reports it: the pixels of the scan lines that
// read it, and whether those are rows (the symbol upright or upside down)
// or columns (turned by 90 degrees).
struct TRead {
    TReading Reading;
    QRect Lines;
    bool Rows = true;
};

std::optional<TRead> readOne(const QImage& grey, const ZXing::DecodeHints& hints) {
    const ZXing::ImageView view(grey.constBits(), grey.width(), grey.height(),
                                ZXing::ImageFormat::Lum, static_cast<int>(grey.bytesPerLine()));
    for (const ZXing::Result& result : ZXing::ReadBarcodes(view, hints)) {
        if (!result.isValid() || typeOf(result.format()) == btAutodetect)
            continue;
        TRead read;
        read.Reading.Type = typeOf(result.format());
        // With an add-on the text is the main number, a space and the add-on.
        const std::string text = result.text();
        const auto space = text.find(' ');
        read.Reading.Number = text.substr(0, space);
        if (space != std::string::npos)
            read.Reading.AddOn = text.substr(space + 1);
        const ZXing::Position& position = result.position();
        int left = position[0].x, right = left, top = position[0].y, bottom = top;
        for (const ZXing::PointI& corner : position) {
            left = std::min(left, corner.x), right = std::max(right, corner.x);
            top = std::min(top, corner.y), bottom = std::max(bottom, corner.y);
        }
        read.Lines = QRect(QPoint(left, top), QPoint(right, bottom)) & grey.rect();
        const ZXing::PointI along = position.topRight() - position.topLeft();
        read.Rows = std::abs(along.x) >= std::abs(along.y);
        return read;
    }
    return std::nullopt;
}

uchar pixelAt(const QImage& grey, bool rows, int line, int at) {
    return rows ? grey.constScanLine(line)[at] : grey.constScanLine(at)[line];
}

long lineDifference(const QImage& grey, bool rows, int a, int b, int from, int to) {
    long sum = 0;
    for (int at = from; at <= to; ++at)
        sum += std::abs(pixelAt(grey, rows, a, at) - pixelAt(grey, rows, b, at));
    return sum;
}

// The scan lines read may be a few of the symbol's; its bars are the lines
// on either side that show the same pattern as the middle line read: by a
// mean difference below a quarter of that line's contrast. Each line is
// compared with the middle one, not with its neighbour, so that the blur
// between the bars and the digits below cannot lead far beyond the bars.
QRect barsOf(const QImage& grey, const TRead& read) {
    const bool rows = read.Rows;
    const QRect& lines = read.Lines;
    const int from = rows ? lines.left() : lines.top(), to = rows ? lines.right() : lines.bottom();
    int first = rows ? lines.top() : lines.left(), last = rows ? lines.bottom() : lines.right();
    const int count = rows ? grey.height() : grey.width(), middle = (first + last) / 2;
    int dark = 255, light = 0;
    for (int at = from; at <= to; ++at) {
        dark = std::min<int>(dark, pixelAt(grey, rows, middle, at));
        light = std::max<int>(light, pixelAt(grey, rows, middle, at));
    }
    const long limit = long(light - dark) * (to - from + 1) / 4;
    while (first > 0 && lineDifference(grey, rows, first - 1, middle, from, to) < limit)
        --first;
    while (last + 1 < count && lineDifference(grey, rows, last + 1, middle, from, to) < limit)
        ++last;
    return rows ? QRect(QPoint(from, first), QPoint(to, last))
                : QRect(QPoint(first, from), QPoint(last, to));
}

// Lines that cross a symbol above its add-on, whose bars are shorter, read
// it without the add-on. The whole height of its bars is read once more,
// with a symbol's length of room on either side (upside down, the add-on
// stands on the left), for an add-on.
void readAddOn(const QImage& grey, const QRect& bars, bool rows, const ZXing::DecodeHints& hints,
               TReading& reading) {
    const QRect around = (rows ? bars.adjusted(-bars.width(), 0, bars.width(), 0)
                               : bars.adjusted(0, -bars.height(), 0, bars.height())) &
                         grey.rect();
    const std::optional<TRead> again = readOne(grey.copy(around), hints);
    if (again && again->Reading.Type == reading.Type && again->Reading.Number == reading.Number)
        reading.AddOn = again->Reading.AddOn;
}

void paintWhite(QImage& grey, const QRect& area) {
    for (int y = area.top(); y <= area.bottom(); ++y)
        std::memset(grey.scanLine(y) + area.left(), 255, static_cast<size_t>(area.width()));
}

// Pixel corners, as zxing-cpp's positions give them.
QRectF boxOf(const QRect& pixels) {
    return QRectF(QPointF(pixels.left(), pixels.top()), QPointF(pixels.right(), pixels.bottom()));
}

// A symbol read again next to where it was read before, as the rest of the
// bars of a tilted symbol that the painting left.
TReading* readBefore(std::vector<TReading>& readings, const TReading& reading) {
    constexpr double kNear = 2;
    const QRectF near = reading.Box.adjusted(-kNear, -kNear, kNear, kNear);
    for (TReading& before : readings)
        if (before.Type == reading.Type && before.Number == reading.Number &&
            before.Box.intersects(near))
            return &before;
    return nullptr;
}

} // namespace

std::vector<TReading> readAndBlank(QImage& grey, TBinariser binariser, int* reads) {
    std::vector<TReading> readings;
    int count = 0;
    if (reads)
        *reads = 0;
    if (grey.width() < 1 || grey.height() < 1)
        return readings;
    const ZXing::DecodeHints hints = hintsFor(binariser);
    while (count < kMaxReads) {
        std::optional<TRead> read = readOne(grey, hints);
        ++count;
        if (!read)
            break;
        const QRect bars = barsOf(grey, *read);
        TReading& reading = read->Reading;
        if (reading.AddOn.empty())
            readAddOn(grey, bars, read->Rows, hints, reading);
        paintWhite(grey, bars);
        reading.Box = boxOf(bars);
        if (TReading* before = readBefore(readings, reading)) {
            before->Box |= reading.Box;
            if (before->AddOn.empty())
                before->AddOn = reading.AddOn;
        } else {
            readings.push_back(std::move(reading));
        }
    }
    if (reads)
        *reads = count;
    return readings;
}

namespace {

ZXing::ImageView viewOf(const QImage& grey) {
    return ZXing::ImageView(grey.constBits(), grey.width(), grey.height(), ZXing::ImageFormat::Lum,
                            static_cast<int>(grey.bytesPerLine()));
}

// Adds the 2D symbols of results, found in the picture shrunk by factor,
// unless the same symbol was read before there.
void addMatrixResults(const ZXing::Results& results, double factor,
                      std::vector<TMatrixReading>& found) {
    for (const ZXing::Result& result : results) {
        if (!result.isValid())
            continue;
        TMatrixReading reading;
        reading.Qr = result.format() == ZXing::BarcodeFormat::QRCode;
        reading.Text = result.text();
        const std::string identifier = result.symbologyIdentifier();
        reading.Gs1 = identifier == "]d2" || identifier == "]Q3";
        const ZXing::Position& p = result.position();
        QPolygonF corners;
        for (const ZXing::PointI& corner : p)
            corners << QPointF(corner.x * factor, corner.y * factor);
        reading.Box = corners.boundingRect();
        const bool seen = std::any_of(found.begin(), found.end(), [&](const TMatrixReading& r) {
            return r.Qr == reading.Qr && r.Text == reading.Text &&
                   r.Box.adjusted(-2, -2, 2, 2).contains(reading.Box.center());
        });
        if (!seen)
            found.push_back(std::move(reading));
    }
}

// zxing-cpp 1.4 finds a Data Matrix only where the middle of the picture
// lies close to the symbol's middle. So the picture is searched for blocks
// of ink that could be one: cells holding dark pixels, joined with their
// neighbours into regions (a symbol with its light quiet zone around it is
// one; so is a word of text); each region no more than three times as long
// as it is wide, patterned in both directions as a matrix of modules is,
// and smaller than half the picture (a larger one has about the picture's
// middle, read already), is read once more, cut out around its middle with
// room for the quiet zone. The bars of the linear symbols read count as no
// ink: a Data Matrix printed beside an EAN is a region of its own.
constexpr int kCellsAcross = 80;
constexpr double kMaxAspect = 3.0;
// The largest regions only: bounds the time a page of text can take.
constexpr std::size_t kMaxRegions = 48;

// The picture's darkest and lightest grey, and the middle between them.
struct TInkLevels {
    int Darkest = 255;
    int Lightest = 0;
    int middle() const { return (Darkest + Lightest) / 2; }
};

TInkLevels inkLevels(const QImage& grey) {
    TInkLevels levels;
    const int width = grey.width();
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* line = grey.constScanLine(y);
        uchar low = 255, high = 0;
        for (int x = 0; x < width; ++x) {
            low = std::min(low, line[x]);
            high = std::max(high, line[x]);
        }
        levels.Darkest = std::min<int>(levels.Darkest, low);
        levels.Lightest = std::max<int>(levels.Lightest, high);
    }
    return levels;
}

// Which cells of side cell hold a pixel darker than threshold; cells
// within the boxes given are left out.
std::vector<char> inkedCells(const QImage& grey, int threshold, int cell, int columns, int rows,
                             const std::vector<QRectF>& leftOut) {
    std::vector<char> inked(static_cast<std::size_t>(columns * rows), 0);
    // Marked inked for the loop to pass over, and cleared after it.
    std::vector<std::size_t> cleared;
    for (const QRectF& box : leftOut) {
        // The cells wholly within the box, which runs from its first
        // pixels to its last ones.
        const auto firstCell = [cell](double edge) {
            return (static_cast<int>(std::ceil(edge)) + cell - 1) / cell;
        };
        const auto lastCell = [cell](double edge) {
            return (static_cast<int>(std::floor(edge)) + 1) / cell - 1;
        };
        const QRect cells = QRect(QPoint(firstCell(box.left()), firstCell(box.top())),
                                  QPoint(lastCell(box.right()), lastCell(box.bottom()))) &
                            QRect(0, 0, columns, rows);
        for (int y = cells.top(); y <= cells.bottom(); ++y)
            for (int x = cells.left(); x <= cells.right(); ++x)
                if (!inked[static_cast<std::size_t>(y * columns + x)]) {
                    inked[static_cast<std::size_t>(y * columns + x)] = 1;
                    cleared.push_back(static_cast<std::size_t>(y * columns + x));
                }
    }
    const int width = grey.width();
    for (int y = 0; y < grey.height(); ++y) {
        const uchar* line = grey.constScanLine(y);
        char* cells = inked.data() + static_cast<std::ptrdiff_t>(y / cell) * columns;
        for (int column = 0, x = 0; column < columns; ++column, x += cell) {
            if (cells[column])
                continue;
            const int end = std::min(x + cell, width);
            cells[column] = *std::min_element(line + x, line + end) < threshold;
        }
    }
    for (const std::size_t at : cleared)
        inked[at] = 0;
    return inked;
}

// Dark-light changes along a line of pixels, each counted once the grey
// has passed the middle by a margin, so that noise about the middle counts
// none.
int changesAlong(const QImage& grey, QPoint from, QPoint step, int count,
                 const TInkLevels& levels) {
    const int margin = std::max(1, (levels.Lightest - levels.Darkest) / 8);
    const int darkBelow = levels.middle() - margin, lightAbove = levels.middle() + margin;
    int changes = 0, state = 0; // -1 dark, 1 light, 0 not yet known
    const qsizetype stride = grey.bytesPerLine();
    const uchar* at = grey.constBits() + from.y() * stride + from.x();
    const qsizetype next = step.y() * stride + step.x();
    for (int i = 0; i < count; ++i, at += next) {
        const int value = *at;
        const int now = value < darkBelow ? -1 : value > lightAbove ? 1 : state;
        if (state != 0 && now != state)
            ++changes;
        state = now;
    }
    return changes;
}

// Whether a region shows the pattern of a matrix symbol: its lines across
// and down change between dark and light a few times each, and neither
// direction far less than the other. A linear symbol changes along its
// rows only, a block of solid ink or shading hardly at all.
bool patternedBothWays(const QImage& grey, const QRect& region, const TInkLevels& levels) {
    constexpr int kLines = 16;
    constexpr double kMinChanges = 3; // a line across a 10 x 10 Data Matrix
    constexpr double kMinBalance = 0.4;
    const QRect area = region & grey.rect();
    if (area.width() < 2 || area.height() < 2)
        return false;
    long across = 0, down = 0;
    for (int i = 0; i < kLines; ++i) {
        const int y = area.top() + (2 * i + 1) * area.height() / (2 * kLines);
        const int x = area.left() + (2 * i + 1) * area.width() / (2 * kLines);
        across += changesAlong(grey, {area.left(), y}, {1, 0}, area.width(), levels);
        down += changesAlong(grey, {x, area.top()}, {0, 1}, area.height(), levels);
    }
    const double meanAcross = double(across) / kLines, meanDown = double(down) / kLines;
    return std::min(meanAcross, meanDown) >= kMinChanges &&
           std::min(meanAcross, meanDown) >= kMinBalance * std::max(meanAcross, meanDown);
}

// The regions of inked cells, each cell joined with the eight around it,
// in pixels, that may hold a matrix symbol.
std::vector<QRect> inkRegions(const QImage& grey, const std::vector<QRectF>& linearBars) {
    const TInkLevels levels = inkLevels(grey);
    const int cell = std::max(4, std::min(grey.width(), grey.height()) / kCellsAcross);
    const int columns = (grey.width() + cell - 1) / cell, rows = (grey.height() + cell - 1) / cell;
    std::vector<char> textured = inkedCells(grey, levels.middle(), cell, columns, rows, linearBars);
    std::vector<QRect> regions;
    std::vector<int> stack;
    for (int start = 0; start < columns * rows; ++start) {
        if (textured[static_cast<std::size_t>(start)] != 1)
            continue;
        QRect box(start % columns, start / columns, 1, 1);
        textured[static_cast<std::size_t>(start)] = 2;
        stack.assign(1, start);
        while (!stack.empty()) {
            const int at = stack.back();
            stack.pop_back();
            const int x = at % columns, y = at / columns;
            box |= QRect(x, y, 1, 1);
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= columns || ny >= rows ||
                        textured[static_cast<std::size_t>(ny * columns + nx)] != 1)
                        continue;
                    textured[static_cast<std::size_t>(ny * columns + nx)] = 2;
                    stack.push_back(ny * columns + nx);
                }
        }
        const double aspect = static_cast<double>(std::max(box.width(), box.height())) /
                              std::min(box.width(), box.height());
        if (std::min(box.width(), box.height()) >= 2 && aspect <= kMaxAspect &&
            2 * box.width() * box.height() <= columns * rows)
            regions.emplace_back(box.x() * cell, box.y() * cell, box.width() * cell,
                                 box.height() * cell);
    }
    std::sort(regions.begin(), regions.end(), [](const QRect& a, const QRect& b) {
        return a.width() * a.height() > b.width() * b.height();
    });
    std::vector<QRect> patterned;
    for (const QRect& region : regions) {
        if (patterned.size() == kMaxRegions)
            break;
        if (patternedBothWays(grey, region, levels))
            patterned.push_back(region);
    }
    return patterned;
}

// The Data Matrix symbols of one part of the picture, in the picture's
// pixels.
void addPartResults(const QImage& grey, const QRect& part, const ZXing::DecodeHints& hints,
                    std::vector<TMatrixReading>& found) {
    // Outside the picture is white paper, so the part keeps its middle.
    QImage piece(part.size(), QImage::Format_Grayscale8);
    piece.fill(255);
    const QRect inside = part & grey.rect();
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        std::memcpy(piece.scanLine(y - part.top()) + (inside.left() - part.left()),
                    grey.constScanLine(y) + inside.left(), static_cast<size_t>(inside.width()));
    std::vector<TMatrixReading> inPart;
    addMatrixResults(ZXing::ReadBarcodes(viewOf(piece), hints), 1, inPart);
    for (TMatrixReading& reading : inPart) {
        reading.Box.translate(part.topLeft());
        const bool seen = std::any_of(found.begin(), found.end(), [&](const TMatrixReading& r) {
            return r.Qr == reading.Qr && r.Text == reading.Text &&
                   r.Box.adjusted(-4, -4, 4, 4).contains(reading.Box.center());
        });
        if (!seen)
            found.push_back(std::move(reading));
    }
}

} // namespace

std::vector<TMatrixReading> readMatrixSymbols(const std::vector<TLayer>& layers,
                                              const std::vector<QRectF>& linearBars) {
    std::vector<TMatrixReading> found;
    if (layers.empty() || layers.front().Picture.width() < 1 || layers.front().Picture.height() < 1)
        return found;
    const QImage& grey = layers.front().Picture;
    ZXing::DecodeHints hints;
    hints.setFormats(ZXing::BarcodeFormat::QRCode | ZXing::BarcodeFormat::DataMatrix);
    hints.setTryHarder(true);
    // Each step read as zxing-cpp's own downscaling would read it, without
    // shrinking the picture once more.
    hints.setTryDownscale(false);
    for (const TLayer& layer : layers)
        addMatrixResults(ZXing::ReadBarcodes(viewOf(layer.Picture), hints), layer.Factor, found);
    // A Data Matrix away from the middle of the picture: each block of ink
    // that may be one, read alone.
    hints.setFormats(ZXing::BarcodeFormat::DataMatrix);
    hints.setTryDownscale(true);
    for (const QRect& region : inkRegions(grey, linearBars)) {
        const int margin = std::max(region.width(), region.height()) * 3 / 10;
        addPartResults(grey, region.adjusted(-margin, -margin, margin, margin), hints, found);
    }
    return found;
}

} // namespace scan
