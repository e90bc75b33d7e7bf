/*
 * Routes each request to the library of the given symbology and places an optional add-on to the
 * right of the symbol it drew. The position comes from symbolRight, and addOnX and
 * addOnPictureWidth both build on it, so the drawing and the picture size agree. A type outside
 * the four shows up as 0 in these lengths.
 */
#include "symbology/symbology.h"

#include "symbology/addon.h"
#include "symbology/ean13lib.h"
#include "symbology/ean8lib.h"
#include "symbology/upcalib.h"
#include "symbology/upcean.h"
#include "symbology/upcelib.h"

namespace symbology {

namespace {

// Right edge of the unit's symbol: its first module's left edge plus its
// modules.
int symbolRight(TBarcodeType type, int ModuleWidth) {
    int x0 = 0;
    switch (type) {
    case btEAN13:
        x0 = ean13lib::kFirstModuleX;
        break;
    case btUPCA:
        x0 = upcalib::kFirstModuleX;
        break;
    case btEAN8:
        x0 = ean8lib::kFirstModuleX;
        break;
    case btUPCE:
        x0 = upcelib::kFirstModuleX;
        break;
    default:
        return 0;
    }
    // The first module's offset is taken as it stands; only the modules scale with ModuleWidth.
    return x0 + upcean::symbolModules(type) * ModuleWidth;
}

} // namespace

TCheckResult CheckAndDraw(TBarcodeType type, std::string& Number, TImage& Image, int ModuleWidth,
                          int BarHeight, std::string& Msg) {
    switch (type) {
    case btEAN13:
        return ean13lib::CheckAndDraw(Number, Image, ModuleWidth, BarHeight, Msg);
    case btUPCA:
        return upcalib::CheckAndDraw(Number, Image, ModuleWidth, BarHeight, Msg);
    case btEAN8:
        return ean8lib::CheckAndDraw(Number, Image, ModuleWidth, BarHeight, Msg);
    case btUPCE:
        return upcelib::CheckAndDraw(Number, Image, ModuleWidth, BarHeight, Msg);
    // Nothing is drawn for another type; the number check alone supplies the result and the
    // message.
    default:
        return upcean::checkNumber(type, Number, Msg);
    }
}

TCheckResult CheckAndDraw(TBarcodeType type, std::string& Number, std::string_view AddOn,
                          TImage& Image, int ModuleWidth, int BarHeight, std::string& Msg) {
    const TCheckResult result = CheckAndDraw(type, Number, Image, ModuleWidth, BarHeight, Msg);
    // Relies on the order of TCheckResult: the values from crValid upwards count as success. The
    // main symbol has to be drawn first, and the result returned is its own, whatever the add-on
    // holds.
    if (result >= crValid && !AddOn.empty())
        addon::drawAddOn(AddOn, Image, ModuleWidth, BarHeight, addOnX(type, ModuleWidth));
    return result;
}

int addOnX(TBarcodeType type, int ModuleWidth) {
    const int right = symbolRight(type, ModuleWidth);
    // Passes the 0 on before adding the gap, which would otherwise turn an unknown type into a
    // plausible position.
    return right == 0 ? 0 : right + addon::kGapModules * ModuleWidth;
}

int addOnPictureWidth(TBarcodeType type, std::size_t addOnDigits, int ModuleWidth) {
    const int modules = addon::moduleCount(addOnDigits);
    const int x = addOnX(type, ModuleWidth);
    // Either 0 means there is nothing to set beside the symbol: no add-on of that length, or no
    // such type.
    if (modules == 0 || x == 0)
        return 0;
    return x + (modules + addon::kRightQuietModules) * ModuleWidth;
}

} // namespace symbology
