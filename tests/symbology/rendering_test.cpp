// The painted symbol at one pixel per module and bar height 50: the columns
// and bottoms of the modules, the text cells at their fixed places, white
// everywhere else.
#include "symbology/upcean.h"
#include "tests/symbology/symbologytest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace symbologytest;

struct TColumns {
    int First, Last; // inclusive
};
struct TCell {
    int X, Y, Count;
};
struct TLayout {
    TBarcodeType Type;
    const char* Number;
    int FirstColumn;
    std::vector<TColumns> LongColumns; // reach row 59, the others row 49
    std::vector<TCell> Cells;          // at bar height 50
};

const std::vector<TLayout>& layouts() {
    static const std::vector<TLayout> all = {
        {btEAN13, "5449000000996", 2, {{2, 4}, {47, 51}, {94, 96}}, {{10, 55, 13}}},
        {btUPCA,
         "036000291452",
         10,
         {{10, 12}, {13, 19}, {55, 59}, {95, 101}, {102, 104}},
         {{1, 51, 1}, {22, 51, 5}, {61, 51, 5}, {107, 51, 1}}},
        {btEAN8, "96385074", 2, {{2, 4}, {33, 37}, {66, 68}}, {{12, 55, 8}}},
        {btUPCE, "04252614", 10, {{10, 12}, {55, 60}}, {{1, 45, 1}, {16, 51, 6}, {63, 45, 1}}},
    };
    return all;
}

bool inCell(const TLayout& layout, int x, int y) {
    for (const TCell& cell : layout.Cells) {
        if (x >= cell.X && x < cell.X + 6 * cell.Count && y >= cell.Y && y < cell.Y + 13)
            return true;
    }
    return false;
}

bool isLongColumn(const TLayout& layout, int x) {
    for (const TColumns& c : layout.LongColumns) {
        if (x >= c.First && x <= c.Last)
            return true;
    }
    return false;
}

// Colour the bars alone give a pixel: dark modules of the sequence as
// columns from row 0 down to row 49, or 59 for long ones.
TColor barColour(const TLayout& layout, const std::string& modules, int x, int y) {
    const int i = x - layout.FirstColumn;
    if (i < 0 || i >= static_cast<int>(modules.size()) ||
        modules[static_cast<std::size_t>(i)] != '1')
        return clWhite;
    return y < (isLongColumn(layout, x) ? 60 : 50) ? clBlack : clWhite;
}

TEST(Rendering, PictureSizeComesFromTheControl) {
    const struct {
        TBarcodeType Type;
        int Width;
    } sizes[] = {{btEAN13, 99}, {btUPCA, 116}, {btEAN8, 71}, {btUPCE, 71}};
    for (const auto& s : sizes) {
        const TLayout& layout = *std::find_if(layouts().begin(), layouts().end(),
                                              [&](const TLayout& l) { return l.Type == s.Type; });
        const TBitmap picture = Drawn(UnitOf(s.Type), layout.Number);
        EXPECT_EQ(picture.width(), s.Width);
        EXPECT_EQ(picture.height(), 69);
    }
}

TEST(Rendering, ModulesAreColumnsWithLongAndNormalBottoms) {
    for (const TLayout& layout : layouts()) {
        const std::string modules = upcean::moduleString(layout.Type, layout.Number);
        const TBitmap picture = Drawn(UnitOf(layout.Type), layout.Number);
        int mismatches = 0;
        for (int y = 0; y < picture.height(); ++y) {
            for (int x = 0; x < picture.width(); ++x) {
                if (inCell(layout, x, y))
                    continue;
                if (picture.pixel(x, y) != barColour(layout, modules, x, y) && ++mismatches < 10)
                    ADD_FAILURE() << layout.Number << " pixel " << x << "," << y;
            }
        }
        EXPECT_EQ(mismatches, 0) << layout.Number;
        EXPECT_EQ(OtherColours(picture), 0);
    }
}

TEST(Rendering, PublishedColumnFacts) {
    const TBitmap ean13 = Drawn(UnitOf(btEAN13), "5449000000996");
    for (int y = 0; y < 60; ++y) {
        // Start guard: columns 2 and 4 dark, column 3 light.
        EXPECT_EQ(ean13.pixel(2, y), clBlack);
        EXPECT_EQ(ean13.pixel(3, y), clWhite);
        EXPECT_EQ(ean13.pixel(4, y), clBlack);
        // Column 6 is the second module of the first left-half digit 4
        // (0100011 in set A): dark down to row 49 only.
        EXPECT_EQ(ean13.pixel(6, y), y < 50 ? clBlack : clWhite) << y;
    }
    EXPECT_EQ(ean13.pixel(2, 60), clWhite);

    const TBitmap upca = Drawn(UnitOf(btUPCA), "036000291452");
    // First digit 0 in set A is 0001101: columns 16, 17 and 19 dark to row 59.
    for (const int x : {16, 17, 19, 95})
        EXPECT_EQ(upca.pixel(x, 59), clBlack) << x;
    EXPECT_EQ(upca.pixel(16, 60), clWhite);

    const TBitmap upce = Drawn(UnitOf(btUPCE), "04252614");
    for (int x = 55; x <= 60; ++x)
        EXPECT_EQ(upce.pixel(x, 30), x % 2 == 0 ? clBlack : clWhite) << x;
    for (int x = 61; x < 71; ++x)
        EXPECT_EQ(upce.pixel(x, 30), clWhite) << x;
}

TEST(Rendering, DigitsAreWrittenInOpaqueCellsAtTheirPlaces) {
    for (const TLayout& layout : layouts()) {
        const TUnit& unit = UnitOf(layout.Type);
        const TBitmap picture = Drawn(unit, layout.Number);
        const std::string number = layout.Number;
        int first = 0;
        for (const TCell& cell : layout.Cells) {
            for (int k = 0; k < cell.Count; ++k) {
                // Each character cell holds exactly that digit's glyph on white,
                // covering whatever bars lay beneath.
                TImage glyph(6, 13);
                glyph.canvas().textOut(0, 0, number.substr(static_cast<std::size_t>(first + k), 1));
                for (int y = 0; y < 13; ++y) {
                    for (int x = 0; x < 6; ++x) {
                        EXPECT_EQ(picture.pixel(cell.X + 6 * k + x, cell.Y + y),
                                  glyph.picture().pixel(x, y))
                            << layout.Number << " character " << first + k + 1 << " at " << x << ","
                            << y;
                    }
                }
            }
            first += cell.Count;
        }
        EXPECT_EQ(first, static_cast<int>(number.size()));
    }
    // Long bars under a cell are covered: the EAN-13 centre guard (columns
    // 47 to 51) stops above the text, at row 55.
    const TBitmap ean13 = Drawn(UnitOf(btEAN13), "5449000000996");
    EXPECT_EQ(ean13.pixel(48, 54), clBlack);
    for (int y = 55; y < 58; ++y)
        EXPECT_EQ(ean13.pixel(48, y), clWhite);
}

TEST(Rendering, DrawingAgainGivesTheSamePictureWhateverWasThere) {
    for (const TLayout& layout : layouts()) {
        const TUnit& unit = UnitOf(layout.Type);
        TImage image(unit.PictureWidth, PictureHeight);
        std::string number = layout.Number, msg;
        ASSERT_EQ(unit.CheckAndDraw(number, image, 1, 50, msg), crValid);
        const TBitmap first = image.picture();
        EXPECT_EQ(unit.CheckAndDraw(number, image, 1, 50, msg), crValid);
        EXPECT_EQ(image.picture(), first) << layout.Number;

        // Over another symbol and a dark brush left on the canvas.
        TImage dirty(unit.PictureWidth, PictureHeight);
        std::string other(static_cast<std::size_t>(unit.Length), '0');
        unit.CheckAndDraw(other, dirty, 1, 50, msg);
        dirty.canvas().BrushColor = clBlack;
        dirty.canvas().fillRect({0, 0, 30, 30});
        number = layout.Number;
        EXPECT_EQ(unit.CheckAndDraw(number, dirty, 1, 50, msg), crValid);
        EXPECT_EQ(dirty.picture(), first) << layout.Number;
    }
}

TEST(Rendering, WiderModulesAndOtherBarHeightsMoveOnlyTheBars) {
    // Two pixels per module at bar height 30 on a larger picture: module i
    // covers columns x0 + 2i and x0 + 2i + 1, long ones down to row 39.
    for (const TLayout& layout : layouts()) {
        const TUnit& unit = UnitOf(layout.Type);
        const std::string modules = upcean::moduleString(layout.Type, layout.Number);
        TImage image(2 * 95 + 30, PictureHeight);
        std::string number = layout.Number, msg;
        ASSERT_EQ(unit.CheckAndDraw(number, image, 2, 30, msg), crValid);
        const TBitmap& picture = image.picture();
        for (std::size_t i = 0; i < modules.size(); ++i) {
            const int x = layout.FirstColumn + 2 * static_cast<int>(i);
            const bool isLong = isLongColumn(layout, layout.FirstColumn + static_cast<int>(i));
            // Text cells now stand 20 pixels higher and may lie over bars.
            const auto covered = [&](int column, int y) { return inCell(layout, column, y + 20); };
            for (const int column : {x, x + 1}) {
                EXPECT_EQ(picture.pixel(column, 0), modules[i] == '1' ? clBlack : clWhite);
                if (!covered(column, 29)) {
                    EXPECT_EQ(picture.pixel(column, 29), modules[i] == '1' ? clBlack : clWhite);
                }
                if (!covered(column, 39)) {
                    EXPECT_EQ(picture.pixel(column, 39),
                              modules[i] == '1' && isLong ? clBlack : clWhite)
                        << layout.Number << " module " << i;
                }
            }
        }
    }
}

} // namespace
