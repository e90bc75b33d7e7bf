#include "symbology/upcalib.h"

#include "symbology/upcean.h"

#include <array>

namespace upcalib {

namespace {

// The first and last digit stand outside the guards, the two halves under
// the bars. The text positions are fixed and do not follow the module width.
constexpr std::array<upcean::TTextRun, 4> kDigitRuns = {{
    {0, 1, 1, 1},    // number system beside the start guard
    {1, 5, 22, 1},   // characters 2 to 6
    {6, 5, 61, 1},   // characters 7 to 11
    {11, 1, 107, 1}, // check digit beside the end guard
}};

} // namespace

int CheckDigit(const std::string& Number) {
    return upcean::CheckDigit(btUPCA, Number);
}

void DrawModule(TImage& Image, int ModuleWidth, int x, int bottom, TColor colour) {
    upcean::DrawModule(Image, ModuleWidth, x, bottom, colour);
}

void DrawBars(const std::string& Number, TImage& Image, int ModuleWidth, int BarHeight) {
    upcean::drawSymbol(btUPCA, Number, Image, ModuleWidth, BarHeight, kFirstModuleX, DrawModule);
}

void DrawDigits(const std::string& Number, TImage& Image, int, int BarHeight) {
    upcean::writeDigits(Number, Image, BarHeight, kDigitRuns);
}

TCheckResult CheckAndDraw(std::string& Number, TImage& Image, int ModuleWidth, int BarHeight,
                          std::string& Msg) {
    const TCheckResult result = upcean::checkNumber(btUPCA, Number, Msg);
    if (result >= crValid) {
        DrawBars(Number, Image, ModuleWidth, BarHeight);
        DrawDigits(Number, Image, ModuleWidth, BarHeight);
    }
    return result;
}

} // namespace upcalib
