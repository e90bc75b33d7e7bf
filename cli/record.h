// One record of zintarra-check: the fields written for each number checked
// or symbol read.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>

// The fields of one record, in their default output order. A run writes
// some of them: the scan fields only with --scan, expected only with
// --expect, the print check's fields (magnification to verdict) only with
// --preflight, modules only with --modules; modules stays last.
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
    fGs1,
    fDigitalLink,
    fPage,
    fPosition,
    fExpected,
    fMagnification,
    fXMm,
    fBarHeightMm,
    fTruncation,
    fQuietLeft,
    fQuietRight,
    fBarGainMm,
    fSymbolContrast,
    fMinEdgeContrast,
    fModulation,
    fDefects,
    fDecodability,
    fFindings,
    fVerdict,
    fModules,
};
inline constexpr int kFieldCount = 35;
// clang-format off
inline constexpr std::array<std::string_view, kFieldCount> kFieldNames = {
    "file",    "input",   "result",       "number", "type",     "prefix_name", "prefix_info",
    "product", "message", "addon",        "lookup", "isbn",     "isbn10",      "issn",
    "ismn",    "gs1",     "digital_link", "page",   "position", "expected",
    "magnification", "x_mm", "bar_height_mm", "truncation", "quiet_left", "quiet_right",
    "bar_gain_mm", "symbol_contrast", "min_edge_contrast", "modulation", "defects",
    "decodability", "findings", "verdict",
    "modules"};
// clang-format on
static_assert(kFieldNames[fModules] == "modules" && fModules == kFieldCount - 1);

// The text of each field; views into the checker that made the record,
// valid until its next check.
using TRecord = std::array<std::string_view, kFieldCount>;

// The field of that name; none for a name that is not a field's.
inline std::optional<TField> fieldNamed(std::string_view name) {
    for (int f = 0; f < kFieldCount; ++f)
        if (kFieldNames[static_cast<size_t>(f)] == name)
            return static_cast<TField>(f);
    return std::nullopt;
}

// Fields as bits (1 << fInput, ...).
using TFieldMask = std::uint64_t;

// Whether every byte of text is printable ASCII (0x20 to 0x7F), eight bytes
// at a time: subtracting 0x20 from each byte sets its top bit only for a byte
// below 0x20 (a borrow then only follows such a byte), and a byte from 0x80
// has it set already. The last word overlaps the one before it rather than
// being assembled byte by byte; shorter texts take two words of four.
inline bool printableAscii(std::string_view text) {
    const char* const data = text.data();
    const std::size_t size = text.size();
    const auto test = [data](std::size_t at, auto word, auto spaces) {
        std::memcpy(&word, data + at, sizeof word);
        return (word - spaces) | word;
    };
    if (size >= 8) {
        constexpr std::uint64_t kSpaces = 0x2020202020202020;
        std::uint64_t seen = test(size - 8, std::uint64_t{}, kSpaces);
        for (std::size_t at = 0; at + 8 < size; at += 8)
            seen |= test(at, std::uint64_t{}, kSpaces);
        return (seen & 0x8080808080808080) == 0;
    }
    if (size >= 4) {
        constexpr std::uint32_t kSpaces = 0x20202020;
        return ((test(0, std::uint32_t{}, kSpaces) | test(size - 4, std::uint32_t{}, kSpaces)) &
                0x80808080) == 0;
    }
    for (std::size_t i = 0; i < size; ++i)
        if (static_cast<unsigned char>(data[i] - 0x20) >= 0x60)
            return false;
    return true;
}
