#include "symbology/symbology.h"

#include "symbology/ean13lib.h"
#include "symbology/ean8lib.h"
#include "symbology/upcalib.h"
#include "symbology/upcean.h"
#include "symbology/upcelib.h"

namespace symbology {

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
    default:
        return upcean::CheckNumber(type, Number, Msg);
    }
}

} // namespace symbology
