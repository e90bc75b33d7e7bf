// EAN-2 and EAN-5 add-ons: what is encoded, the reading of typed input, and
// the drawing beside the main symbol. tests/symbology/zint_test.cpp holds
// the module strings against zint's encoder.
#include "symbology/addon.h"
#include "symbology/symbology.h"
#include "symbology/upcean.h"
#include "tests/symbology/symbologytest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace symbologytest;

// Golden module strings, as zint's encoder draws them (zint_test.cpp runs
// zint itself over a larger table).
TEST(AddOn, GoldenModuleStrings) {
    const struct {
        const char* AddOn;
        const char* Modules;
        const char* Rule;
    } cases[] = {
        {"12", "1011 0011001 01 0010011", "EAN-2, 12 mod 4 = 0: AA"},
        {"53", "1011 0110001 01 0100001", "EAN-2, 53 mod 4 = 1: AB"},
        {"51299", "1011 0110001 01 0110011 01 0010011 01 0001011 01 0010111",
         "EAN-5 check value 8: ABAAB"},
        {"00000", "1011 0100111 01 0100111 01 0001101 01 0001101 01 0001101",
         "EAN-5 check value 0: BBAAA"},
    };
    for (const auto& c : cases) {
        std::string golden = c.Modules;
        std::erase(golden, ' ');
        EXPECT_EQ(addon::moduleString(c.AddOn), golden) << c.AddOn << ": " << c.Rule;
    }
}

TEST(AddOn, OnlyTwoOrFiveDigitsAreEncoded) {
    for (const char* bad : {"", "1", "123", "1234", "123456", "1a", "12 45", "-12"}) {
        addon::TModuleText modules{};
        EXPECT_EQ(addon::encodeAddOn(bad, modules), 0) << bad;
        EXPECT_EQ(addon::moduleString(bad), "") << bad;
        EXPECT_EQ(addon::setsOf(bad), "") << bad;
    }
}

TEST(AddOn, TypedInputSplitsAtTheLastSpaceOrPlus) {
    using addon::TAddOnSyntax;
    const struct {
        const char* Input;
        TAddOnSyntax Syntax;
        const char* Main;
        const char* AddOn;
    } cases[] = {
        {"9780306406157 51299", TAddOnSyntax::AddOn, "9780306406157", "51299"},
        {"9780306406157+51299", TAddOnSyntax::AddOn, "9780306406157", "51299"},
        {"036000291452+12", TAddOnSyntax::AddOn, "036000291452", "12"},
        // Only the last separator counts; what stands before it is the number.
        {"97803 06406157 12", TAddOnSyntax::AddOn, "97803 06406157", "12"},
        {"9780306406157  12", TAddOnSyntax::AddOn, "9780306406157 ", "12"},
        {"9780306406157 123", TAddOnSyntax::WrongLength, "9780306406157", "123"},
        {"9780306406157+1", TAddOnSyntax::WrongLength, "9780306406157", "1"},
        {"9780306406157+123456", TAddOnSyntax::WrongLength, "9780306406157", "123456"},
        // No add-on: nothing after the separator, not only digits, no number before it.
        {"9780306406157", TAddOnSyntax::None, "9780306406157", ""},
        {"9780306406157+", TAddOnSyntax::None, "9780306406157+", ""},
        {"9780306406157 12a45", TAddOnSyntax::None, "9780306406157 12a45", ""},
        {"+12", TAddOnSyntax::None, "+12", ""},
        {" 12345", TAddOnSyntax::None, " 12345", ""},
        {"", TAddOnSyntax::None, "", ""},
    };
    for (const auto& c : cases) {
        const addon::TNumberParts parts = addon::splitAddOn(c.Input);
        EXPECT_EQ(parts.Syntax, c.Syntax) << c.Input;
        EXPECT_EQ(parts.Main, c.Main) << c.Input;
        EXPECT_EQ(parts.AddOn, c.AddOn) << c.Input;
    }
}

// The add-on stands right of the symbol: bars in its columns exactly where
// its modules are dark, from below the digit cell to where the guards end;
// nothing in the gap and the right quiet zone; the main symbol as drawn
// without an add-on.
struct TAddOnCase {
    TBarcodeType Type;
    const char* Number;
    const char* AddOn;
    int X; // left edge of the add-on at one pixel per module
};
// Every digit 0 to 9 stands in one add-on or another.
constexpr TAddOnCase kAddOnCases[] = {
    {btEAN13, "9780306406157", "51299", 2 + 95 + 9}, {btUPCA, "036000291452", "12", 10 + 95 + 9},
    {btEAN8, "12345670", "12345", 2 + 67 + 9},       {btUPCE, "01234565", "07", 10 + 51 + 9},
    {btEAN13, "5449000000996", "67890", 2 + 95 + 9},
};

TEST(AddOn, DrawnRightOfTheSymbolAfterTheGap) {
    constexpr int BarHeight = 50;
    for (const auto& c : kAddOnCases) {
        SCOPED_TRACE(c.Number);
        const TUnit& unit = UnitOf(c.Type);
        ASSERT_EQ(symbology::addOnX(c.Type, 1), c.X);
        const std::string modules = addon::moduleString(c.AddOn);
        const int width = symbology::addOnPictureWidth(c.Type, std::string_view(c.AddOn).size(), 1);
        EXPECT_EQ(width, c.X + static_cast<int>(modules.size()) + addon::kRightQuietModules);
        TImage image(width, PictureHeight);
        std::string number = c.Number, msg;
        ASSERT_EQ(symbology::CheckAndDraw(c.Type, number, c.AddOn, image, 1, BarHeight, msg),
                  crValid);
        const TBitmap& picture = image.picture();
        const TBitmap plain = Drawn(unit, c.Number);
        for (int x = 0; x < width; ++x) {
            const int module = x - c.X;
            const bool inAddOn = module >= 0 && module < static_cast<int>(modules.size());
            for (int y = 0; y < PictureHeight; ++y) {
                bool dark = picture.pixel(x, y) == clBlack;
                if (x < c.X) {
                    ASSERT_EQ(picture.pixel(x, y), plain.pixel(x, y)) << x << "," << y;
                } else if (!inAddOn) {
                    ASSERT_EQ(picture.pixel(x, y), clWhite) << x << "," << y;
                } else if (y >= kFontCellHeight) {
                    const bool bar =
                        modules[static_cast<std::size_t>(module)] == '1' && y < BarHeight + 10;
                    ASSERT_EQ(dark, bar) << x << "," << y;
                }
            }
        }
        // Each digit stands in the cell above the add-on: ink in the cell
        // over every digit's seven modules.
        for (std::size_t k = 0; k < std::string_view(c.AddOn).size(); ++k) {
            const int left = c.X + 4 + 9 * static_cast<int>(k);
            bool ink = false;
            for (int x = left; x < left + 7; ++x)
                for (int y = 0; y < kFontCellHeight; ++y)
                    ink = ink || picture.pixel(x, y) == clBlack;
            EXPECT_TRUE(ink) << "digit " << k;
        }
        EXPECT_EQ(OtherColours(picture), 0);
    }
}

// The digit row above the add-on, pixel for pixel: each digit's five glyph
// columns centred over its seven modules, one white column on either side,
// and white over the guard and the delineators.
TEST(AddOn, DigitsCentredOverTheirModulesPixelForPixel) {
    for (const auto& c : kAddOnCases) {
        SCOPED_TRACE(c.AddOn);
        const std::string_view addOn = c.AddOn;
        const int modules = addon::moduleCount(addOn.size());
        TImage image(symbology::addOnPictureWidth(c.Type, addOn.size(), 1), PictureHeight);
        std::string number = c.Number, msg;
        ASSERT_EQ(symbology::CheckAndDraw(c.Type, number, addOn, image, 1, 50, msg), crValid);
        // The expected row: white, with each glyph as the canvas writes a
        // single digit, its cell's left edge one column right of the
        // digit's first module (guard of 4, then 7 modules and a delineator
        // of 2 per digit).
        TBitmap expected(modules, kFontCellHeight, clWhite);
        for (std::size_t k = 0; k < addOn.size(); ++k) {
            TImage glyph(kFontAdvance, kFontCellHeight);
            glyph.canvas().textOut(0, 0, addOn.substr(k, 1));
            const int left = 4 + 9 * static_cast<int>(k) + 1;
            for (int y = 0; y < kFontCellHeight; ++y)
                for (int x = 0; x < kFontAdvance - 1; ++x)
                    expected.setPixel(left + x, y, glyph.picture().pixel(x, y));
        }
        for (int y = 0; y < kFontCellHeight; ++y)
            for (int x = 0; x < modules; ++x)
                ASSERT_EQ(image.picture().pixel(c.X + x, y), expected.pixel(x, y))
                    << "add-on column " << x << ", row " << y;
    }
}

TEST(AddOn, NothingDrawnBesideAFailedCheck) {
    TImage image(symbology::addOnPictureWidth(btEAN13, 5, 1), PictureHeight);
    std::string number = "97803064X6157", msg;
    EXPECT_EQ(symbology::CheckAndDraw(btEAN13, number, "51299", image, 1, 50, msg), crBadChars);
    EXPECT_TRUE(image.empty());
}

} // namespace
