#include "symbology/ean8lib.h"

#include "symbology/upcean.h"

#include <array>

namespace ean8lib {

namespace {

// The whole number in one run under the bars. The text positions are fixed
// and do not follow the module width.
constexpr std::array<upcean::TTextRun, 1> kDigitRuns = {{
    {0, 8, 12, 5}, // characters 1 to 8 at (12, BarHeight + 5)
}};

} // namespace

int CheckDigit(const std::string& Number) {
    return upcean::CheckDigit(btEAN8, Number);
}

void DrawModule(TImage& Image, int ModuleWidth, int x, int bottom, TColor colour) {
    upcean::DrawModule(Image, ModuleWidth, x, bottom, colour);
}

void DrawBars(const std::string& Number, TImage& Image, int ModuleWidth, int BarHeight) {
    upcean::drawSymbol(btEAN8, Number, Image, ModuleWidth, BarHeight, kFirstModuleX, DrawModule);
}

void DrawDigits(const std::string& Number, TImage& Image, int, int BarHeight) {
    upcean::writeDigits(Number, Image, BarHeight, kDigitRuns);
}

TCheckResult CheckAndDraw(std::string& Number, TImage& Image, int ModuleWidth, int BarHeight,
                          std::string& Msg) {
    const TCheckResult result = upcean::checkNumber(btEAN8, Number, Msg);
    if (result >= crValid) {
        DrawBars(Number, Image, ModuleWidth, BarHeight);
        DrawDigits(Number, Image, ModuleWidth, BarHeight);
    }
    return result;
}

} // namespace ean8lib
