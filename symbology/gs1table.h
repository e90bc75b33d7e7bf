// The rows of the AI table (data/gs1ai.tsv) and of its code lists
// (data/gs1codes.tsv), compiled in at build time by tools/gs1aitable: each
// column as written, "" where the table has "-".
#pragma once

#include <array>
#include <span>

namespace gs1 {

struct TAiRow {
    const char* Ais;        // "01" or a range "3100-3105"
    const char* Flags;      // "*" predefined length, "?" Digital Link attribute
    const char* Format;     // "N14,csum,gcppos2", "N6 [X1],hyphen"
    const char* Attributes; // "req=01,02 ex=310n", "dlpkey=22,10,21|235"
    const char* Title;      // "GTIN"
};

struct TCodeListRow {
    const char* Name;  // the content test: "iso3166", "iso4217", ...
    const char* Codes; // "004 008 010 ...", separated by blanks
};

extern const std::span<const TAiRow> kAiTable;
extern const std::span<const TCodeListRow> kCodeLists;

} // namespace gs1
