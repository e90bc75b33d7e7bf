// The one place above the four symbology units: it picks the unit for a
// symbology. The units include only the shared tables of upcean, never this
// file, so the include graph has no circle.
#pragma once

#include "symbology/canvas.h"
#include "symbology/types.h"

#include <string>

namespace symbology {

// CheckAndDraw of the unit of the given symbology (btEAN13 to btUPCE).
// Any other type gives crBadLength with LangStrings entry 13.
TCheckResult CheckAndDraw(TBarcodeType type, std::string& Number, TImage& Image, int ModuleWidth,
                          int BarHeight, std::string& Msg);

} // namespace symbology
