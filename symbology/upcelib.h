// The UPC-E unit: tests a UPC-E number, corrects its check digit and draws
// its symbol with the human-readable digits.
#pragma once

#include "symbology/canvas.h"
#include "symbology/types.h"

#include <string>

namespace upcelib {

// Left edge of the first module in the picture.
inline constexpr int kFirstModuleX = 10;

// Check digit computed from positions 1 to N-1, which must be digits.
int CheckDigit(const std::string& Number);
// Paints one module whose left edge is x, from row 0 down to bottom.
void DrawModule(TImage& Image, int ModuleWidth, int x, int bottom, TColor colour);
// Clears the picture and paints the whole module sequence.
void DrawBars(const std::string& Number, TImage& Image, int ModuleWidth, int BarHeight);
// Writes the human-readable digits.
void DrawDigits(const std::string& Number, TImage& Image, int ModuleWidth, int BarHeight);
// Tests length and characters, corrects a wrong check digit in Number and,
// on success, draws the symbol. Msg is empty exactly for crValid.
TCheckResult CheckAndDraw(std::string& Number, TImage& Image, int ModuleWidth, int BarHeight,
                          std::string& Msg);

} // namespace upcelib
