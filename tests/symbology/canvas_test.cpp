// The picture and canvas the units draw on: the empty state, the picture
// created at the control's size with a fresh canvas, and the drawing
// primitives with their excluded right and bottom edges.
#include "symbology/canvas.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Pixels of a rectangle area as text rows, '#' black, '.' white, '?' other.
std::string area(const TBitmap& b, int x1, int y1, int x2, int y2) {
    std::string out;
    for (int y = y1; y < y2; ++y) {
        for (int x = x1; x < x2; ++x) {
            const TColor c = b.pixel(x, y);
            out += c == clBlack ? '#' : c == clWhite ? '.' : '?';
        }
        out += '\n';
    }
    return out;
}

TEST(Canvas, ImageStartsEmptyAndCanvasCreatesWhitePictureOfControlSize) {
    TImage image(99, 69);
    EXPECT_TRUE(image.empty());
    EXPECT_EQ(image.picture().width(), 0);

    TCanvas& canvas = image.canvas();
    ASSERT_FALSE(image.empty());
    EXPECT_EQ(image.picture().width(), 99);
    EXPECT_EQ(image.picture().height(), 69);
    EXPECT_EQ(canvas.clipRect(), (TRect{0, 0, 99, 69}));
    EXPECT_EQ(image.picture(), TBitmap(99, 69, clWhite));
}

TEST(Canvas, ClearEmptiesAndNextUseStartsAFreshCanvasAtTheNewSize) {
    TImage image(10, 10);
    TCanvas& first = image.canvas();
    first.BrushColor = clBlack;
    first.PenColor = clWhite;
    first.fillRect(first.clipRect());
    // While the picture exists, resizing the control keeps it and the state.
    image.setSize(20, 5);
    EXPECT_EQ(image.canvas().BrushColor, clBlack);
    EXPECT_EQ(image.picture().width(), 10);

    image.clear();
    EXPECT_TRUE(image.empty());
    TCanvas& fresh = image.canvas();
    EXPECT_EQ(fresh.BrushColor, clWhite);
    EXPECT_EQ(fresh.PenColor, clBlack);
    EXPECT_EQ(image.picture(), TBitmap(20, 5, clWhite));
}

TEST(Canvas, ControlWithoutSizeGivesEmptyPictureAndDrawingIsHarmless) {
    TImage image;
    TCanvas& canvas = image.canvas();
    canvas.fillRect({0, 0, 10, 10});
    canvas.rectangle(0, 0, 5, 5);
    canvas.textOut(0, 0, "123");
    EXPECT_TRUE(image.empty());
    EXPECT_EQ(canvas.clipRect(), (TRect{}));
}

TEST(Canvas, RectangleOutlinesWithPenFillsWithBrushAndExcludesRightAndBottom) {
    TImage image(8, 7);
    TCanvas& canvas = image.canvas();
    canvas.BrushColor = clBlack;
    canvas.fillRect(canvas.clipRect());
    canvas.BrushColor = clWhite;
    canvas.PenColor = clBlack;
    // A white border around the rectangle shows where it ends.
    canvas.fillRect({0, 0, 8, 1});
    canvas.fillRect({0, 0, 1, 7});
    canvas.fillRect({6, 0, 8, 7});
    canvas.fillRect({0, 6, 8, 7});
    canvas.rectangle(1, 1, 6, 6);
    EXPECT_EQ(area(image.picture(), 0, 0, 8, 7), "........\n"
                                                 ".#####..\n"
                                                 ".#...#..\n"
                                                 ".#...#..\n"
                                                 ".#...#..\n"
                                                 ".#####..\n"
                                                 "........\n");
}

TEST(Canvas, ThinRectanglesAreSolidInThePenColour) {
    struct Case {
        int X1, Y1, X2, Y2;
        const char* Expected;
    };
    const Case cases[] = {
        {1, 0, 2, 3, ".#..\n.#..\n.#..\n....\n"}, // one pixel wide: a module at width 1
        {1, 0, 3, 3, ".##.\n.##.\n.##.\n....\n"}, // two wide: outline only
        {0, 1, 4, 2, "....\n####\n....\n....\n"}, // one pixel high
        {2, 3, 1, 0, ".#..\n.#..\n.#..\n....\n"}, // corners given in reverse
        {1, 0, 1, 3, "....\n....\n....\n....\n"}, // no width: nothing
    };
    for (const Case& c : cases) {
        TImage image(4, 4);
        image.canvas().rectangle(c.X1, c.Y1, c.X2, c.Y2);
        EXPECT_EQ(area(image.picture(), 0, 0, 4, 4), c.Expected)
            << c.X1 << "," << c.Y1 << " " << c.X2 << "," << c.Y2;
    }
}

TEST(Canvas, DrawingOutsideThePictureIsClipped) {
    TImage image(5, 5);
    TCanvas& canvas = image.canvas();
    canvas.BrushColor = clBlack;
    canvas.fillRect({-100, -100, 2, 1});
    canvas.fillRect({4, 4, 1000, 1000});
    canvas.rectangle(-3, 3, 1, 1000);
    canvas.textOut(-1000, -1000, "88");
    canvas.textOut(3, -4, "8888888888");
    // The text cell in the black brush covers columns 3 and 4 from row 0.
    EXPECT_EQ(area(image.picture(), -1, -1, 6, 6), ".......\n"
                                                   ".##.##.\n"
                                                   "....##.\n"
                                                   "....##.\n"
                                                   ".#..##.\n"
                                                   ".#..##.\n"
                                                   ".......\n");
}

TEST(Canvas, TextMetricsAreThoseOfTheSystemFont) {
    TImage image(10, 10);
    const TCanvas& canvas = image.canvas();
    EXPECT_EQ(canvas.textWidth(""), 0);
    EXPECT_EQ(canvas.textWidth("5449000000996"), 78);
    EXPECT_EQ(canvas.textHeight("0"), 13);
}

TEST(Canvas, TextCellIsOpaqueInBrushColourWithBlackGlyphsInside) {
    TImage image(30, 20);
    TCanvas& canvas = image.canvas();
    canvas.BrushColor = clBlack;
    canvas.fillRect(canvas.clipRect());
    canvas.BrushColor = clWhite;
    canvas.textOut(2, 3, "0123");
    const TBitmap& picture = image.picture();
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 30; ++x) {
            const bool inCell = x >= 2 && x < 26 && y >= 3 && y < 16;
            if (!inCell) {
                EXPECT_EQ(picture.pixel(x, y), clBlack) << x << "," << y;
            }
        }
    }
    // Inside the cell: white background, the glyphs' black, and the blank
    // column that ends each advance.
    int black = 0;
    for (int y = 3; y < 16; ++y) {
        for (int x = 2; x < 26; ++x) {
            const TColor c = picture.pixel(x, y);
            EXPECT_TRUE(c == clWhite || c == clBlack);
            black += c == clBlack;
            if ((x - 2) % 6 == 5) {
                EXPECT_EQ(c, clWhite) << x << "," << y;
            }
        }
    }
    EXPECT_GT(black, 4 * 6);
}

TEST(Canvas, EachDigitHasItsOwnGlyphOfSystemFontShape) {
    std::set<std::string> glyphs;
    for (char d = '0'; d <= '9'; ++d) {
        TImage image(6, 13);
        image.canvas().textOut(0, 0, std::string(1, d));
        const std::string cell = area(image.picture(), 0, 0, 6, 13);
        glyphs.insert(cell);
        // Ink only in the five glyph columns, between the ascent line and the
        // baseline: rows 3 to 10 of the cell, with something on both.
        const std::string rows[] = {cell.substr(0, 7 * 3), cell.substr(7 * 11)};
        for (const std::string& blank : rows)
            EXPECT_EQ(blank.find('#'), std::string::npos) << d << "\n" << cell;
        EXPECT_NE(cell.substr(7 * 3, 6).find('#'), std::string::npos) << d << "\n" << cell;
        EXPECT_NE(cell.substr(7 * 10, 6).find('#'), std::string::npos) << d << "\n" << cell;
    }
    EXPECT_EQ(glyphs.size(), 10u);
}

TEST(Canvas, CharactersOtherThanDigitsGetTheCellOnly) {
    const std::string others[] = {std::string("A -"), std::string("\0\x80\xFF", 3)};
    for (const std::string& text : others) {
        TImage image(20, 15);
        TCanvas& canvas = image.canvas();
        canvas.BrushColor = clBlack;
        canvas.textOut(1, 1, text);
        for (int y = 0; y < 15; ++y) {
            for (int x = 0; x < 20; ++x) {
                const bool inCell = x >= 1 && x < 19 && y >= 1 && y < 14;
                EXPECT_EQ(image.picture().pixel(x, y), inCell ? clBlack : clWhite);
            }
        }
    }
}

} // namespace
