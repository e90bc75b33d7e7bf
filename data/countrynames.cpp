#include "data/countrynames.h"

#include <algorithm>

namespace countrynames {

const TCountryRow* find(std::string_view english) {
    const auto row = std::lower_bound(
        kRows.begin(), kRows.end(), english,
        [](const TCountryRow& r, std::string_view name) { return r.English < name; });
    return row != kRows.end() && row->English == english ? &*row : nullptr;
}

std::string_view localName(std::string_view english, std::string_view language) {
    const TCountryRow* row = find(english);
    if (!row)
        return {};
    for (std::size_t i = 0; i < kLanguages.size(); ++i)
        if (kLanguages[i] == language)
            return row->Local[i];
    return {};
}

} // namespace countrynames
