#include "symbology/upcelib.h"

#include "symbology/upcean.h"

#include <array>

namespace upcelib {

namespace {

// Number system and check digit beside the guards, raised 6 pixels above the
// data digits. The text positions are fixed and do not follow the module width.
constexpr std::array<upcean::TTextRun, 3> kDigitRuns = {{
    {0, 1, 1, -5},  // number system "0" left of the start guard
    {1, 6, 16, 1},  // the six data digits
    {7, 1, 63, -5}, // check digit right of the end guard
}};

} // namespace

int CheckDigit(const std::string& Number) {
    return upcean::CheckDigit(btUPCE, Number);
}

void DrawModule(TImage& Image, int ModuleWidth, int x, int bottom, TColor colour) {
    upcean::DrawModule(Image, ModuleWidth, x, bottom, colour);
}

void DrawBars(const std::string& Number, TImage& Image, int ModuleWidth, int BarHeight) {
    upcean::drawSymbol(btUPCE, Number, Image, ModuleWidth, BarHeight, kFirstModuleX, DrawModule);
}

void DrawDigits(const std::string& Number, TImage& Image, int, int BarHeight) {
    upcean::writeDigits(Number, Image, BarHeight, kDigitRuns);
}

TCheckResult CheckAndDraw(std::string& Number, TImage& Image, int ModuleWidth, int BarHeight,
                          std::string& Msg) {
    const TCheckResult result = upcean::checkNumber(btUPCE, Number, Msg);
    if (result >= crValid) {
        DrawBars(Number, Image, ModuleWidth, BarHeight);
        DrawDigits(Number, Image, ModuleWidth, BarHeight);
    }
    return result;
}

} // namespace upcelib
