// The one place above the four symbology units: it picks the unit for a
// symbology and sets an add-on beside the unit's symbol. The units include
// only the shared tables of upcean, never this file, so the include graph has
// no circle.
#pragma once

#include "symbology/canvas.h"
#include "symbology/types.h"

#include <string>
#include <string_view>

namespace symbology {

// CheckAndDraw of the unit of the given symbology (btEAN13 to btUPCE).
// Any other type gives crBadLength with LangStrings entry 13.
TCheckResult CheckAndDraw(TBarcodeType type, std::string& Number, TImage& Image, int ModuleWidth,
                          int BarHeight, std::string& Msg);

// The same, and on success the add-on (2 or 5 digits; empty for none) drawn
// right of the symbol, addon::kGapModules modules after its last module.
TCheckResult CheckAndDraw(TBarcodeType type, std::string& Number, std::string_view AddOn,
                          TImage& Image, int ModuleWidth, int BarHeight, std::string& Msg);

// Left edge of the add-on in the unit's picture; 0 for a type other than
// btEAN13 to btUPCE.
int addOnX(TBarcodeType type, int ModuleWidth);
// Width a picture needs for the unit's symbol with an add-on of the given
// number of digits and its right quiet zone; 0 without an add-on or for
// another type.
int addOnPictureWidth(TBarcodeType type, std::size_t addOnDigits, int ModuleWidth);

} // namespace symbology
