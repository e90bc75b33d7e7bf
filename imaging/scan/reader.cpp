#include "imaging/scan/reader.h"

#include "imaging/scan/places.h"
#include "imaging/scan/zxingadapter.h"

#include <QTransform>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace scan {

namespace {

// A pass after the first: one binariser on the picture scaled and turned.
struct TPass {
    TBinariser Binariser;
    double ScaleX; // across the bars of an upright symbol
    double ScaleY;
    double Angle; // degrees; zxing-cpp itself also tries each pass turned by 90
};

// Ordered by what rescues most for its time a photo the first pass missed
// (measured on a set of real product photos): uneven light (a fixed
// threshold), fine noise (half the size), low resolution (twice as wide:
// the bars gain pixels, the rows scanned stay as many); then steep angles,
// which the row scans and their 90-degree turn leave out. One turn by 45
// degrees serves both directions, since the 90-degree turn of the turned
// picture is the other one; it is drawn at 0.7 of the size so that it has
// the area of the picture. Global-histogram passes and a turn by -45 degrees
// rescued no photo the passes here miss.
constexpr std::array<TPass, kRetryPassCount> kRetryPasses = {{
    {TBinariser::FixedThreshold, 1.0, 1.0, 0},
    {TBinariser::LocalAverage, 0.5, 0.5, 0},
    {TBinariser::LocalAverage, 2.0, 1.0, 0},
    {TBinariser::LocalAverage, 1 / std::numbers::sqrt2, 1 / std::numbers::sqrt2, 45},
}};

// Pictures are not enlarged beyond this side length: it would cost much and
// rescue nothing, the symbol being large enough already.
constexpr int kMaxEnlargedSide = 4000;

// Large pictures are also read shrunk by kShrinkFactor, again and again
// while their shorter side exceeds kShrinkThreshold: the same steps as
// zxing-cpp's own downscaling, which is left off (imaging/scan/zxingadapter.cpp
// says why).
constexpr int kShrinkThreshold = 500;
constexpr int kShrinkFactor = 3;

// The boxes of the bars of two readings overlap, or lie within margin pixels
// of each other: one symbol, read on another step, or from the part of a
// tilted symbol's bars left after the first reading.
bool sameSpot(const QRectF& a, const QRectF& b, double margin) {
    return a.adjusted(-margin, -margin, margin, margin).intersects(b);
}

// The picture shrunk by kShrinkFactor, each pixel the mean of its square.
QImage shrunk(const QImage& grey) {
    constexpr int kN = kShrinkFactor;
    const int width = grey.width() / kN, height = grey.height() / kN;
    QImage small(width, height, QImage::Format_Grayscale8);
    std::array<const uchar*, kN> rows{};
    for (int y = 0; y < height; ++y) {
        uchar* to = small.scanLine(y);
        for (int dy = 0; dy < kN; ++dy)
            rows[static_cast<std::size_t>(dy)] = grey.constScanLine(y * kN + dy);
        for (int x = 0; x < width; ++x) {
            int sum = kN * kN / 2;
            for (const uchar* row : rows)
                for (int dx = 0; dx < kN; ++dx)
                    sum += row[x * kN + dx];
            to[x] = static_cast<uchar>(sum / (kN * kN));
        }
    }
    return small;
}

// The readings of one layer, shrunk by factor, that earlier layers did not
// give. Readings of one layer are distinct symbols, even of one number.
void addReadings(QImage& layer, double factor, TBinariser binariser, std::vector<TReading>& found) {
    const auto earlier = static_cast<std::ptrdiff_t>(found.size());
    for (TReading& reading : readAndBlank(layer, binariser)) {
        reading.Box = QRectF(reading.Box.topLeft() * factor, reading.Box.bottomRight() * factor);
        const bool known =
            std::any_of(found.begin(), found.begin() + earlier, [&](const TReading& f) {
                return f.Type == reading.Type && f.Number == reading.Number &&
                       f.AddOn == reading.AddOn && sameSpot(f.Box, reading.Box, 2 * factor);
            });
        if (!known)
            found.push_back(std::move(reading));
    }
}

// Rows that cross a symbol above its add-on read it without the add-on: such
// a reading is dropped when the same symbol, at the same spot, was also read
// with its add-on. The same number elsewhere is another label.
bool readElsewhereWithAddOn(const TReading& reading, const std::vector<TReading>& all) {
    if (!reading.AddOn.empty())
        return false;
    return std::any_of(all.begin(), all.end(), [&](const TReading& other) {
        return !other.AddOn.empty() && other.Type == reading.Type &&
               other.Number == reading.Number && sameSpot(reading.Box, other.Box, 0);
    });
}

TScannedSymbol symbolOf(const TReading& reading, const QTransform& toOriginal) {
    TScannedSymbol symbol;
    symbol.Type = reading.Type;
    symbol.Number = reading.Number;
    symbol.AddOn = reading.AddOn;
    const QPointF centre = toOriginal.map(reading.Box.center());
    symbol.X = static_cast<int>(std::lround(centre.x()));
    symbol.Y = static_cast<int>(std::lround(centre.y()));
    const QRectF bars = toOriginal.mapRect(reading.Box);
    symbol.BarsLeft = bars.left(), symbol.BarsTop = bars.top();
    symbol.BarsRight = bars.right(), symbol.BarsBottom = bars.bottom();
    return symbol;
}

// One pass over the picture, and over its shrunk steps when steps is set;
// positions mapped back through toOriginal. Each step is shrunk from the
// one before with the symbols read there painted white, so that a symbol is
// read once. The steps read are kept in layers when it is given.
std::vector<TScannedSymbol> readOnce(const QImage& grey, TBinariser binariser,
                                     const QTransform& toOriginal, bool steps,
                                     std::vector<TLayer>* layers = nullptr) {
    std::vector<TReading> found;
    QImage layer = grey;
    double factor = 1;
    for (;;) {
        addReadings(layer, factor, binariser, found);
        if (layers)
            layers->push_back({layer, factor});
        if (!steps || std::min(layer.width(), layer.height()) <= kShrinkThreshold)
            break;
        layer = shrunk(layer);
        factor *= kShrinkFactor;
    }
    std::vector<TScannedSymbol> symbols;
    for (const TReading& reading : found)
        if (!readElsewhereWithAddOn(reading, found))
            symbols.push_back(symbolOf(reading, toOriginal));
    return symbols;
}
// Turned pictures are drawn at most this large: a turn doubles the area at
// worst, and a symbol large enough to matter stays readable at this size.
constexpr int kMaxTurnedSide = 2500;

// The grey picture drawn through an affine map onto a new one of the given
// size: each new pixel is the bilinear mean of the four pixels around the
// point toSource takes its centre to, and points off the picture are white
// paper. At a scale of 1/2 that is the mean of each 2 x 2 square. Stepping
// in 16.16 fixed point keeps this a small part of a pass.
QImage resampled(const QImage& grey, const QTransform& toSource, QSize size) {
    constexpr int kBits = 16;
    constexpr qint64 kOne = qint64(1) << kBits;
    const auto fixed = [](double v) { return static_cast<qint64>(std::llround(v * kOne)); };
    const qint64 width = grey.width(), height = grey.height(), stride = grey.bytesPerLine();
    const uchar* bits = grey.constBits();
    const auto pixel = [&](qint64 x, qint64 y) -> int {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return 255;
        return bits[y * stride + x];
    };
    QImage out(size, QImage::Format_Grayscale8);
    const qint64 stepX = fixed(toSource.m11()), stepY = fixed(toSource.m12());
    for (int row = 0; row < size.height(); ++row) {
        // Pixel centres at half-way points; pixel i of the picture covers
        // [i, i + 1), so its centre is i + 0.5.
        const QPointF first = toSource.map(QPointF(0.5, row + 0.5)) - QPointF(0.5, 0.5);
        qint64 x = fixed(first.x()), y = fixed(first.y());
        uchar* to = out.scanLine(row);
        for (int column = 0; column < size.width(); ++column, x += stepX, y += stepY) {
            const qint64 left = x >> kBits, top = y >> kBits;
            const int fx = static_cast<int>(x & (kOne - 1)) >> 8,
                      fy = static_cast<int>(y & (kOne - 1)) >> 8; // 0..255
            int topLeft, topRight, bottomLeft, bottomRight;
            if (left >= 0 && top >= 0 && left + 1 < width && top + 1 < height) {
                const uchar* at = bits + top * stride + left;
                topLeft = at[0], topRight = at[1], bottomLeft = at[stride],
                bottomRight = at[stride + 1];
            } else {
                topLeft = pixel(left, top), topRight = pixel(left + 1, top),
                bottomLeft = pixel(left, top + 1), bottomRight = pixel(left + 1, top + 1);
            }
            const int upper = topLeft * (256 - fx) + topRight * fx;
            const int lower = bottomLeft * (256 - fx) + bottomRight * fx;
            to[column] = static_cast<uchar>((upper * (256 - fy) + lower * fy + (1 << 15)) >> 16);
        }
    }
    return out;
}

// A pass after the first reads one picture, without shrunk steps: the
// scales it tries are steps of their own.
std::vector<TScannedSymbol> readTransformed(const QImage& grey, const TPass& pass) {
    double scaleX = pass.ScaleX, scaleY = pass.ScaleY;
    if (std::max(grey.width() * scaleX, grey.height() * scaleY) > kMaxEnlargedSide &&
        std::max(scaleX, scaleY) > 1)
        return {};
    if (scaleX == 1 && scaleY == 1 && pass.Angle == 0)
        return readOnce(grey, pass.Binariser, QTransform(), false);
    const int side = std::max(grey.width(), grey.height());
    if (pass.Angle != 0 && side * scaleX > kMaxTurnedSide)
        scaleX = scaleY = static_cast<double>(kMaxTurnedSide) / side;
    const QTransform transform = QTransform().scale(scaleX, scaleY).rotate(pass.Angle);
    // Placed so that the whole turned picture lies at positive coordinates.
    const QTransform toOriginal =
        QImage::trueMatrix(transform, grey.width(), grey.height()).inverted();
    const QSize size = transform.mapRect(grey.rect()).size();
    return readOnce(resampled(grey, toOriginal, size), pass.Binariser, toOriginal, false);
}

// The QR Codes and Data Matrix symbols of the picture, looked for on the
// steps of the first pass, upright: their readers find them in any
// orientation.
void addMatrixSymbols(const std::vector<TLayer>& layers, std::vector<TScannedSymbol>& symbols) {
    std::vector<QRectF> linearBars;
    for (const TScannedSymbol& symbol : symbols)
        linearBars.emplace_back(QPointF(symbol.BarsLeft, symbol.BarsTop),
                                QPointF(symbol.BarsRight, symbol.BarsBottom));
    for (const TMatrixReading& reading : readMatrixSymbols(layers, linearBars)) {
        TScannedSymbol symbol;
        symbol.Matrix = reading.Qr ? TMatrixFormat::QrCode : TMatrixFormat::DataMatrix;
        symbol.Text = reading.Text;
        symbol.Gs1 = reading.Gs1;
        symbol.X = static_cast<int>(std::lround(reading.Box.center().x()));
        symbol.Y = static_cast<int>(std::lround(reading.Box.center().y()));
        symbol.BarsLeft = reading.Box.left(), symbol.BarsTop = reading.Box.top();
        symbol.BarsRight = reading.Box.right(), symbol.BarsBottom = reading.Box.bottom();
        symbols.push_back(std::move(symbol));
    }
}

} // namespace

std::vector<TScannedSymbol> readSymbols(const QImage& grey, std::chrono::milliseconds retryTime,
                                        const TKeepGoingFn& keepGoing) {
    // The first pass's steps, the linear symbols it read painted white,
    // serve the QR Codes and Data Matrix symbols too.
    std::vector<TLayer> layers;
    std::vector<std::vector<TScannedSymbol>> passes{
        readOnce(grey, TBinariser::LocalAverage, QTransform(), true, &layers)};

    const auto start = std::chrono::steady_clock::now();
    const auto mayRetry = [&] {
        return std::chrono::steady_clock::now() - start < retryTime && (!keepGoing || keepGoing());
    };
    std::size_t retry = 0;
    // Nothing read: the passes after the first, until one reads something.
    for (; retry < kRetryPasses.size() && passes.front().empty() && mayRetry(); ++retry)
        passes.front() = readTransformed(grey, kRetryPasses[retry]);
    std::vector<TScannedSymbol> symbols = mergeByPlace(passes);
    // A place read as two numbers: the passes left read the picture too,
    // and the number more of them read is kept.
    if (anyUncertain(symbols)) {
        for (; retry < kRetryPasses.size() && mayRetry(); ++retry)
            passes.push_back(readTransformed(grey, kRetryPasses[retry]));
        symbols = mergeByPlace(passes);
    }
    addMatrixSymbols(layers, symbols);
    // Reading order: top to bottom, and left to right in a row of labels.
    std::sort(symbols.begin(), symbols.end(), [](const TScannedSymbol& a, const TScannedSymbol& b) {
        return a.Y != b.Y ? a.Y < b.Y : a.X < b.X;
    });
    return symbols;
}

} // namespace scan
