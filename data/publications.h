// Books, serials and printed music inside EAN-13 numbers: the ISBN of a
// 978 or 979 number hyphenated by the International ISBN Agency's range
// table, its ISBN-10 form, the ISSN of a 977 number and the ISMN of a
// 979-0 number.
#pragma once

#include "data/status.h"

#include <string>
#include <string_view>
#include <vector>

// One registration group of the agency's table.
struct TIsbnGroup {
    std::string Prefix; // EAN.UCC prefix, "978" or "979"
    std::string Group;  // the group's digits, e.g. "0" or "99902"
    std::string Agency; // its language or country area
    // Registrant ranges: Low and High have the same digit count, which is the
    // registrant's length.
    struct TRange {
        std::string Low;
        std::string High;
    };
    std::vector<TRange> Ranges;
};

// The range table; empty when its file is missing or damaged.
struct TIsbnRanges {
    std::vector<TIsbnGroup> Groups;
};

// Parses the decoded table: lines "prefix-group TAB agency TAB ranges", CR LF
// or LF ended; "#" lines, the header line and unusable lines are skipped.
TIsbnRanges parseIsbnRanges(std::string_view text);

// Decodes AppDir + "isbnranges.par" (packed like barcodes.par) into ranges,
// which stay empty when the file is missing or damaged. Fails, naming the
// file, when it is missing, cannot be decoded or holds no group.
TStatus loadIsbnRanges(const std::string& AppDir, TIsbnRanges& ranges);

// What the ISBN of an EAN-13 number beginning with 978 or 979 (not 979-0)
// tells.
struct TIsbnForms {
    bool Isbn = false;     // the number is an ISBN at all
    bool Assigned = false; // group and registrant are in the table
    std::string Isbn13;    // hyphenated, e.g. 978-0-306-40615-7; empty unless Assigned
    std::string Isbn10;    // hyphenated, 978 only, e.g. 0-306-40615-2
    std::string Agency;    // the group's language or country area, when the group is known
};
TIsbnForms isbnForms(const TIsbnRanges& ranges, std::string_view ean13);

// The ISSN of an EAN-13 number beginning with 977, with its own mod-11 check
// digit ("X" for 10), e.g. 0317-8471; Variant receives the issue or variant
// digits (positions 11 and 12). Empty for any other number.
std::string issnOf(std::string_view ean13, std::string* variant = nullptr);

// The "M-" form of an EAN-13 number beginning with 9790, hyphenated by the
// ISMN publisher ranges, e.g. M-2306-7118-7; empty for any other number.
std::string ismnOf(std::string_view ean13);

// ISBN-10 check character of nine digits: weights 10 down to 2, "X" for 10.
char isbn10CheckDigit(std::string_view nineDigits);
