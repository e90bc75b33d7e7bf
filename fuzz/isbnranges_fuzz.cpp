// Fuzzes the ISBN range-table parser and the hyphenation over the table it
// gives: a hyphenated ISBN must hold the number's own digits in order, and
// the ISSN and ISMN forms must hold for any 13 bytes.
#include "data/publications.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

std::string digitsOf(std::string_view text) {
    std::string digits;
    for (const char c : text)
        if (c != '-')
            digits += c;
    return digits;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const TIsbnRanges ranges = ParseIsbnRanges(text);
    for (const std::string_view number : {std::string_view("9780306406157"),
                                          std::string_view("9791012345005"), text.substr(0, 13)}) {
        const TIsbnForms forms = IsbnForms(ranges, number);
        if (forms.Assigned && digitsOf(forms.Isbn13) != number)
            __builtin_trap();
        if (!forms.Isbn10.empty() && digitsOf(forms.Isbn10).substr(0, 9) != number.substr(3, 9))
            __builtin_trap();
        std::string variant;
        const std::string issn = IssnOf(number, &variant);
        if (!issn.empty() && (issn.size() != 9 || variant.size() != 2))
            __builtin_trap();
        const std::string ismn = IsmnOf(number);
        if (!ismn.empty() && digitsOf(ismn.substr(2)) != number.substr(4))
            __builtin_trap();
    }
    return 0;
}
