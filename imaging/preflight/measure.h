// Measuring one symbol in a colour picture of artwork or a scan: its
// X-dimension, bar height, quiet zones, bar gain and the scan reflectance
// profile along ten scan lines. Pure functions of the picture, testable
// without files.
#pragma once

#include "imaging/preflight/figures.h"
#include "symbology/types.h"

#include <QImage>
#include <QPointF>
#include <QRectF>

#include <string>

namespace preflight {

// A picture holding one symbol with room around it.
struct TSymbolArea {
    QImage Image;        // any format; transparent parts count as paper
    double Dpi = 0;      // pixels per inch of Image
    QRectF Bars;         // where the reader found the bars, in Image's pixels
    QPointF OriginMm;    // where Image's top left corner lies on the page, in mm
    bool Vector = false; // Image was rendered from vector artwork
    std::string AddOn;   // the digits of the add-on read beside the symbol, empty when none
};

// Measures the symbol of type showing number (as read, full length) in the
// area, turned by any angle, and its add-on: the one the area names, or one
// read here beside the symbol (a reader may pass over an add-on too near or
// too far, or with a mark after it), and judges the figures (judge()). A
// symbol whose bars do not show the number's pattern on any line comes back
// with Measured false. addOnBeyond, where given, tells whether the guard
// of an add-on that the area did not name stood beside the symbol: the
// area, without room for an add-on, may end inside it.
TFigures measureSymbol(const TSymbolArea& area, TBarcodeType type, const std::string& number,
                       bool* addOnBeyond = nullptr);

// The direction across the bars in box, in degrees clockwise from the
// picture's rows, from 0 up to 180: 0 for bars standing upright (or upside
// down), 90 for a symbol turned by a quarter turn. The mean direction of
// the luminance's gradient (its structure tensor), which the bars' edges
// dominate.
double barsAngle(const QImage& image, const QRectF& box);

// The quiet zones GS1 asks for, in modules: 11/7 (EAN-13), 9/9 (UPC-A),
// 7/7 (EAN-8), 9/7 (UPC-E).
int requiredQuietLeft(TBarcodeType type);
int requiredQuietRight(TBarcodeType type);

// Scan lines measured across the bar height.
inline constexpr int kScanLines = 10;

} // namespace preflight
