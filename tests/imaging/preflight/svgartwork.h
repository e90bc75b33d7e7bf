// The test artwork (artwork.h) written as an SVG by QSvgGenerator: the same
// drawing as the PDF, sized in millimetres. Apart, so that only the tests
// that write SVG artwork link Qt SVG.
#pragma once

#include "tests/imaging/preflight/artwork.h"

#include <QSvgGenerator>

namespace artwork {

// Writes the artwork as an SVG sized in millimetres.
inline bool writeSvg(const TArtwork& art, const QString& path) {
    const printlayout::TPrintLayout layout = layoutOf(art);
    if (!layout.Valid)
        return false;
    const QSizeF page = pageOf(art, layout).size();
    QSvgGenerator generator;
    generator.setFileName(path);
    generator.setResolution(kArtworkDpi);
    const QSize pixels = (page * (kArtworkDpi / 25.4)).toSize();
    generator.setSize(pixels);
    generator.setViewBox(QRect(QPoint(0, 0), pixels));
    QPainter painter(&generator);
    painter.scale(kArtworkDpi / 25.4, kArtworkDpi / 25.4);
    draw(art, layout, painter);
    return painter.end();
}

} // namespace artwork
