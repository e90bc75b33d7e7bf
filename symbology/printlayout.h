// Geometry of a symbol printed at GS1 sizes: every bar, the quiet zones, the
// human-readable digits and the page, in millimetres. Plain data for the
// export writers (vector and raster) and the window's true-size preview.
#pragma once

#include "symbology/addon.h"
#include "symbology/types.h"

#include <string>
#include <vector>

namespace printlayout {

inline constexpr double kMmPerInch = 25.4;
// The nominal X-dimension (module width) at 100 % magnification, and the
// range of magnifications the symbology allows.
inline constexpr double kNominalX = 0.330;
inline constexpr double kMinMagnification = 80.0;
inline constexpr double kMaxMagnification = 200.0;
// GS1's range of the X-dimension for these symbologies (80 % to 200 %).
inline constexpr double kMinX = 0.264;
inline constexpr double kMaxX = 0.660;
// Bar heights at 100 %: EAN-13, UPC-A and UPC-E; EAN-8.
inline constexpr double kNominalBarHeight = 22.85;
inline constexpr double kNominalBarHeightEan8 = 18.23;
// Modules between the main symbol and an EAN-2/EAN-5 add-on, and the light
// margin right of the add-on.
inline constexpr int kAddOnGap = addon::kGapModules;
inline constexpr int kAddOnQuietZone = addon::kRightQuietModules;

// The choices of an export.
struct TPrintOptions {
    double Magnification = 100.0;       // percent of kNominalX, kept within 80 to 200
    double BarWidthReduction = 0.0;     // mm taken off every bar, half on each side
    int Dpi = 0;                        // 0: exact millimetres (vector); else raster
    bool LightMarginIndicators = false; // "<" and ">" in the quiet zones
    bool Digits = true;                 // human-readable digits under the bars
    // Raster: the module width is a whole number of pixels within kMinX to
    // kMaxX (the nearest to the request); off, it may leave that range.
    bool XInGs1Range = true;
};

// What is printed: a checked number of full length and an optional add-on.
struct TPrintSymbol {
    TBarcodeType Type = btEAN13;
    std::string Number;       // the checked number, digits only
    std::string AddOn;        // empty, or the 2 or 5 digits of the add-on
    std::string AddOnModules; // the add-on's modules as '0'/'1', no gap
};

// A rectangle in mm, x to the right and y downwards from the page's top-left.
struct TRectMm {
    double X = 0, Y = 0, Width = 0, Height = 0;
};

// One character of text: its cell is centred on CentreX, it stands on
// Baseline, and a digit's ink is Height high. Char is a digit, '<' or '>'.
struct TGlyphPlace {
    char Char = '0';
    double CentreX = 0, Baseline = 0, Height = 0;
};

struct TPrintLayout {
    bool Valid = false;    // false: the number cannot be encoded
    double PageWidth = 0;  // mm, quiet zones included
    double PageHeight = 0; // mm, from the top of the bars to the digits' foot
    int Dpi = 0;           // 0 for vector output
    int PixelWidth = 0;    // raster page in device pixels (Dpi > 0)
    int PixelHeight = 0;
    double RequestedX = 0;        // mm, from the magnification
    double X = 0;                 // mm, the module width printed
    bool XAdjusted = false;       // raster: X differs from RequestedX
    bool NoWholePixelX = false;   // raster: no whole-pixel X lies in GS1's range (not Valid)
    double BarWidthReduction = 0; // mm actually taken off each bar
    double BarHeight = 0;         // mm, normal bars of the main symbol
    double LongBarHeight = 0;     // mm, guard bars (and UPC-A's outer digits)
    double LeftQuietZone = 0;     // mm left of the first bar of the main symbol
    double RightQuietZone = 0;    // mm right of the last bar (of the add-on, if any)
    double SymbolLeft = 0;        // mm, left edge of the main symbol's first module
    int Modules = 0;              // main symbol modules (95, 67 or 51)
    std::vector<TRectMm> Bars;    // dark bars after bar width reduction
    std::vector<TGlyphPlace> Glyphs;
};

// The layout of a symbol. A raster layout (Dpi > 0) puts every module edge and
// every bar end on a whole device pixel: the module width is the whole number
// of pixels nearest to the request within GS1's range of X (or, with
// XInGs1Range off, the nearest at all, at least one), and the bar heights,
// digits and gaps follow the X printed, as at the magnification it makes;
// heights are whole pixel rows. Where the resolution allows no whole-pixel X
// in the range, the layout is not Valid and NoWholePixelX is set.
TPrintLayout computePrintLayout(const TPrintSymbol& symbol, const TPrintOptions& options);

// The module width in mm that a raster at dpi prints for the requested X:
// the whole number of pixels nearest to it within kMinX to kMaxX (ties take
// the larger); 0 when no whole number of pixels lies in that range.
double wholePixelX(double requested, int dpi);

// The resolutions nearest to dpi, below and above it, at which a whole-pixel
// X lies in GS1's range, within 1 to maxDpi; 0 where there is none on that
// side.
struct TNearResolutions {
    int Below = 0;
    int Above = 0;
};
TNearResolutions resolutionsWithX(int dpi, int maxDpi);

// The magnification in percent that X mm prints at, to a tenth of a percent.
double printedMagnification(double x);

// Where the whole-pixel X at dpi misses the requested one by more than a
// percentage point of magnification: the resolution nearest to dpi, within
// minDpi to maxDpi, whose whole-pixel X lies within that point of it
// (the lower of two equally near); 0 when dpi's X does, or none does.
int closerResolution(double requested, int dpi, int minDpi, int maxDpi);

// One step of a glyph outline in page millimetres (y downwards): MoveTo and
// LineTo use the end point (X3, Y3), CubicTo all three points, Close none.
struct TPathStep {
    enum TKind { MoveTo, LineTo, CubicTo, Close } Kind;
    double X1 = 0, Y1 = 0, X2 = 0, Y2 = 0, X3 = 0, Y3 = 0;
};
// Where a placed character's outline in font units (ocrb::Glyphs, y upwards)
// lands on the page: the point (u, v) is at (Left + u * Scale, Baseline -
// v * Scale) millimetres. Writers that define each glyph once use this.
struct TGlyphTransform {
    double Left = 0, Baseline = 0, Scale = 0;
};
TGlyphTransform glyphTransform(const TGlyphPlace& glyph);

// The OCR-B outline of a placed character, filled with the non-zero rule.
std::vector<TPathStep> glyphOutline(const TGlyphPlace& glyph);
// Appends the outline to out instead of returning a new vector.
void appendGlyphOutline(const TGlyphPlace& glyph, std::vector<TPathStep>& out);

} // namespace printlayout
