#pragma once

#include <QByteArray>
#include <QSizeF>

#include <optional>

namespace scan {

// The printed size of an SVG in points, from its root element: width and
// height in mm, cm, in, pt or pc, or one of them so given and the other
// from the viewBox's proportions. None where the drawing gives no physical
// size (pixels, user units, percentages) or it is not an SVG.
std::optional<QSizeF> svgPointSize(const QByteArray& svg);

} // namespace scan
