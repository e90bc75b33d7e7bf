// What the four EAN/UPC units share: the number-set tables, the check digit
// rule, the UPC-E expansion, the module sequence of each symbology and the
// check without drawing.
#pragma once

#include "canvas.h"
#include "types.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace upcean {

// Length N of a number of the symbology; 0 for btAutodetect or anything else.
int NumberLength(TBarcodeType type);

// UPC-A expansion of a UPC-E number by the zero-suppression rules: takes
// the 8 characters of a UPC-E number (number system, six data digits, check
// digit; positions 1 to 7 must be digits) and returns the 12-digit UPC-A
// number whose last digit is the UPC-E number's own check digit as given.
std::string ExpandUpcE(std::string_view upce);

// The check of CheckAndDraw without the drawing: length and character tests
// and the correction of the check digit. Msg receives the LangStrings text.
TCheckResult CheckNumber(TBarcodeType type, std::string& Number, std::string& Msg);

// One module of a symbol.
struct TModule {
    bool Dark;
    bool Long; // guards, and the first and last digit of UPC-A
};
inline constexpr int MaxModules = 95;
using TModuleSequence = std::array<TModule, MaxModules>;

// Writes the module sequence of a checked number (full length, digits only)
// from left to right into out and returns its length: 95 for EAN-13 and
// UPC-A, 67 for EAN-8, 51 for UPC-E. No quiet zone.
int EncodeModules(TBarcodeType type, std::string_view Number, TModuleSequence& out);
// The same sequence as a string of '0' (light) and '1' (dark).
std::string ModuleString(TBarcodeType type, std::string_view Number);

// CheckAndDraw of the unit of the given symbology (btEAN13 to btUPCE).
TCheckResult CheckAndDraw(TBarcodeType type, std::string& Number, TImage& Image,
                          int ModuleWidth, int BarHeight, std::string& Msg);

} // namespace upcean
