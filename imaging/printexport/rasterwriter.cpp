#include "imaging/printexport/printexport.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <tuple>

using printlayout::TPathStep;
using printlayout::TPrintLayout;

namespace {

// The glyph outlines of the layout as one painter path, scaled from
// millimetres by the given factor.
QPainterPath glyphPath(const TPrintLayout& layout, double scale) {
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    std::vector<TPathStep> steps;
    for (const auto& glyph : layout.Glyphs)
        printlayout::appendGlyphOutline(glyph, steps);
    for (const TPathStep& s : steps) {
        switch (s.Kind) {
        case TPathStep::MoveTo:
            path.moveTo(s.X3 * scale, s.Y3 * scale);
            break;
        case TPathStep::LineTo:
            path.lineTo(s.X3 * scale, s.Y3 * scale);
            break;
        case TPathStep::CubicTo:
            path.cubicTo(s.X1 * scale, s.Y1 * scale, s.X2 * scale, s.Y2 * scale, s.X3 * scale,
                         s.Y3 * scale);
            break;
        case TPathStep::Close:
            path.closeSubpath();
            break;
        }
    }
    return path;
}

int dotsPerMetre(double dpi) {
    return static_cast<int>(std::lround(dpi / 0.0254));
}

} // namespace

namespace {

// A glyph drawn once at a resolution and height: its grey mask and where the
// mask's top-left pixel lies from the glyph's origin (cell centre on the
// baseline), in whole pixels.
struct TGlyphMask {
    QImage Mask; // Format_Grayscale8, dark below 128
    int Left = 0, Top = 0;
};

// Glyph masks by character, resolution and height, so a batch of pictures
// paints each digit shape once. Glyph origins are rounded to whole pixels,
// a shift of at most half a pixel.
const TGlyphMask& glyphMask(char c, int dpi, double height) {
    static std::mutex mutex;
    static std::map<std::tuple<char, int, long>, TGlyphMask> cache;
    const std::lock_guard lock(mutex);
    const auto key = std::make_tuple(c, dpi, std::lround(height * 1e4));
    if (const auto found = cache.find(key); found != cache.end())
        return found->second;
    TPrintLayout one;
    one.Glyphs.push_back({c, 0, 0, height});
    const double scale = dpi / printlayout::kMmPerInch;
    const QPainterPath path = glyphPath(one, scale);
    const QRect box = path.boundingRect().toAlignedRect().adjusted(-1, -1, 1, 1);
    TGlyphMask& mask = cache[key];
    mask.Left = box.left();
    mask.Top = box.top();
    mask.Mask = QImage(box.size(), QImage::Format_Grayscale8);
    mask.Mask.fill(255);
    QPainter painter(&mask.Mask);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(-box.left(), -box.top());
    painter.fillPath(path, Qt::black);
    return mask;
}

void setBits(uchar* line, int x0, int x1) {
    for (int x = x0; x < x1; ++x)
        line[x >> 3] |= static_cast<uchar>(0x80 >> (x & 7));
}

struct TPixelBar {
    int X0, X1, Y0, Y1;
};

// Bars straight into the 1-bit rows: each band of rows between bar ends is
// composed once and copied to its other rows.
void paintBars(QImage& mono, const std::vector<TPixelBar>& bars) {
    std::vector<int> edges = {0, mono.height()};
    for (const TPixelBar& bar : bars)
        edges.insert(edges.end(), {bar.Y0, bar.Y1});
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    const auto bytes = static_cast<std::size_t>(mono.bytesPerLine());
    uchar* const rows = mono.bits();
    for (std::size_t band = 0; band + 1 < edges.size(); ++band) {
        const int y0 = edges[band], y1 = edges[band + 1];
        uchar* first = rows + static_cast<std::size_t>(y0) * bytes;
        for (const TPixelBar& bar : bars)
            if (bar.Y0 <= y0 && y0 < bar.Y1)
                setBits(first, bar.X0, bar.X1);
        for (int y = y0 + 1; y < y1; ++y)
            std::memcpy(rows + static_cast<std::size_t>(y) * bytes, first, bytes);
    }
}

// The mask's dark pixels set in the 1-bit rows, clipped to the picture. The
// sizes and the clipped span are worked out once, not per pixel: QImage's
// accessors are calls into Qt.
void paintGlyph(QImage& mono, const TGlyphMask& mask, int originX, int originY) {
    const int maskWidth = mask.Mask.width(), maskHeight = mask.Mask.height();
    const int left = originX + mask.Left, top = originY + mask.Top;
    const int firstX = std::max(0, -left), endX = std::min(maskWidth, mono.width() - left);
    const int firstY = std::max(0, -top), endY = std::min(maskHeight, mono.height() - top);
    const auto inStride = static_cast<std::size_t>(mask.Mask.bytesPerLine());
    const auto outStride = static_cast<std::size_t>(mono.bytesPerLine());
    const uchar* const inRows = mask.Mask.constBits();
    uchar* const outRows = mono.bits();
    for (int my = firstY; my < endY; ++my) {
        const uchar* in = inRows + static_cast<std::size_t>(my) * inStride;
        uchar* out = outRows + static_cast<std::size_t>(top + my) * outStride;
        for (int mx = firstX; mx < endX; ++mx)
            if (in[mx] < 128) {
                const int x = left + mx;
                out[x >> 3] |= static_cast<uchar>(0x80 >> (x & 7));
            }
    }
}

} // namespace

QImage renderRaster(const TPrintLayout& layout) {
    if (!layout.Valid || layout.Dpi <= 0 || layout.PixelWidth <= 0 || layout.PixelHeight <= 0)
        return {};
    const double scale = layout.Dpi / printlayout::kMmPerInch;
    const auto px = [&](double mm) { return static_cast<int>(std::lround(mm * scale)); };
    // White 0, black 1.
    QImage mono(layout.PixelWidth, layout.PixelHeight, QImage::Format_Mono);
    mono.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    mono.fill(0);
    std::vector<TPixelBar> bars;
    bars.reserve(layout.Bars.size());
    for (const auto& bar : layout.Bars)
        bars.push_back({std::max(0, px(bar.X)), std::min(mono.width(), px(bar.X + bar.Width)),
                        std::max(0, px(bar.Y)), std::min(mono.height(), px(bar.Y + bar.Height))});
    paintBars(mono, bars);
    for (const auto& glyph : layout.Glyphs)
        paintGlyph(mono, glyphMask(glyph.Char, layout.Dpi, glyph.Height), px(glyph.CentreX),
                   px(glyph.Baseline));
    mono.setDotsPerMeterX(dotsPerMetre(layout.Dpi));
    mono.setDotsPerMeterY(dotsPerMetre(layout.Dpi));
    return mono;
}

QImage renderImage(const TPrintLayout& layout, double dpi) {
    if (!layout.Valid || dpi <= 0)
        return {};
    const double scale = dpi / printlayout::kMmPerInch;
    const int width = std::max(1, static_cast<int>(std::ceil(layout.PageWidth * scale)));
    const int height = std::max(1, static_cast<int>(std::ceil(layout.PageHeight * scale)));
    QImage image(width, height, QImage::Format_Grayscale8);
    image.fill(255);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const auto& bar : layout.Bars)
        painter.fillRect(
            QRectF(bar.X * scale, bar.Y * scale, bar.Width * scale, bar.Height * scale), Qt::black);
    painter.fillPath(glyphPath(layout, scale), Qt::black);
    painter.end();
    image.setDotsPerMeterX(dotsPerMetre(dpi));
    image.setDotsPerMeterY(dotsPerMetre(dpi));
    return image;
}
