// OCR-B outlines of the characters a printed symbol carries: the digits, the
// light-margin indicators "<" and ">", and the other printable ASCII
// characters for the human-readable text of 2D symbols. Plain data, so every export draws
// identical digits on every machine without a font installed.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace ocrb {

// Path operations of an outline, each followed by its points (x, y):
// MoveTo 1 point, LineTo 1, CubicTo 3 (two control points and the end),
// Close none. Coordinates are font units, y upwards from the baseline.
enum TOp : std::int16_t { MoveTo = 0, LineTo = 1, CubicTo = 2, Close = 3 };

struct TGlyph {
    char Char;
    int Advance; // font units
    const std::int16_t* Ops;
    std::size_t Size;
};

inline constexpr std::size_t kGlyphCount = 94;
extern const int kUnitsPerEm;
extern const std::array<TGlyph, kGlyphCount> kGlyphs; // "0" to "9", "<", ">", then "!" to "~"

// The glyph of a character; nullptr for any other.
const TGlyph* glyphFor(char c);

} // namespace ocrb
