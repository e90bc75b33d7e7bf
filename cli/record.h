// One record of zintarra-check: the fields written for each number checked
// or symbol read.
#pragma once

#include <array>
#include <optional>
#include <string_view>

// The fields of one record, in their default output order. A run writes
// some of them: the scan fields only with --scan, expected only with
// --expect, modules only with --modules; modules stays last.
enum TField : int {
    fFile,
    fInput,
    fResult,
    fNumber,
    fType,
    fPrefixName,
    fPrefixInfo,
    fProduct,
    fMessage,
    fAddOn,
    fLookup,
    fIsbn,
    fIsbn10,
    fIssn,
    fIsmn,
    fPage,
    fPosition,
    fExpected,
    fModules,
};
inline constexpr int FieldCount = 19;
inline constexpr std::array<std::string_view, FieldCount> FieldNames = {
    "file",    "input",   "result",   "number",   "type",   "prefix_name", "prefix_info",
    "product", "message", "addon",    "lookup",   "isbn",   "isbn10",      "issn",
    "ismn",    "page",    "position", "expected", "modules"};
static_assert(FieldNames[fModules] == "modules" && fModules == FieldCount - 1);

// The text of each field; views into the checker that made the record,
// valid until its next check.
using TRecord = std::array<std::string_view, FieldCount>;

// The field of that name; none for a name that is not a field's.
inline std::optional<TField> fieldNamed(std::string_view name) {
    for (int f = 0; f < FieldCount; ++f)
        if (FieldNames[static_cast<size_t>(f)] == name)
            return static_cast<TField>(f);
    return std::nullopt;
}
