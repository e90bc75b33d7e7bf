/*
 * Turns a checked number and the export choices into bar rectangles, character positions and a
 * page size, and turns placed characters into outline paths. computePrintLayout settles the module
 * width first, because bar heights, quiet zones, digits and the page all follow from it. Vector
 * and raster output share one path: TGrid rounds lengths to whole pixels for raster and passes
 * them through unchanged for vector. Digit sizes rest on the ink of "0" from digitInk, which the
 * baselines and glyphTransform both use, so a change to that measure must reach both.
 */
#include "symbology/printlayout.h"

#include "symbology/ocrbglyphs.h"
#include "symbology/upcean.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace ocrb {

// A linear search in table order. The result points into kGlyphs itself, so nobody frees it, and a
// caller with an arbitrary character has to test it for nullptr before reading Ops.
const TGlyph* glyphFor(char c) {
    for (const TGlyph& glyph : kGlyphs)
        if (glyph.Char == c)
            return &glyph;
    return nullptr;
}

} // namespace ocrb

namespace printlayout {

namespace {

// GS1 proportions, in X-dimensions of the nominal symbol (0.330 mm): guard
// bars reach 5 X below the others; the digits stand 1 X under the normal
// bars and are 2.75 mm high, so the nominal EAN-13 symbol is 25.93 mm high.
constexpr double kGuardExtension = 5.0 * kNominalX;
constexpr double kDigitGap = 1.0 * kNominalX;
constexpr double kDigitHeight = 2.75;
// UPC-A's and UPC-E's outer digits, and the add-on's light-margin indicator.
constexpr double kSmallDigitRatio = 0.75;
// Centre of a digit outside the guards, in modules from the symbol's edge.
constexpr double kOuterDigitOffset = 4.0;

struct TQuietZones {
    int Left;
    int Right;
};

// The widths are in modules; computePrintLayout multiplies them by the printed X. The default also
// takes a type outside the four without any sign of it.
TQuietZones quietZones(TBarcodeType type) {
    switch (type) {
    case btEAN13:
        return {11, 7};
    case btUPCA:
        return {9, 9};
    case btEAN8:
        return {7, 7};
    default: // btUPCE
        return {9, 7};
    }
}

// The ink of a digit above the baseline and below it (the round digits'
// overshoot), in font units, read from the outline of "0".
struct TDigitInk {
    double Top = 0;
    double Bottom = 0;
};

// Walks the outline of "0" once, on the first call, and keeps the result. The table must hold "0",
// because the pointer is used without a test.
TDigitInk digitInk() {
    static const TDigitInk kInk = [] {
        TDigitInk found;
        const ocrb::TGlyph* zero = ocrb::glyphFor('0');
        for (std::size_t i = 0; i < zero->Size;) {
            const int op = zero->Ops[i++];
            // The count has to match the layout described at TOp: a wrong one would make the walk
            // read a coordinate as the next operation.
            const int points = op == ocrb::CubicTo ? 3 : (op == ocrb::Close ? 0 : 1);
            for (int p = 0; p < points; ++p, i += 2) {
                // The control points of curves count too, so the result bounds the outline and
                // need not touch it. Bottom starts at 0 and can only go down, so it is never
                // positive.
                found.Top = std::max<double>(found.Top, zero->Ops[i + 1]);
                found.Bottom = std::min<double>(found.Bottom, zero->Ops[i + 1]);
            }
        }
        return found;
    }();
    return kInk;
}

// Converts lengths to what the output can show: exact millimetres for vector
// output, whole device pixels for raster output.
class TGrid {
  public:
    explicit TGrid(int dpi) : dpi_(dpi) {}
    bool raster() const { return dpi_ > 0; }
    // Has a meaning only when raster() is true; with dpi_ at 0 it divides by zero.
    double pixel() const { return kMmPerInch / dpi_; }
    long pixels(double mm) const { return std::lround(mm / pixel()); }
    // At 300 dpi, 22.85 mm is 269.88 pixels, which becomes 270 pixels or 22.86 mm.
    double snap(double mm) const { return raster() ? pixels(mm) * pixel() : mm; }

  private:
    int dpi_;
};

// Adds the dark runs of a module string as bars; a run ends where the
// colour or the height changes.
void addBars(TPrintLayout& layout, const std::string& dark, const std::string& tall, double left,
             double top, double normalBottom, double longBottom, double reduction,
             const TGrid& grid) {
    const double x = layout.X;
    // For raster the left share is rounded down to a whole pixel, so that both edges stay on the
    // grid: of a reduction of 3 pixels, 1 comes off the left and 2 off the right.
    const double shift =
        grid.raster() ? std::floor(grid.pixels(reduction) / 2.0) * grid.pixel() : reduction / 2.0;
    for (std::size_t i = 0; i < dark.size();) {
        if (dark[i] != '1') {
            ++i;
            continue;
        }
        std::size_t end = i + 1;
        // Needs tall to be as long as dark, since both are read with the same index.
        while (end < dark.size() && dark[end] == '1' && tall[end] == tall[i])
            ++end;
        const double bottom = tall[i] == '1' ? longBottom : normalBottom;
        // The left edge is worked out from the module index each time, not added up, so rounding
        // errors do not grow along the symbol. With X at 4 pixels and a reduction of 1, a run of
        // two modules gives a bar of 7 pixels.
        layout.Bars.push_back({left + static_cast<double>(i) * x + shift, top,
                               static_cast<double>(end - i) * x - reduction, bottom - top});
        i = end;
    }
}

void place(TPrintLayout& layout, char c, double centreX, double baseline, double height) {
    layout.Glyphs.push_back({c, centreX, baseline, height});
}

// Centres of the human-readable digits of the main symbol, in modules from
// its first module; a negative entry lies in the left quiet zone. Small
// digits are UPC-A's and UPC-E's first and last.
struct TDigitSpot {
    double Centre;
    bool Small;
};

std::vector<TDigitSpot> digitSpots(TBarcodeType type, int modules) {
    std::vector<TDigitSpot> spots;
    // A digit is 7 modules wide, so its centre lies 3.5 modules after its first one.
    const auto run = [&](double firstModule, int count) {
        for (int k = 0; k < count; ++k)
            spots.push_back({firstModule + 7.0 * k + 3.5, false});
    };
    switch (type) {
    case btEAN13:
        // The order of the spots is the order of the digits in the number, as computePrintLayout
        // pairs them by index. For EAN-13 the six left digits follow the 3 guard modules, and the
        // right ones start at 3 + 42 + 5 = 50.
        spots.push_back({-kOuterDigitOffset, false});
        run(3, 6);
        run(50, 6);
        break;
    case btUPCA:
        spots.push_back({-kOuterDigitOffset, true});
        // Starts at 10, not 3, because the first digit's own modules, 3 to 9, have their character
        // out in the quiet zone. The last digit is treated likewise on the right.
        run(10, 5);
        run(50, 5);
        spots.push_back({modules + kOuterDigitOffset, true});
        break;
    case btEAN8:
        run(3, 4);
        // Four digits of 7 modules after the 3 of the guard end at 31, and the centre guard takes
        // 5 more.
        run(36, 4);
        break;
    default: // btUPCE
        spots.push_back({-kOuterDigitOffset, true});
        run(3, 6);
        spots.push_back({modules + kOuterDigitOffset, true});
        break;
    }
    return spots;
}

bool validAddOn(const TPrintSymbol& symbol) {
    const std::size_t n = symbol.AddOn.size();
    // The module count is 4 for the start, 7 for each digit and 2 between neighbours: 4 + 18 - 2 =
    // 20 for two digits and 4 + 45 - 2 = 47 for five. The length is checked first because the page
    // width and the digit positions depend on it.
    return (n == 2 || n == 5) && symbol.AddOnModules.size() == 4 + 9 * n - 2 &&
           std::all_of(symbol.AddOn.begin(), symbol.AddOn.end(),
                       [](char c) { return c >= '0' && c <= '9'; }) &&
           symbol.AddOnModules.find_first_not_of("01") == std::string::npos;
}

} // namespace

double wholePixelX(double requested, int dpi) {
    if (dpi <= 0)
        return 0;
    const double pixel = kMmPerInch / dpi;
    constexpr double kSlack = 1e-9; // a bound met exactly counts as inside
    // Without the slack, a rounding error in the division could drop a bound that fits exactly: at
    // 1270 dpi a pixel is 0.02 mm and kMaxX is just 33 of them.
    const long first = static_cast<long>(std::ceil((kMinX - kSlack) / pixel));
    const long last = static_cast<long>(std::floor((kMaxX + kSlack) / pixel));
    // Happens at coarse resolutions: at 38 dpi a single pixel is 0.668 mm, already wider than
    // kMaxX, while at 39 dpi one pixel fits.
    if (first > last || last < 1)
        return 0;
    // At 300 dpi the range holds 4 to 7 pixels; a request of 0.330 mm is 3.9 pixels and gives 4,
    // or 0.3387 mm.
    const long nearest = std::clamp(std::lround(requested / pixel), std::max(first, 1L), last);
    // lround takes halves away from zero: the larger of two equally near.
    return static_cast<double>(nearest) * pixel;
}

TNearResolutions resolutionsWithX(int dpi, int maxDpi) {
    TNearResolutions near;
    for (int below = dpi - 1; below >= 1 && near.Below == 0; --below)
        if (wholePixelX(kNominalX, below) > 0)
            near.Below = below;
    for (int above = dpi + 1; above <= maxDpi && near.Above == 0; ++above)
        if (wholePixelX(kNominalX, above) > 0)
            near.Above = above;
    return near;
}

// Rounds in tenths of a percent before scaling back: 0.3387 mm is 1026.3 tenths, so the result is
// 102.6.
double printedMagnification(double x) {
    return std::round(x / kNominalX * 1000.0) / 10.0;
}

int closerResolution(double requested, int dpi, int minDpi, int maxDpi) {
    const double tolerance = kNominalX / 100.0 + 1e-9; // one percentage point
    // A resolution without a whole-pixel X gives 0 and must not count as near, hence the test of x
    // before the distance.
    const auto near = [&](int at) {
        const double x = wholePixelX(requested, at);
        return x > 0 && std::abs(x - requested) <= tolerance;
    };
    if (near(dpi))
        return 0;
    // Moves outwards from dpi and tries the lower side first, which settles ties. A side past its
    // limit is skipped while the other goes on. For 0.330 mm at 300 dpi, 305 is the first to fit:
    // 4 pixels there are 0.3331 mm.
    for (int step = 1; dpi - step >= minDpi || dpi + step <= maxDpi; ++step) {
        if (dpi - step >= minDpi && near(dpi - step))
            return dpi - step;
        if (dpi + step <= maxDpi && near(dpi + step))
            return dpi + step;
    }
    return 0;
}

TPrintLayout computePrintLayout(const TPrintSymbol& symbol, const TPrintOptions& options) {
    TPrintLayout layout;
    upcean::TModuleSequence sequence;
    const int count = upcean::encodeModules(symbol.Type, symbol.Number, sequence);
    const bool addOn = !symbol.AddOn.empty();
    // The layout goes back with its defaults, so Valid is false while NoWholePixelX is false too;
    // that tells this case from a resolution that is too coarse.
    if (count == 0 || (addOn && !validAddOn(symbol)))
        return layout;

    const TGrid grid(std::max(options.Dpi, 0));
    layout.Dpi = std::max(options.Dpi, 0);
    layout.Modules = count;
    layout.RequestedX =
        kNominalX * std::clamp(options.Magnification, kMinMagnification, kMaxMagnification) / 100;
    layout.X = layout.RequestedX;
    // With XInGs1Range off, the width is still at least one pixel, since a width of 0 would leave
    // no symbol.
    if (grid.raster())
        layout.X = options.XInGs1Range
                       ? wholePixelX(layout.RequestedX, layout.Dpi)
                       : std::max(1L, grid.pixels(layout.RequestedX)) * grid.pixel();
    // The clamped request is above 0, so only wholePixelX can bring X to 0 here.
    layout.NoWholePixelX = layout.X <= 0;
    if (layout.NoWholePixelX)
        return layout;
    layout.Valid = true;
    // The tolerance keeps plain floating-point noise from being reported as an adjustment.
    layout.XAdjusted = std::abs(layout.X - layout.RequestedX) > 1e-9;
    // Heights follow the X printed: a rounded X is printed as the
    // magnification it makes.
    const double magnification = layout.X / kNominalX;
    // A bar keeps at least half its width (and one pixel).
    layout.BarWidthReduction =
        grid.snap(std::clamp(options.BarWidthReduction, 0.0, layout.X / 2.0));
    // Snapping can round half a module up to the whole of it: with X at one pixel, half a pixel
    // becomes 1 and the bars would vanish. The reduction then drops to 0.
    if (grid.raster() && layout.BarWidthReduction >= layout.X)
        layout.BarWidthReduction = layout.X - grid.pixel();

    const double nominalHeight = symbol.Type == btEAN8 ? kNominalBarHeightEan8 : kNominalBarHeight;
    layout.BarHeight = grid.snap(nominalHeight * magnification);
    // Both parts are snapped on their own, so their sum is again a whole number of pixel rows.
    layout.LongBarHeight = layout.BarHeight + grid.snap(kGuardExtension * magnification);
    const double digitHeight = kDigitHeight * magnification;
    const double digitTop = grid.snap(layout.BarHeight + kDigitGap * magnification);
    // Without digits the page ends at the guard bars, so PageHeight must be known before any
    // baseline is computed from it.
    layout.PageHeight = options.Digits ? grid.snap(digitTop + digitHeight) : layout.LongBarHeight;

    const TQuietZones zones = quietZones(symbol.Type);
    const double x = layout.X;
    layout.LeftQuietZone = zones.Left * x;
    layout.SymbolLeft = layout.LeftQuietZone;
    const double symbolRight = layout.SymbolLeft + count * x;
    const double addOnLeft = symbolRight + kAddOnGap * x;
    // With an add-on, its own light margin closes the page, and the main symbol's right quiet zone
    // is replaced by the gap of kAddOnGap modules. A plain EAN-13 is 11 + 95 + 7 = 113 modules
    // wide, or 37.29 mm at 100 %.
    layout.RightQuietZone = (addOn ? kAddOnQuietZone : zones.Right) * x;
    layout.PageWidth =
        (addOn ? addOnLeft + symbol.AddOnModules.size() * x : symbolRight) + layout.RightQuietZone;

    // The sequence is rewritten as '0'/'1' strings, the form the add-on's modules already have, so
    // that addBars can serve both.
    std::string dark(static_cast<std::size_t>(count), '0');
    std::string tall(static_cast<std::size_t>(count), '0');
    for (int i = 0; i < count; ++i) {
        dark[static_cast<std::size_t>(i)] = sequence[static_cast<std::size_t>(i)].Dark ? '1' : '0';
        tall[static_cast<std::size_t>(i)] = sequence[static_cast<std::size_t>(i)].Long ? '1' : '0';
    }
    addBars(layout, dark, tall, layout.SymbolLeft, 0, layout.BarHeight, layout.LongBarHeight,
            layout.BarWidthReduction, grid);

    // Digits stand on the page's foot; the round digits' overshoot below the
    // baseline stays inside the page.
    const TDigitInk ink = digitInk();
    // Bottom is zero or negative, so this lifts the baseline by the overshoot scaled to the given
    // height; small digits get a smaller lift.
    const auto baselineFor = [&](double height) {
        return layout.PageHeight + ink.Bottom / ink.Top * height;
    };
    if (options.Digits) {
        const std::vector<TDigitSpot> spots = digitSpots(symbol.Type, count);
        // Stops at the shorter of the two, so a number of unexpected length cannot be read past
        // its end.
        for (std::size_t k = 0; k < spots.size() && k < symbol.Number.size(); ++k) {
            const double height = spots[k].Small ? digitHeight * kSmallDigitRatio : digitHeight;
            place(layout, symbol.Number[k], layout.SymbolLeft + spots[k].Centre * x,
                  baselineFor(height), height);
        }
    }
    // The marks do not depend on Digits. EAN-13 gets no "<", as its first digit stands in the left
    // quiet zone, and with an add-on the ">" moves to the right of that add-on.
    if (options.LightMarginIndicators) {
        if (symbol.Type == btEAN8)
            place(layout, '<', layout.SymbolLeft - zones.Left * x / 2, baselineFor(digitHeight),
                  digitHeight);
        if (!addOn && (symbol.Type == btEAN13 || symbol.Type == btEAN8))
            place(layout, '>', symbolRight + zones.Right * x / 2, baselineFor(digitHeight),
                  digitHeight);
    }

    if (addOn) {
        // The add-on's digits stand above its bars, which end level with the
        // main symbol's guard bars.
        const double top = grid.snap(digitHeight + kDigitGap * magnification);
        // The add-on's bars have one height, so no module is marked tall and a run ends only at a
        // light module.
        const std::string addOnTall(symbol.AddOnModules.size(), '0');
        addBars(layout, symbol.AddOnModules, addOnTall, addOnLeft, top, layout.LongBarHeight,
                layout.LongBarHeight, layout.BarWidthReduction, grid);
        // Measured from the top of the page: the overshoot of a round digit ends at digitHeight,
        // and the gap to the bars begins there.
        const double baseline = digitHeight + ink.Bottom / ink.Top * digitHeight;
        // A digit takes 9 modules with its separator, after 4 of start: the second digit is
        // centred at 4 + 9 + 3.5 = 16.5 modules.
        if (options.Digits)
            for (std::size_t k = 0; k < symbol.AddOn.size(); ++k)
                place(layout, symbol.AddOn[k], addOnLeft + (4 + 9.0 * k + 3.5) * x, baseline,
                      digitHeight);
        if (options.LightMarginIndicators) {
            const double small = digitHeight * kSmallDigitRatio;
            place(layout, '>', layout.PageWidth - layout.RightQuietZone / 2,
                  small + ink.Bottom / ink.Top * small, small);
        }
    }

    if (grid.raster()) {
        // The page sizes are already whole pixels up to floating-point error; rounding removes
        // that error, where a bare cast could lose a pixel.
        layout.PixelWidth = static_cast<int>(grid.pixels(layout.PageWidth));
        layout.PixelHeight = static_cast<int>(grid.pixels(layout.PageHeight));
    }
    return layout;
}

// The scale comes from the ink of "0" for any character, so "<" and ">" keep their proportion to
// the digits. For an unknown character the advance counts as 0 and Left is simply the centre.
TGlyphTransform glyphTransform(const TGlyphPlace& glyph) {
    const ocrb::TGlyph* g = ocrb::glyphFor(glyph.Char);
    const double scale = glyph.Height / digitInk().Top;
    return {glyph.CentreX - (g ? g->Advance : 0) * scale / 2, glyph.Baseline, scale};
}

// Adds to what out already holds, so several characters can share one path. A character without a
// glyph adds nothing.
void appendGlyphOutline(const TGlyphPlace& glyph, std::vector<TPathStep>& out) {
    const ocrb::TGlyph* g = ocrb::glyphFor(glyph.Char);
    if (!g)
        return;
    const TGlyphTransform t = glyphTransform(glyph);
    const auto px = [&](std::int16_t v) { return t.Left + v * t.Scale; };
    // Font units run upwards and the page downwards, so y is subtracted from the baseline.
    const auto py = [&](std::int16_t v) { return t.Baseline - v * t.Scale; };
    for (std::size_t i = 0; i < g->Size;) {
        TPathStep step{};
        switch (g->Ops[i++]) {
        case ocrb::MoveTo:
        case ocrb::LineTo:
            // The index has already moved past the operation, hence i - 1. The unused points of
            // the step stay 0.
            step.Kind = g->Ops[i - 1] == ocrb::MoveTo ? TPathStep::MoveTo : TPathStep::LineTo;
            step.X3 = px(g->Ops[i]);
            step.Y3 = py(g->Ops[i + 1]);
            i += 2;
            break;
        case ocrb::CubicTo:
            step.Kind = TPathStep::CubicTo;
            step.X1 = px(g->Ops[i]);
            step.Y1 = py(g->Ops[i + 1]);
            step.X2 = px(g->Ops[i + 2]);
            step.Y2 = py(g->Ops[i + 3]);
            step.X3 = px(g->Ops[i + 4]);
            step.Y3 = py(g->Ops[i + 5]);
            i += 6;
            break;
        // Close has no points, so the index does not move on further.
        default:
            step.Kind = TPathStep::Close;
            break;
        }
        out.push_back(step);
    }
}

std::vector<TPathStep> glyphOutline(const TGlyphPlace& glyph) {
    std::vector<TPathStep> out;
    appendGlyphOutline(glyph, out);
    return out;
}

} // namespace printlayout
