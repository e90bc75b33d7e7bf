// Names and texts of the prefix and ISBN tables in the language applied
// last. The tables stay English; their texts are looked up here: the
// program's own kinds of prefix and their explanations in the message table,
// country names in the table packed from iso-codes (data/countrynames.h).
// A text found in neither is shown as it stands.
#pragma once

#include <string_view>

// What a name of the tables is, for the label in front of it.
enum class TNameRole { Place, Kind, Issuer };

// A name of the prefix or ISBN tables (a country, a language area, a kind of
// prefix) in the language applied last.
std::string_view localName(std::string_view name);

// Whether the name is one that localName knows (a country of ISO 3166 or a
// name of the program's own); the rest are shown as they stand.
bool knownName(std::string_view name);

// A prefix entry's information text in the language applied last.
std::string_view localInfo(std::string_view info);

// What the name stands for: a place (a country, a language area, also any
// name not known), a kind of prefix, or an issuer of numbers.
TNameRole nameRole(std::string_view name);
