// The prefix table: for the first two or three digits of a number, the
// country or numbering organisation that issued it and one line of
// information.
#pragma once

#include "data/status.h"

#include <array>
#include <string>
#include <string_view>

struct TPrefix {
    std::string Name; // empty: the entry is absent
    std::string Info;
};

// Indexed by prefix key: 0 to 99 are the two-digit keys "00" to "99",
// 100 to 999 the three-digit keys.
using TPrefixTable = std::array<TPrefix, 1000>;

// The key of an index: the index in decimal, with a "0" in front below 10.
std::string prefixKey(int index);

// Fills the table from the decoded text (lines ended by CR LF, fields
// prefix or range, Name, Info separated by TAB). Entries above 990 are never
// filled; later lines win. Name and Info are stored as UTF-8, each read as
// Windows-1252 when it is not valid UTF-8.
void parsePrefixText(std::string_view Text, TPrefixTable& PrefixTable);

// Decodes AppDir + "barcodes.par" and fills the table; a missing or damaged
// file leaves it empty. Fails, naming the file, when the file is missing,
// cannot be decoded or holds no prefix.
TStatus LoadPrefixTable(const std::string& AppDir, TPrefixTable& PrefixTable);

// The same for the GS1-8 prefixes of EAN-8 numbers: AppDir + "barcodes8.par",
// a container of the same form, read the same way.
TStatus loadPrefixTable8(const std::string& AppDir, TPrefixTable& PrefixTable8);

// Index of the first filled entry below Limit whose key starts Number, or -1.
int FindPrefix(const TPrefixTable& PrefixTable, std::string_view Number, int Limit);
