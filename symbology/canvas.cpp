/*
 * Paints filled rectangles, outlined rectangles and digit text into a row-major pixel array.
 * TImage creates the bitmap when canvas() finds none and returns a TCanvas pointing at it; the
 * canvas turns drawing calls into TBitmap::fill and setPixel with its current colours. Those two
 * methods clip, so callers may pass coordinates outside the picture. Colours persist between
 * calls, so a brush set for bars is also the background of later text.
 */
#include "symbology/canvas.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>

namespace {

// Digit glyphs of the built-in font, shaped after the 8-point sans-serif
// system face at 96 dpi: eight rows of five columns each, the bit of value
// 0x10 being the leftmost column. The sixth column of the advance stays blank
// and separates neighbouring digits.
inline constexpr int kGlyphRows = 8;
inline constexpr int kGlyphColumns = 5;
// First ink row inside the 13-row cell: the face's ascent is 11 rows and its
// digits are 8 rows tall, so they stand on the baseline at row 10.
inline constexpr int kGlyphTop = 3;
using TGlyph = std::array<std::uint8_t, kGlyphRows>;
inline constexpr std::array<TGlyph, 10> kDigitGlyphs = {{
    {0b01110, 0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b10001, 0b01110}, // 0
    {0b00100, 0b01100, 0b00100, 0b00100, 0b00100, 0b00100, 0b00100, 0b00100}, // 1
    {0b01110, 0b10001, 0b00001, 0b00010, 0b00100, 0b01000, 0b10000, 0b11111}, // 2
    {0b01110, 0b10001, 0b00001, 0b00110, 0b00001, 0b00001, 0b10001, 0b01110}, // 3
    {0b00010, 0b00110, 0b01010, 0b10010, 0b10010, 0b11111, 0b00010, 0b00010}, // 4
    {0b11111, 0b10000, 0b10000, 0b11110, 0b00001, 0b00001, 0b10001, 0b01110}, // 5
    {0b01110, 0b10001, 0b10000, 0b11110, 0b10001, 0b10001, 0b10001, 0b01110}, // 6
    {0b11111, 0b00001, 0b00010, 0b00010, 0b00100, 0b00100, 0b01000, 0b01000}, // 7
    {0b01110, 0b10001, 0b10001, 0b01110, 0b10001, 0b10001, 0b10001, 0b01110}, // 8
    {0b01110, 0b10001, 0b10001, 0b10001, 0b01111, 0b00001, 0b10001, 0b01110}, // 9
}};

static_assert(kGlyphColumns < kFontAdvance, "a blank column must separate digits");
static_assert(kGlyphTop + kGlyphRows <= kFontCellHeight, "glyphs must fit in the cell");
// textOut tests only the bits 0x10 down to 0x01, so a higher bit in a row would never be drawn.
static_assert(std::all_of(kDigitGlyphs.begin(), kDigitGlyphs.end(),
                          [](const TGlyph& glyph) {
                              return std::all_of(glyph.begin(), glyph.end(), [](std::uint8_t row) {
                                  return row < (1u << kGlyphColumns);
                              });
                          }),
              "glyph rows are five columns wide");

} // namespace

// Negative sizes count as 0. The pixel count is taken from the clamped members, which are declared
// before pixels_ and so are initialised first; the size_t casts keep the product from overflowing
// int.
TBitmap::TBitmap(int width, int height, TColor fill)
    : width_(std::max(width, 0)), height_(std::max(height, 0)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), fill) {
    // A 0 x 5 request becomes 0 x 0, so all empty bitmaps compare equal under the defaulted
    // operator==.
    if (pixels_.empty())
        width_ = height_ = 0;
}

TColor TBitmap::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return clWhite;
    return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                   static_cast<std::size_t>(x)];
}

void TBitmap::fill(TRect r, TColor colour) {
    const int left = std::max(r.Left, 0);
    const int top = std::max(r.Top, 0);
    const int right = std::min(r.Right, width_);
    const int bottom = std::min(r.Bottom, height_);
    // Catches empty, reversed and wholly outside rectangles before an iterator is formed from top.
    // On a picture 10 wide, Left -2 and Right 3 fill columns 0 to 2.
    if (left >= right || top >= bottom)
        return;
    auto row = pixels_.begin() + static_cast<std::ptrdiff_t>(top) * width_;
    if (right - left == 1) {
        // A one-pixel column: the common case of a module at one pixel width.
        for (int y = top; y < bottom; ++y, row += width_)
            row[left] = colour;
        return;
    }
    for (int y = top; y < bottom; ++y, row += width_)
        std::fill(row + left, row + right, colour);
}

void TBitmap::setPixel(int x, int y, TColor colour) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return;
    pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
            static_cast<std::size_t>(x)] = colour;
}

TRect TCanvas::clipRect() const {
    return {0, 0, bitmap_->width(), bitmap_->height()};
}

void TCanvas::fillRect(TRect r) {
    bitmap_->fill(r, BrushColor);
}

// Corners may come in either order. For (0, 0, 5, 4) the pen takes rows 0 and 3 and columns 0 and
// 4, and the brush gets columns 1 to 3 of rows 1 and 2.
void TCanvas::rectangle(int x1, int y1, int x2, int y2) {
    if (x1 > x2)
        std::swap(x1, x2);
    if (y1 > y2)
        std::swap(y1, y2);
    if (x1 == x2 || y1 == y2)
        return;
    // Up to two pixels across, the one-pixel outline covers the whole
    // rectangle and no interior is left for the brush.
    if (x2 - x1 <= 2 || y2 - y1 <= 2) {
        bitmap_->fill({x1, y1, x2, y2}, PenColor);
        return;
    }
    bitmap_->fill({x1, y1, x2, y1 + 1}, PenColor);
    bitmap_->fill({x1, y2 - 1, x2, y2}, PenColor);
    // The side columns leave out the top and bottom rows, which are already drawn.
    bitmap_->fill({x1, y1 + 1, x1 + 1, y2 - 1}, PenColor);
    bitmap_->fill({x2 - 1, y1 + 1, x2, y2 - 1}, PenColor);
    bitmap_->fill({x1 + 1, y1 + 1, x2 - 1, y2 - 1}, BrushColor);
}

void TCanvas::textOut(int x, int y, std::string_view text) {
    // Computed in long long because x plus the width of a long text can exceed int; the minimum
    // with the picture width makes the cast back fit.
    const long long right = static_cast<long long>(x) + textWidth(text);
    bitmap_->fill(
        {x, y, static_cast<int>(std::min<long long>(right, bitmap_->width())), y + kFontCellHeight},
        BrushColor);
    long long cellLeft = x;
    for (const char c : text) {
        if (cellLeft >= bitmap_->width())
            break;
        // Other characters leave a blank cell but still advance. Cells that end at or left of
        // column 0 are skipped, which also keeps cellLeft within int for the cast below.
        if (c >= '0' && c <= '9' && cellLeft + kFontAdvance > 0) {
            const TGlyph& glyph = kDigitGlyphs[static_cast<std::size_t>(c - '0')];
            for (int row = 0; row < kGlyphRows; ++row) {
                for (int column = 0; column < kGlyphColumns; ++column) {
                    if (glyph[static_cast<std::size_t>(row)] & (0x10u >> column))
                        bitmap_->setPixel(static_cast<int>(cellLeft) + column, y + kGlyphTop + row,
                                          FontColor);
                }
            }
        }
        cellLeft += kFontAdvance;
    }
}

int TCanvas::textWidth(std::string_view text) const {
    // The longest text whose width still fits an int; longer texts report that same width instead
    // of overflowing.
    constexpr std::size_t kWidest = std::numeric_limits<int>::max() / kFontAdvance;
    return kFontAdvance * static_cast<int>(std::min(text.size(), kWidest));
}

int TCanvas::textHeight(std::string_view) const {
    return kFontCellHeight;
}

// The control size and canvas_ stay as they are. A canvas reference still held draws nothing,
// since everything is clipped to a 0 x 0 picture.
void TImage::clear() {
    picture_ = TBitmap();
}

TCanvas& TImage::canvas() {
    if (picture_.empty()) {
        picture_ = TBitmap(width_, height_, clWhite);
        // Brush, pen and font return to their defaults with the new picture. With a control size
        // of zero the picture stays empty, so this happens on every call.
        canvas_ = TCanvas(picture_);
    }
    return canvas_;
}
