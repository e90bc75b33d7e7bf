#include "tests/symbology/symbologytest.h"

#include "symbology/ean13lib.h"
#include "symbology/ean8lib.h"
#include "symbology/upcalib.h"
#include "symbology/upcelib.h"

#include <algorithm>
#include <stdexcept>

namespace symbologytest {

const std::vector<TUnit>& Units() {
    static const std::vector<TUnit> units = {
        {btEAN13, "EAN13", ean13lib::CheckAndDraw, ean13lib::CheckDigit, ean13lib::DrawBars,
         ean13lib::DrawDigits, 13, 14, 99},
        {btUPCA, "UPCA", upcalib::CheckAndDraw, upcalib::CheckDigit, upcalib::DrawBars,
         upcalib::DrawDigits, 12, 42, 116},
        {btEAN8, "EAN8", ean8lib::CheckAndDraw, ean8lib::CheckDigit, ean8lib::DrawBars,
         ean8lib::DrawDigits, 8, 43, 71},
        {btUPCE, "UPCE", upcelib::CheckAndDraw, upcelib::CheckDigit, upcelib::DrawBars,
         upcelib::DrawDigits, 8, 49, 71},
    };
    return units;
}

const TUnit& UnitOf(TBarcodeType type) {
    for (const TUnit& unit : Units()) {
        if (unit.Type == type)
            return unit;
    }
    throw std::invalid_argument("no unit for the type");
}

void KnownMessages::SetUp() {
    saved_ = LangStrings;
    for (int i = 0; i < kLangStringCount; ++i)
        LangStrings[static_cast<std::size_t>(i)] = text(i);
}

void KnownMessages::TearDown() {
    LangStrings = saved_;
}

TBitmap Drawn(const TUnit& unit, std::string number, int moduleWidth, int barHeight) {
    TImage image(unit.PictureWidth, PictureHeight);
    std::string msg;
    const TCheckResult result = unit.CheckAndDraw(number, image, moduleWidth, barHeight, msg);
    EXPECT_GE(result, crValid) << unit.Name << " " << number;
    return image.picture();
}

int OtherColours(const TBitmap& picture) {
    return static_cast<int>(std::count_if(picture.pixels().begin(), picture.pixels().end(),
                                          [](TColor c) { return c != clBlack && c != clWhite; }));
}

} // namespace symbologytest
