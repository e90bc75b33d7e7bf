/*
 * Works out how large an SVG prints by reading only as far as its root element; the drawing itself
 * is not parsed. The root's width and height are each turned into points, or into nothing where
 * they carry no physical unit. With both known the viewBox is not consulted; with one, the other
 * side follows from the viewBox's proportions.
 */
#include "imaging/scan/svgsize.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

#include <array>
#include <cmath>
#include <utility>

namespace scan {

namespace {

// Points in one of each physical unit an SVG length may carry.
constexpr std::array<std::pair<const char*, double>, 5> kPointsPerUnit{{
    {"pt", 1.0},
    {"pc", 12.0},
    {"in", 72.0},
    {"cm", 72.0 / 2.54},
    {"mm", 72.0 / 25.4},
}};

// A length in points, or none where it has no physical unit.
std::optional<double> physicalLength(QStringView text) {
    // The pattern takes no minus sign and only letters as a unit, so -5mm and 100% do not match at
    // all.
    static const QRegularExpression kLength(
        QStringLiteral(R"(^\s*([+]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?)\s*([a-zA-Z]*)\s*$)"));
    const QRegularExpressionMatch match = kLength.match(text.toString());
    if (!match.hasMatch())
        return std::nullopt;
    const double value = match.captured(1).toDouble();
    const QString unit = match.captured(2).toLower();
    // A bare number, px or em finds no entry and ends as none, as do zero and infinity. 25.4mm
    // gives 25.4 * 72 / 25.4 = 72 points.
    for (const auto& [name, points] : kPointsPerUnit)
        if (unit == QLatin1String(name) && std::isfinite(value) && value > 0)
            return value * points;
    return std::nullopt;
}

// The viewBox's width over its height, or none where it has none.
std::optional<double> viewBoxAspect(QStringView text) {
    const QStringList parts =
        text.toString().split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts);
    if (parts.size() != 4)
        return std::nullopt;
    bool wideOk = false, highOk = false;
    const double wide = parts[2].toDouble(&wideOk);
    const double high = parts[3].toDouble(&highOk);
    // Written as !(x > 0) so that NaN is refused too.
    if (!wideOk || !highOk || !(wide > 0) || !(high > 0) || !std::isfinite(wide / high))
        return std::nullopt;
    return wide / high;
}

} // namespace

std::optional<QSizeF> svgPointSize(const QByteArray& svg) {
    QXmlStreamReader xml(svg);
    while (!xml.atEnd() && xml.readNext() != QXmlStreamReader::StartElement) {
    }
    // Input that ends or breaks before its first element also stops the loop, and is refused here.
    if (xml.tokenType() != QXmlStreamReader::StartElement || xml.name() != QLatin1String("svg"))
        return std::nullopt;
    const QXmlStreamAttributes attributes = xml.attributes();
    const auto width = physicalLength(attributes.value(QLatin1String("width")));
    const auto height = physicalLength(attributes.value(QLatin1String("height")));
    if (width && height)
        return QSizeF(*width, *height);
    const auto aspect = viewBoxAspect(attributes.value(QLatin1String("viewBox")));
    // 100mm wide with a viewBox of 0 0 200 100 has an aspect of 2, so it is 50mm high.
    if (width && aspect)
        return QSizeF(*width, *width / *aspect);
    if (height && aspect)
        return QSizeF(*height * *aspect, *height);
    return std::nullopt;
}

} // namespace scan
