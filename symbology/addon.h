// EAN-2 and EAN-5 add-on symbols: the issue number of a periodical or the
// price of a book, printed as a small second symbol right of an EAN-13,
// UPC-A, EAN-8 or UPC-E symbol. Here are their tables, their module
// sequences, the one reading of typed input that separates a number from its
// add-on, and the drawing of an add-on into the picture.
#pragma once

#include "symbology/canvas.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace addon {

// Add-on guard and delineator of ISO/IEC 15420 (GS1 General Specifications)
// as module strings ('1' dark). The guard opens the add-on, the delineator
// stands between two of its digits; the digits themselves take the number
// sets A and B of the main symbols (upcean::SetPatterns).
inline constexpr std::string_view kAddOnGuard = "1011";
inline constexpr std::string_view kDelineator = "01";

// Light modules between the right guard of the main symbol and the add-on
// guard (ISO/IEC 15420 allows 7 to 12 after EAN-13 and EAN-8, 9 to 12 after
// UPC-A and UPC-E; 9 suits all four), and right of the add-on.
inline constexpr int kGapModules = 9;
inline constexpr int kRightQuietModules = 5;

// EAN-2, ISO/IEC 15420: the sets of the two digits, chosen by the value of
// the add-on modulo 4.
//
//   value mod 4    0    1    2    3
//   sets           AA   AB   BA   BB
inline constexpr std::array<std::string_view, 4> kEan2Parity = {"AA", "AB", "BA", "BB"};

// EAN-5, ISO/IEC 15420: the sets of the five digits, chosen by the add-on's
// check value (3 x (d1 + d3 + d5) + 9 x (d2 + d4)) mod 10. The check value is
// carried by the sets alone; it has no bars of its own. Each row is the
// UPC-E row of the same digit without its first letter.
//
//   check value   0     1     2     3     4     5     6     7     8     9
//   sets        BBAAA BABAA BAABA BAAAB ABBAA AABBA AAABB ABABA ABAAB AABAB
inline constexpr std::array<std::string_view, 10> kEan5Parity = {
    "BBAAA", "BABAA", "BAABA", "BAAAB", "ABBAA", "AABBA", "AAABB", "ABABA", "ABAAB", "AABAB"};

inline constexpr int kEan2Modules = 20; // guard, digit, delineator, digit
inline constexpr int kEan5Modules = 47; // guard, five digits, four delineators
inline constexpr int kMaxModules = kEan5Modules;

// True for exactly 2 or 5 digits.
bool isAddOn(std::string_view text);
// Modules of an add-on of the given number of digits: 20, 47, else 0.
int moduleCount(std::size_t digits);
// The EAN-5 check value of five digits, 0 to 9.
int ean5CheckValue(std::string_view AddOn);
// The sets of the add-on's digits ("AB", "BBAAA"...); empty for anything
// that is not an add-on.
std::string_view setsOf(std::string_view AddOn);

// Writes the add-on's modules as '0' (light) and '1' (dark) into out and
// returns their count (20 or 47); 0 and out untouched for anything that is
// not an add-on. No gap, no quiet zone.
using TModuleText = std::array<char, kMaxModules>;
int encodeAddOn(std::string_view AddOn, TModuleText& out);
// The same as a string; empty for anything that is not an add-on.
std::string moduleString(std::string_view AddOn);

// Typed input read as a number with an add-on: the number, one space or "+",
// and the add-on of 2 or 5 digits, as in "9780306406157 51299" or
// "9780306406157+51299".
enum class TAddOnSyntax {
    None,        // no add-on: Main is the whole input
    AddOn,       // Main and AddOn split at the separator
    WrongLength, // digits after the separator, but neither 2 nor 5 of them
};
struct TNumberParts {
    std::string_view Main;
    std::string_view AddOn; // the digits after the separator (also for WrongLength)
    TAddOnSyntax Syntax = TAddOnSyntax::None;
};
TNumberParts splitAddOn(std::string_view input);

// Draws the add-on with its left edge at x: the bars from below the digit
// cell down to BarHeight + 10, where the guards of the main symbol end, and
// each digit centred above its bars. The picture is not cleared first.
void drawAddOn(std::string_view AddOn, TImage& Image, int ModuleWidth, int BarHeight, int x);

} // namespace addon
