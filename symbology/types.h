// Types shared by the whole program: the symbology selector values, the
// outcome of a symbology check, the type names and the message table.
#pragma once

#include <array>
#include <string>

// The type selector's item index; the same numbers are stored in the
// settings ("Type") and in the product store.
enum TBarcodeType : int {
    btAutodetect = 0,
    btEAN13 = 1,
    btUPCA = 2,
    btEAN8 = 3,
    btUPCE = 4,
};

// Outcome of a symbology check. A result of 0 or more means success.
enum TCheckResult : int {
    crBadChars = -2,
    crBadLength = -1,
    crValid = 0,
    crCorrected = 1,
};

inline constexpr std::array<const char*, 5> TypeNames = {"Autodetect", "EAN-13", "UPC-A", "EAN-8",
                                                         "UPC-E"};

// Indices of the message table that the core reads itself.
namespace msg {
inline constexpr int kNoTypeDetected = 11;
inline constexpr int kFailureLabel = 12;
inline constexpr int kWrongLength = 13;
inline constexpr int kBadCharsEaN13 = 14;
inline constexpr int kCheckDigitCorrected = 15;
inline constexpr int kBadCharsUpca = 42;
inline constexpr int kBadCharsEaN8 = 43;
inline constexpr int kBadCharsUpce = 49;
} // namespace msg

// Process-wide table of user-interface texts, indices 0 to 1000. Empty until
// a language file fills it; entries are only ever overwritten.
inline constexpr int kLangStringCount = 1001;
using TLangStrings = std::array<std::string, kLangStringCount>;
extern TLangStrings LangStrings;
