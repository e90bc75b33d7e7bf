// What the four EAN/UPC units share: the number-set tables, the check digit
// rule, the UPC-E expansion, the module sequence of each symbology and the
// check without drawing.
#pragma once

#include "symbology/canvas.h"
#include "symbology/types.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace upcean {

// The number sets of ISO/IEC 15420 (GS1 General Specifications): the 7-module
// pattern of each digit, the bit of value 0x40 being the leftmost module and a
// set bit a dark module.
enum TNumberSet : int { setA = 0, setB = 1, setC = 2 };
inline constexpr int kPatternModules = 7;
inline constexpr std::array<std::array<std::uint8_t, 10>, 3> SetPatterns = {{
    // 0     1     2     3     4     5     6     7     8     9
    {0x0D, 0x19, 0x13, 0x3D, 0x23, 0x31, 0x2F, 0x3B, 0x37, 0x0B}, // A: odd parity
    {0x27, 0x33, 0x1B, 0x21, 0x1D, 0x39, 0x05, 0x11, 0x09, 0x17}, // B: even parity
    {0x72, 0x66, 0x6C, 0x42, 0x5C, 0x4E, 0x50, 0x44, 0x48, 0x74}, // C: right half
}};

// EAN-13: the sets of the six left-half digits chosen by the first digit, ten
// rows of six letters, row r beginning at character 6 * r. Row 0 (all A) is
// also the left half of UPC-A and EAN-8.
inline constexpr std::string_view FirstDigitParity = "AAAAAA"  // 0
                                                     "AABABB"  // 1
                                                     "AABBAB"  // 2
                                                     "AABBBA"  // 3
                                                     "ABAABB"  // 4
                                                     "ABBAAB"  // 5
                                                     "ABBBAA"  // 6
                                                     "ABABAB"  // 7
                                                     "ABABBA"  // 8
                                                     "ABBABA"; // 9

// UPC-E, number system 0: the sets of the six data digits chosen by the check
// digit. Bit 0x20 belongs to the first data digit, 0x01 to the sixth; a set
// bit selects set B, a clear bit set A.
//
//   check digit   0      1      2      3      4      5      6      7      8      9
//   sets        BBBAAA BBABAA BBAABA BBAAAB BABBAA BAABBA BAAABB BABABA BABAAB BAABAB
inline constexpr std::array<std::uint8_t, 10> UpcEParity = {0x38, 0x34, 0x32, 0x31, 0x2C,
                                                            0x26, 0x23, 0x2A, 0x29, 0x25};

// Guard patterns as module strings ('1' dark); all are long.
inline constexpr std::string_view kNormalGuard = "101"; // start and end; start of UPC-E
inline constexpr std::string_view kCentreGuard = "01010";
inline constexpr std::string_view kUpcEEndGuard = "010101";

// Length N of a number of the symbology; 0 for btAutodetect or anything else.
int numberLength(TBarcodeType type);
// Modules of the symbology's sequence: 95 for EAN-13 and UPC-A, 67 for
// EAN-8, 51 for UPC-E; 0 for btAutodetect or anything else.
int symbolModules(TBarcodeType type);

// UPC-A expansion of a UPC-E number by the zero-suppression rules: takes
// the 8 characters of a UPC-E number (number system, six data digits, check
// digit; positions 1 to 7 must be digits) and returns the 12-digit UPC-A
// number whose last digit is the UPC-E number's own check digit as given;
// an empty string for any other input.
std::string expandUpcE(std::string_view upce);

// Modulo-10 check digit of the data digits (the number without its check
// digit): weight 3 on the last data digit and on every second one leftwards
// from it, weight 1 on the others; 10 - (sum mod 10), 0 for 10. A character
// that is not a digit counts as 0.
int mod10CheckDigit(std::string_view data);

// Check digit of a number of the symbology from its positions 1 to N-1, as the
// unit's CheckDigit computes it (UPC-E through its UPC-A expansion). Missing
// positions and characters other than digits count as "0". -1 for a type
// other than btEAN13 to btUPCE.
int CheckDigit(TBarcodeType type, std::string_view Number);

// The check of CheckAndDraw without the drawing: length (in characters) and
// character tests and the correction of the check digit. Msg receives the
// LangStrings text.
TCheckResult checkNumber(TBarcodeType type, std::string& Number, std::string& Msg);

// One module of a symbol.
struct TModule {
    bool Dark;
    bool Long; // guards, and the first and last digit of UPC-A
};
inline constexpr int kMaxModules = 95;
using TModuleSequence = std::array<TModule, kMaxModules>;

// Writes the module sequence of a checked number (full length, digits only)
// from left to right into out and returns its length: 95 for EAN-13 and
// UPC-A, 67 for EAN-8, 51 for UPC-E. No quiet zone.
// Returns 0 and leaves out alone when Number does not have the symbology's
// length and digits only (a UPC-E number must begin with "0").
int encodeModules(TBarcodeType type, std::string_view Number, TModuleSequence& out);
// The same sequence as a string of '0' (light) and '1' (dark); empty where
// EncodeModules returns 0.
std::string moduleString(TBarcodeType type, std::string_view Number);

// The unit operations the four units share. DrawModule paints the rectangle
// (x, 0)-(x + ModuleWidth, bottom) outlined in colour and filled with the
// brush. DrawSymbol clears the picture to white and hands each module of the
// sequence, from left edge x0 on, to drawModule with bottom BarHeight + 10 for
// a long module and BarHeight for a normal one.
void DrawModule(TImage& Image, int ModuleWidth, int x, int bottom, TColor colour);
using TDrawModule = void (*)(TImage& Image, int ModuleWidth, int x, int bottom, TColor colour);
void drawSymbol(TBarcodeType type, const std::string& Number, TImage& Image, int ModuleWidth,
                int BarHeight, int x0, TDrawModule drawModule);

// A run of human-readable digits: Count characters from character First
// (counted from 0) written with the top-left corner of the text cell at
// (X, BarHeight + Dy).
struct TTextRun {
    int First;
    int Count;
    int X;
    int Dy;
};
// Writes the runs with the canvas's text output; characters beyond the end of
// Number are left out.
void writeDigits(const std::string& Number, TImage& Image, int BarHeight,
                 std::span<const TTextRun> runs);

} // namespace upcean
