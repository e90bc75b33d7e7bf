// A small picture and canvas for the symbology units to draw on: the stand-in
// for an image control with a drawable canvas. It carries its own bitmap font
// for the digits, so every picture is identical on every machine and holds
// only the colours drawn into it.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

using TColor = std::uint32_t; // 0x00RRGGBB
inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;

struct TRect {
    int Left = 0, Top = 0, Right = 0, Bottom = 0; // Right and Bottom excluded
    friend bool operator==(const TRect&, const TRect&) = default;
};

// A picture of 32-bit pixels, row-major; empty when it has no pixels.
class TBitmap {
  public:
    TBitmap() = default;
    TBitmap(int width, int height, TColor fill);

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }
    // Colour of a pixel; clWhite outside the picture.
    TColor pixel(int x, int y) const;
    // Fills the part of the rectangle that lies inside the picture.
    void fill(TRect r, TColor colour);
    void setPixel(int x, int y, TColor colour); // ignored outside the picture
    const std::vector<TColor>& pixels() const { return pixels_; }

    friend bool operator==(const TBitmap&, const TBitmap&) = default;

  private:
    int width_ = 0;
    int height_ = 0;
    std::vector<TColor> pixels_;
};

// Drawing state over one picture, as a fresh canvas has it: white brush,
// black solid pen one pixel wide, black text in the built-in digit font.
class TCanvas {
  public:
    explicit TCanvas(TBitmap& bitmap) : bitmap_(&bitmap) {}

    TColor BrushColor = clWhite;
    TColor PenColor = clBlack;
    TColor FontColor = clBlack;

    // The whole picture.
    TRect clipRect() const;
    // Fills r with the brush colour.
    void fillRect(TRect r);
    // Outline with the pen, interior with the brush; the rectangle covers
    // columns x1 to x2 - 1 and rows y1 to y2 - 1.
    void rectangle(int x1, int y1, int x2, int y2);
    // Writes text with the top-left corner of its cell at (x, y), on an
    // opaque background in the brush colour.
    void textOut(int x, int y, std::string_view text);
    int textWidth(std::string_view text) const;
    int textHeight(std::string_view text) const;
    TColor pixel(int x, int y) const { return bitmap_->pixel(x, y); }

  private:
    TBitmap* bitmap_;
};

// Metrics of the built-in font: each character advances 6 pixels in a cell
// 13 pixels high.
inline constexpr int kFontAdvance = 6;
inline constexpr int kFontCellHeight = 13;

// The image control: a control size and a picture that may be empty. The
// first use of the canvas of an empty picture creates a white picture of the
// control's size with a fresh canvas.
class TImage {
  public:
    TImage() = default;
    TImage(int width, int height) : width_(width), height_(height) {}
    TImage(const TImage&) = delete;
    TImage& operator=(const TImage&) = delete;

    void setSize(int width, int height) {
        width_ = width;
        height_ = height;
    }
    int width() const { return width_; }
    int height() const { return height_; }

    bool empty() const { return picture_.empty(); }
    // Removes the picture; the next use of the canvas starts a fresh one.
    void clear();
    TCanvas& canvas();
    const TBitmap& picture() const { return picture_; }

  private:
    int width_ = 0;
    int height_ = 0;
    TBitmap picture_;
    TCanvas canvas_{picture_};
};
