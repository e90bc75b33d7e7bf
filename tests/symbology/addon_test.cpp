// EAN-2 and EAN-5 add-ons: module strings against zint's encoder, the
// reading of typed input, and the drawing beside the main symbol.
#include "symbology/addon.h"
#include "symbology/symbology.h"
#include "symbology/upcean.h"
#include "tests/symbology/symbologytest.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

namespace {

using namespace symbologytest;

// The output of a shell command, or nothing when it cannot be run.
std::string commandOutput(const std::string& command) {
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(::popen(command.c_str(), "r"), ::pclose);
    if (!pipe)
        return {};
    std::string out;
    char buffer[256];
    while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe.get()))
        out.append(buffer, n);
    return out;
}

bool zintAvailable() {
    return commandOutput("zint --version 2>/dev/null").starts_with("Zint");
}

// The modules zint draws for data in the given symbology, from its --dump
// output (hexadecimal, padded with light modules to whole bytes). Every
// symbol here ends with a dark module, so the padding is what follows the
// last '1'.
std::string zintModules(const std::string& symbology, const std::string& data) {
    const std::string dump =
        commandOutput("zint -b " + symbology + " --addongap=9 --dump -d '" + data + "' 2>&1");
    std::string bits;
    for (const char c : dump) {
        int value = -1;
        if (c >= '0' && c <= '9')
            value = c - '0';
        else if (c >= 'A' && c <= 'F')
            value = c - 'A' + 10;
        else if (c == ' ' || c == '\n')
            continue;
        else
            return "zint: " + dump; // an error message, not a dump
        for (int bit = 3; bit >= 0; --bit)
            bits += (value >> bit) & 1 ? '1' : '0';
    }
    return bits.substr(0, bits.find_last_of('1') + 1);
}

TEST(AddOn, ModuleStringsMatchZint) {
    if (!zintAvailable())
        GTEST_SKIP() << "zint is not installed; it is the oracle of this test";
    const struct {
        const char* AddOn;
        const char* Rule;
    } cases[] = {
        {"00", "EAN-2 value mod 4 = 0: AA"},
        {"01", "EAN-2 value mod 4 = 1: AB"},
        {"02", "EAN-2 value mod 4 = 2: BA"},
        {"03", "EAN-2 value mod 4 = 3: BB"},
        {"12", "EAN-2, 12 mod 4 = 0"},
        {"34", "EAN-2, 34 mod 4 = 2"},
        {"53", "EAN-2, 53 mod 4 = 1"},
        {"99", "EAN-2, 99 mod 4 = 3"},
        {"00000", "EAN-5 check value 0: BBAAA"},
        {"12345", "EAN-5 check value 1: BABAA"},
        {"24680", "EAN-5 check value 2: BAABA"},
        {"99999", "EAN-5 check value 3: BAAAB"},
        {"00008", "EAN-5 check value 4: ABBAA"},
        {"13579", "EAN-5 check value 5: AABBA"},
        {"00002", "EAN-5 check value 6: AAABB"},
        {"90000", "EAN-5 check value 7: ABABA"},
        {"51299", "EAN-5 check value 8: ABAAB (a book price, US$ 12.99)"},
        {"00010", "EAN-5 check value 9: AABAB"},
        {"52495", "EAN-5, a book price of US$ 24.95"},
    };
    for (const auto& c : cases) {
        const std::string modules = addon::ModuleString(c.AddOn);
        EXPECT_EQ(modules, zintModules("EANX", c.AddOn)) << c.AddOn << ": " << c.Rule;
        EXPECT_EQ(modules.size(), std::string_view(c.AddOn).size() == 2 ? 20u : 47u);
        EXPECT_TRUE(modules.starts_with(addon::kAddOnGuard)) << c.AddOn;
    }
}

TEST(AddOn, AfterEachSymbologyAsZintPlacesIt) {
    if (!zintAvailable())
        GTEST_SKIP() << "zint is not installed; it is the oracle of this test";
    // zint's symbologies that take the check digit as given.
    const struct {
        TBarcodeType Type;
        const char* Zint;
        const char* Number;
        const char* AddOn;
    } cases[] = {
        {btEAN13, "EANX_CHK", "9780306406157", "51299"},
        {btEAN13, "EANX_CHK", "9771234567003", "07"},
        {btUPCA, "UPCA_CHK", "036000291452", "12"},
        {btUPCA, "UPCA_CHK", "012345678905", "52495"},
        {btEAN8, "EANX_CHK", "12345670", "12"},
        {btEAN8, "EANX_CHK", "96385074", "00010"},
        {btUPCE, "UPCE_CHK", "01234565", "12345"},
        {btUPCE, "UPCE_CHK", "04252614", "99"},
    };
    for (const auto& c : cases) {
        const std::string ours = upcean::ModuleString(c.Type, c.Number) +
                                 std::string(addon::kGapModules, '0') +
                                 addon::ModuleString(c.AddOn);
        EXPECT_EQ(ours, zintModules(c.Zint, std::string(c.Number) + "+" + c.AddOn))
            << c.Number << "+" << c.AddOn;
    }
}

TEST(AddOn, OnlyTwoOrFiveDigitsAreEncoded) {
    for (const char* bad : {"", "1", "123", "1234", "123456", "1a", "12 45", "-12"}) {
        addon::TModuleText modules{};
        EXPECT_EQ(addon::EncodeAddOn(bad, modules), 0) << bad;
        EXPECT_EQ(addon::ModuleString(bad), "") << bad;
        EXPECT_EQ(addon::SetsOf(bad), "") << bad;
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
        const addon::TNumberParts parts = addon::SplitAddOn(c.Input);
        EXPECT_EQ(parts.Syntax, c.Syntax) << c.Input;
        EXPECT_EQ(parts.Main, c.Main) << c.Input;
        EXPECT_EQ(parts.AddOn, c.AddOn) << c.Input;
    }
}

// The add-on stands right of the symbol: bars in its columns exactly where
// its modules are dark, from below the digit cell to where the guards end;
// nothing in the gap and the right quiet zone; the main symbol as drawn
// without an add-on.
TEST(AddOn, DrawnRightOfTheSymbolAfterTheGap) {
    const struct {
        TBarcodeType Type;
        const char* Number;
        const char* AddOn;
        int X; // left edge of the add-on at one pixel per module
    } cases[] = {
        {btEAN13, "9780306406157", "51299", 2 + 95 + 9},
        {btUPCA, "036000291452", "12", 10 + 95 + 9},
        {btEAN8, "12345670", "12345", 2 + 67 + 9},
        {btUPCE, "01234565", "07", 10 + 51 + 9},
    };
    constexpr int BarHeight = 50;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Number);
        const TUnit& unit = UnitOf(c.Type);
        ASSERT_EQ(symbology::AddOnX(c.Type, 1), c.X);
        const std::string modules = addon::ModuleString(c.AddOn);
        const int width = symbology::AddOnPictureWidth(c.Type, std::string_view(c.AddOn).size(), 1);
        EXPECT_EQ(width, c.X + static_cast<int>(modules.size()) + addon::kRightQuietModules);
        TImage image(width, PictureHeight);
        std::string number = c.Number, msg;
        ASSERT_EQ(symbology::CheckAndDraw(c.Type, number, c.AddOn, image, 1, BarHeight, msg),
                  crValid);
        const TBitmap& picture = image.Picture();
        const TBitmap plain = Drawn(unit, c.Number);
        for (int x = 0; x < width; ++x) {
            const int module = x - c.X;
            const bool inAddOn = module >= 0 && module < static_cast<int>(modules.size());
            for (int y = 0; y < PictureHeight; ++y) {
                bool dark = picture.Pixel(x, y) == clBlack;
                if (x < c.X) {
                    ASSERT_EQ(picture.Pixel(x, y), plain.Pixel(x, y)) << x << "," << y;
                } else if (!inAddOn) {
                    ASSERT_EQ(picture.Pixel(x, y), clWhite) << x << "," << y;
                } else if (y >= FontCellHeight) {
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
                for (int y = 0; y < FontCellHeight; ++y)
                    ink = ink || picture.Pixel(x, y) == clBlack;
            EXPECT_TRUE(ink) << "digit " << k;
        }
        EXPECT_EQ(OtherColours(picture), 0);
    }
}

TEST(AddOn, NothingDrawnBesideAFailedCheck) {
    TImage image(symbology::AddOnPictureWidth(btEAN13, 5, 1), PictureHeight);
    std::string number = "97803064X6157", msg;
    EXPECT_EQ(symbology::CheckAndDraw(btEAN13, number, "51299", image, 1, 50, msg), crBadChars);
    EXPECT_TRUE(image.Empty());
}

} // namespace
