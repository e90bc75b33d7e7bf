// Country names in the program's languages, packed at build time from
// Debian's iso-codes (ISO 3166-1 names and their translations) by
// tools/countrynames.py; nothing of iso-codes is read at run time.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <string_view>

namespace countrynames {

// The languages of the packed names, as ISO 639-1 codes.
inline constexpr std::size_t kLanguageCount = 2;
extern const std::array<std::string_view, kLanguageCount> kLanguages;

// One English name of a country (ISO's name, common or official name, or a
// name the prefix and ISBN tables use), with the country's code ("BE+LU"
// for a name of two) and its name in each of kLanguages.
struct TCountryRow {
    std::string_view English;
    std::string_view Code;
    std::array<std::string_view, kLanguageCount> Local;
};

// The generated rows, sorted by English (byte order).
extern const std::span<const TCountryRow> kRows;

// The row of an English name; null for a name that is no country's.
const TCountryRow* find(std::string_view english);

// The country's name in the language of that ISO 639-1 code; empty when the
// name is no country's or the language is not packed.
std::string_view localName(std::string_view english, std::string_view language);

} // namespace countrynames
