// Print layout: GS1 sizes at every magnification, quiet zones, the bars
// against the module string, whole-pixel raster layouts and the digits.
#include "symbology/addon.h"
#include "symbology/printlayout.h"
#include "symbology/upcean.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using namespace printlayout;

struct TCase {
    TBarcodeType Type;
    const char* Number;
    double Width;  // GS1 symbol width at 100 %, quiet zones included (mm)
    double Height; // GS1 symbol height at 100 %, digits included (mm)
    double BarHeight;
    int LeftZone, RightZone; // modules
};

// GS1 General Specifications, EAN/UPC symbol dimensions at nominal size.
const TCase kCases[] = {
    {btEAN13, "5449000000996", 37.29, 25.93, 22.85, 11, 7},
    {btUPCA, "036000291452", 37.29, 25.93, 22.85, 9, 9},
    {btEAN8, "96385074", 26.73, 21.31, 18.23, 7, 7},
    {btUPCE, "04252614", 22.11, 25.93, 22.85, 9, 7},
};

// The module string as the bars cover it, sampled in the middle of each
// module at the height of the normal bars.
std::string modulesOf(const TPrintLayout& layout) {
    std::string modules(static_cast<std::size_t>(layout.Modules), '0');
    for (int i = 0; i < layout.Modules; ++i) {
        const double x = layout.SymbolLeft + (i + 0.5) * layout.X;
        for (const TRectMm& bar : layout.Bars)
            if (bar.X <= x && x < bar.X + bar.Width && bar.Y <= layout.BarHeight / 2 &&
                layout.BarHeight / 2 < bar.Y + bar.Height)
                modules[static_cast<std::size_t>(i)] = '1';
    }
    return modules;
}

TEST(PrintLayout, GS1SizesAtEveryMagnification) {
    for (const TCase& c : kCases)
        for (const double magnification : {80.0, 100.0, 150.0, 200.0}) {
            SCOPED_TRACE(std::string(c.Number) + " at " + std::to_string(magnification));
            const double m = magnification / 100;
            TPrintOptions options;
            options.Magnification = magnification;
            const TPrintLayout layout = computePrintLayout({c.Type, c.Number, "", ""}, options);
            ASSERT_TRUE(layout.Valid);
            EXPECT_NEAR(layout.X, 0.330 * m, 1e-9);
            EXPECT_FALSE(layout.XAdjusted);
            EXPECT_NEAR(layout.PageWidth, c.Width * m, 0.005);
            EXPECT_NEAR(layout.PageHeight, c.Height * m, 0.005);
            EXPECT_NEAR(layout.BarHeight, c.BarHeight * m, 1e-9);
            EXPECT_NEAR(layout.LongBarHeight, (c.BarHeight + 1.65) * m, 1e-9);
            EXPECT_NEAR(layout.LeftQuietZone, c.LeftZone * layout.X, 1e-9);
            EXPECT_NEAR(layout.RightQuietZone, c.RightZone * layout.X, 1e-9);
            EXPECT_EQ(modulesOf(layout), upcean::moduleString(c.Type, c.Number));
            // Nothing is drawn in the quiet zones but the digits there.
            for (const TRectMm& bar : layout.Bars) {
                EXPECT_GE(bar.X, layout.LeftQuietZone - 1e-9);
                EXPECT_LE(bar.X + bar.Width, layout.PageWidth - layout.RightQuietZone + 1e-9);
            }
        }
}

TEST(PrintLayout, MagnificationOutsideTheRangeIsClamped) {
    TPrintOptions options;
    options.Magnification = 20;
    EXPECT_NEAR(computePrintLayout({btEAN13, "5449000000996", "", ""}, options).X, 0.264, 1e-9);
    options.Magnification = 500;
    EXPECT_NEAR(computePrintLayout({btEAN13, "5449000000996", "", ""}, options).X, 0.660, 1e-9);
}

TEST(PrintLayout, InvalidNumbersGiveNoLayout) {
    for (const TPrintSymbol& symbol : std::initializer_list<TPrintSymbol>{
             {btEAN13, "544900000099", "", ""},
             {btUPCE, "14252614", "", ""},
             {btAutodetect, "5449000000996", "", ""},
             {btEAN13, "5449000000996", "123", "10110"},
         })
        EXPECT_FALSE(computePrintLayout(symbol, {}).Valid) << symbol.Number;
}

// A raster's X is the whole number of pixels nearest to the request within
// GS1's 0.264 to 0.660 mm, never the nearest outside it (80 % rounded to
// 0.254 mm, 200 % at 300 dpi to 0.677 mm); the bar height follows the X
// printed. Checked against every whole-pixel width from 1 to 400 pixels.
TEST(PrintLayout, RasterXIsTheNearestWholePixelWidthInsideGs1sRange) {
    struct TXCase {
        double Magnification;
        int Dpi;
        int Pixels; // the module width printed
    };
    const TXCase table[] = {
        {80, 300, 4},   {80, 600, 7},  {80, 1200, 13}, {200, 300, 7},
        {200, 600, 15}, {100, 300, 4}, {100, 72, 1},   {80, 4800, 50},
    };
    for (const TXCase& c : table) {
        TPrintOptions options;
        options.Magnification = c.Magnification;
        options.Dpi = c.Dpi;
        const TPrintLayout layout = computePrintLayout({btEAN13, "5449000000996", "", ""}, options);
        const double pixel = 25.4 / c.Dpi;
        EXPECT_NEAR(layout.X, c.Pixels * pixel, 1e-9) << c.Magnification << "% " << c.Dpi;
    }
    for (int dpi = 72; dpi <= 4800; dpi += 37)
        for (double magnification = 80; magnification <= 200; magnification += 7.5) {
            const double pixel = 25.4 / dpi, requested = 0.330 * magnification / 100;
            double best = 0;
            for (int n = 1; n <= 400; ++n) {
                const double x = n * pixel;
                if (x >= 0.264 - 1e-9 && x <= 0.660 + 1e-9 &&
                    (best == 0 || std::abs(x - requested) < std::abs(best - requested) - 1e-12))
                    best = x;
            }
            TPrintOptions options;
            options.Magnification = magnification;
            options.Dpi = dpi;
            const TPrintLayout layout =
                computePrintLayout({btEAN13, "5449000000996", "", ""}, options);
            ASSERT_TRUE(layout.Valid);
            EXPECT_NEAR(std::abs(layout.X - requested), std::abs(best - requested), 1e-9)
                << dpi << " dpi " << magnification << " %";
            EXPECT_NEAR(layout.BarHeight, 22.85 * layout.X / 0.330, pixel / 2 + 1e-9)
                << dpi << " dpi " << magnification << " %";
        }
}

// A resolution too coarse for any whole-pixel X in GS1's range refuses the
// layout, and the nearest resolutions that allow one are named.
TEST(PrintLayout, NoWholePixelXRefusesAndNamesResolutionsThatHaveOne) {
    TPrintOptions options;
    options.Dpi = 30; // 0.847 mm pixels
    const TPrintLayout layout = computePrintLayout({btEAN13, "5449000000996", "", ""}, options);
    EXPECT_FALSE(layout.Valid);
    EXPECT_TRUE(layout.NoWholePixelX);
    // 25.4 / 39 = 0.651 mm is the first pixel inside the range.
    const TNearResolutions near = resolutionsWithX(30, 4800);
    EXPECT_EQ(near.Below, 0);
    EXPECT_EQ(near.Above, 39);
    EXPECT_GT(wholePixelX(0.330, 39), 0);
    EXPECT_EQ(wholePixelX(0.330, 38), 0);
    EXPECT_TRUE(computePrintLayout({btEAN13, "5449000000996", "", ""}, {100, 0, 39}).Valid);
}

TEST(PrintLayout, RasterPutsEveryEdgeOnWholePixels) {
    for (const TCase& c : kCases)
        for (const int dpi : {300, 600, 1200})
            for (const double magnification : {80.0, 100.0, 200.0}) {
                SCOPED_TRACE(std::string(c.Number) + " " + std::to_string(dpi));
                TPrintOptions options;
                options.Dpi = dpi;
                options.Magnification = magnification;
                options.BarWidthReduction = 0.03;
                const TPrintLayout layout = computePrintLayout({c.Type, c.Number, "", ""}, options);
                const double pixel = 25.4 / dpi;
                const auto whole = [&](double mm) {
                    return std::abs(mm / pixel - std::round(mm / pixel)) < 1e-6;
                };
                const double requested = 0.330 * magnification / 100;
                EXPECT_GE(layout.X, 0.264 - 1e-9);
                EXPECT_LE(layout.X, 0.660 + 1e-9);
                EXPECT_EQ(layout.XAdjusted, std::abs(layout.X - requested) > 1e-9);
                EXPECT_TRUE(whole(layout.X) && whole(layout.BarWidthReduction));
                EXPECT_EQ(layout.PixelWidth, std::lround(layout.PageWidth / pixel));
                for (const TRectMm& bar : layout.Bars)
                    EXPECT_TRUE(whole(bar.X) && whole(bar.Y) && whole(bar.Width) &&
                                whole(bar.Height));
                EXPECT_EQ(modulesOf(layout), upcean::moduleString(c.Type, c.Number));
            }
}

TEST(PrintLayout, BarWidthReductionNarrowsBarsAboutTheirCentres) {
    TPrintOptions options;
    const TPrintLayout plain = computePrintLayout({btEAN8, "96385074", "", ""}, options);
    options.BarWidthReduction = 0.04;
    const TPrintLayout reduced = computePrintLayout({btEAN8, "96385074", "", ""}, options);
    ASSERT_EQ(plain.Bars.size(), reduced.Bars.size());
    for (std::size_t i = 0; i < plain.Bars.size(); ++i) {
        EXPECT_NEAR(reduced.Bars[i].Width, plain.Bars[i].Width - 0.04, 1e-9);
        EXPECT_NEAR(reduced.Bars[i].X, plain.Bars[i].X + 0.02, 1e-9);
    }
    options.BarWidthReduction = 5; // never more than half a module
    EXPECT_NEAR(computePrintLayout({btEAN8, "96385074", "", ""}, options).BarWidthReduction, 0.165,
                1e-9);
}

// At the largest reduction a one-pixel module would lose its only pixel:
// the reduction, snapped to whole pixels, reaches the module width exactly
// (half a module rounds up to one pixel), and then every bar keeps one pixel.
TEST(PrintLayout, OnePixelModulesKeepEveryBarAtTheLargestReduction) {
    for (const TCase& c : kCases)
        for (const int dpi : {130, 140}) {
            SCOPED_TRACE(std::string(c.Number) + " at " + std::to_string(dpi) + " dpi");
            TPrintOptions options;
            options.Magnification = 80;
            options.Dpi = dpi;
            options.BarWidthReduction = 0.1;
            // Below GS1's range: one-pixel modules there need the range off.
            options.XInGs1Range = false;
            const TPrintLayout layout = computePrintLayout({c.Type, c.Number, "", ""}, options);
            const double pixel = 25.4 / dpi;
            ASSERT_NEAR(layout.X, pixel, 1e-9) << "one-pixel modules";
            EXPECT_LE(layout.BarWidthReduction, layout.X - pixel + 1e-9);
            for (const TRectMm& bar : layout.Bars)
                EXPECT_GE(bar.Width, pixel - 1e-9);
            EXPECT_EQ(modulesOf(layout), upcean::moduleString(c.Type, c.Number));
        }
}

// Light-margin indicators of a symbol with an add-on: ">" only right of the
// add-on, nothing in the gap between symbol and add-on, and "<" left of the
// symbol where GS1 draws one (EAN-8; EAN-13, UPC-A and UPC-E have none, the
// left quiet zone of EAN-13 holds its first digit).
TEST(PrintLayout, IndicatorsOfASymbolWithAnAddOnStandOutsideTheGap) {
    struct TAddOnCase {
        TBarcodeType Type;
        const char* Number;
        const char* AddOn;
        int LeftIndicators;
    };
    const TAddOnCase cases[] = {{btEAN13, "9780306406157", "51299", 0},
                                {btEAN13, "5449000000996", "12", 0},
                                {btEAN8, "96385074", "12", 1},
                                {btUPCA, "036000291452", "51299", 0}};
    for (const TAddOnCase& c : cases)
        for (const int dpi : {0, 300}) {
            SCOPED_TRACE(std::string(c.Number) + "+" + c.AddOn + " " + std::to_string(dpi));
            TPrintOptions options;
            options.LightMarginIndicators = true;
            options.Dpi = dpi;
            const TPrintLayout layout = computePrintLayout(
                {c.Type, c.Number, c.AddOn, addon::moduleString(c.AddOn)}, options);
            ASSERT_TRUE(layout.Valid);
            const double symbolRight = layout.SymbolLeft + layout.Modules * layout.X;
            const double addOnRight = layout.PageWidth - layout.RightQuietZone;
            int right = 0, left = 0;
            for (const TGlyphPlace& glyph : layout.Glyphs) {
                const bool indicator = glyph.Char == '<' || glyph.Char == '>';
                EXPECT_FALSE(indicator && glyph.CentreX > symbolRight &&
                             glyph.CentreX < symbolRight + addon::kGapModules * layout.X)
                    << "'" << glyph.Char << "' in the gap before the add-on";
                if (glyph.Char == '>') {
                    ++right;
                    EXPECT_GT(glyph.CentreX, addOnRight);
                    EXPECT_LT(glyph.CentreX, layout.PageWidth);
                } else if (glyph.Char == '<') {
                    ++left;
                    EXPECT_LT(glyph.CentreX, layout.SymbolLeft);
                    EXPECT_GT(glyph.CentreX, 0);
                }
            }
            EXPECT_EQ(right, 1);
            EXPECT_EQ(left, c.LeftIndicators);
        }
}

TEST(PrintLayout, DigitsStandWhereGS1PutsThem) {
    TPrintOptions options;
    const auto layoutOf = [&](TBarcodeType type, const char* number) {
        return computePrintLayout({type, number, "", ""}, options);
    };
    const TPrintLayout ean13 = layoutOf(btEAN13, "5449000000996");
    ASSERT_EQ(ean13.Glyphs.size(), 13u);
    // The first digit left of the start guard, in the quiet zone.
    EXPECT_LT(ean13.Glyphs[0].CentreX, ean13.SymbolLeft);
    EXPECT_GT(ean13.Glyphs[0].CentreX, 0);
    // The second digit under its own seven modules (3 to 9).
    EXPECT_NEAR(ean13.Glyphs[1].CentreX, ean13.SymbolLeft + 6.5 * ean13.X, 1e-9);
    for (const TGlyphPlace& glyph : ean13.Glyphs) {
        EXPECT_NEAR(glyph.Height, 2.75, 1e-9);
        EXPECT_GT(glyph.Baseline - glyph.Height, ean13.BarHeight);
        EXPECT_LE(glyph.Baseline, ean13.PageHeight);
    }

    for (const auto& [type, number] :
         {std::pair{btUPCA, "036000291452"}, std::pair{btUPCE, "04252614"}}) {
        const TPrintLayout upc = layoutOf(type, number);
        const TGlyphPlace& first = upc.Glyphs.front();
        const TGlyphPlace& last = upc.Glyphs.back();
        EXPECT_EQ(first.Char, number[0]);
        EXPECT_EQ(last.Char, std::string(number).back());
        EXPECT_LT(first.CentreX, upc.SymbolLeft);
        EXPECT_GT(last.CentreX, upc.SymbolLeft + upc.Modules * upc.X);
        EXPECT_LT(first.Height, upc.Glyphs[1].Height);
        EXPECT_LT(last.Height, upc.Glyphs[1].Height);
    }

    options.Digits = false;
    const TPrintLayout bare = layoutOf(btEAN13, "5449000000996");
    EXPECT_TRUE(bare.Glyphs.empty());
    EXPECT_NEAR(bare.PageHeight, bare.LongBarHeight, 1e-9);
}

TEST(PrintLayout, LightMarginIndicatorsStayInTheQuietZones) {
    TPrintOptions options;
    options.LightMarginIndicators = true;
    const TPrintLayout ean8 = computePrintLayout({btEAN8, "96385074", "", ""}, options);
    ASSERT_EQ(ean8.Glyphs.size(), 10u);
    EXPECT_EQ(ean8.Glyphs[8].Char, '<');
    EXPECT_EQ(ean8.Glyphs[9].Char, '>');
    const TPrintLayout ean13 = computePrintLayout({btEAN13, "5449000000996", "", ""}, options);
    EXPECT_EQ(ean13.Glyphs.back().Char, '>');
    for (const TPrintLayout* layout : {&ean8, &ean13})
        for (const TGlyphPlace& glyph : layout->Glyphs) {
            double left = 1e9, right = -1e9;
            for (const TPathStep& step : glyphOutline(glyph))
                if (step.Kind != TPathStep::Close) {
                    left = std::min(left, step.X3);
                    right = std::max(right, step.X3);
                }
            EXPECT_GE(left, 0);
            EXPECT_LE(right, layout->PageWidth);
        }
}

TEST(PrintLayout, AddOnStandsNineModulesRightWithShorterBarsAndDigitsAbove) {
    // EAN-5 51299 as zint encodes it.
    const std::string addOn = "10110110001010110011010010011010001011010010111";
    TPrintOptions options;
    options.Magnification = 80;
    const TPrintLayout layout =
        computePrintLayout({btEAN13, "9780306406157", "51299", addOn}, options);
    ASSERT_TRUE(layout.Valid);
    const double x = layout.X;
    EXPECT_NEAR(layout.PageWidth, (11 + 95 + 9 + 47 + 5) * x, 1e-9);
    EXPECT_NEAR(layout.RightQuietZone, 5 * x, 1e-9);
    const double addOnLeft = layout.SymbolLeft + (95 + 9) * x;
    std::string modules(addOn.size(), '0');
    for (const TRectMm& bar : layout.Bars) {
        if (bar.X < addOnLeft)
            continue;
        EXPECT_NEAR(bar.Y + bar.Height, layout.LongBarHeight, 1e-9);
        EXPECT_GT(bar.Y, 2.75 * 0.8) << "room for the digits above";
        for (auto i = static_cast<std::size_t>(std::lround((bar.X - addOnLeft) / x));
             i < static_cast<std::size_t>(std::lround((bar.X + bar.Width - addOnLeft) / x)); ++i)
            modules[i] = '1';
    }
    EXPECT_EQ(modules, addOn);
    // Five digits above the add-on's bars, after the thirteen of the number.
    ASSERT_EQ(layout.Glyphs.size(), 18u);
    for (std::size_t k = 13; k < 18; ++k) {
        EXPECT_EQ(layout.Glyphs[k].Char, "51299"[k - 13]);
        EXPECT_NEAR(layout.Glyphs[k].CentreX, addOnLeft + (4 + 9.0 * (k - 13) + 3.5) * x, 1e-9);
        EXPECT_LT(layout.Glyphs[k].Baseline, layout.BarHeight / 2);
    }
}

} // namespace
