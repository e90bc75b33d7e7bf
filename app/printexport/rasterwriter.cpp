#include "app/printexport/printexport.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <cstring>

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

QImage renderRaster(const TPrintLayout& layout) {
    if (!layout.Valid || layout.Dpi <= 0 || layout.PixelWidth <= 0 || layout.PixelHeight <= 0)
        return {};
    const int width = layout.PixelWidth;
    const int height = layout.PixelHeight;
    const double scale = layout.Dpi / printlayout::kMmPerInch;
    QImage grey(width, height, QImage::Format_Grayscale8);
    grey.fill(255);
    // Bars lie on whole pixels: fill their rows directly.
    for (const auto& bar : layout.Bars) {
        const int x0 = std::max(0, static_cast<int>(std::lround(bar.X * scale)));
        const int x1 = std::min(width, static_cast<int>(std::lround((bar.X + bar.Width) * scale)));
        const int y0 = std::max(0, static_cast<int>(std::lround(bar.Y * scale)));
        const int y1 =
            std::min(height, static_cast<int>(std::lround((bar.Y + bar.Height) * scale)));
        for (int y = y0; y < y1 && x0 < x1; ++y)
            std::memset(grey.scanLine(y) + x0, 0, static_cast<std::size_t>(x1 - x0));
    }
    if (!layout.Glyphs.empty()) {
        QPainter painter(&grey);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillPath(glyphPath(layout, scale), Qt::black);
    }

    // Pixels darker than mid-grey are black; bit 1 is black.
    QImage mono(width, height, QImage::Format_Mono);
    mono.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    for (int y = 0; y < height; ++y) {
        const uchar* in = grey.constScanLine(y);
        uchar* out = mono.scanLine(y);
        std::memset(out, 0, static_cast<std::size_t>(mono.bytesPerLine()));
        for (int x = 0; x < width; ++x)
            if (in[x] < 128)
                out[x >> 3] |= static_cast<uchar>(0x80 >> (x & 7));
    }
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
