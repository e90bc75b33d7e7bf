// Fuzzes the language-file loader and the number-line pattern it supplies.
#include "data/language.h"
#include "symbology/text.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    static TLangStrings table;
    table.fill({});
    ParseLanguageText(text, table);
    for (const auto& entry : table)
        if (entry.find('\n') != std::string::npos || entry.find("//") != std::string::npos ||
            !IsUtf8(entry))
            __builtin_trap();
    const std::string line = FormatPattern(table[4], "5449000000996");
    if (line.size() != table[4].size() + (table[4].find("%s") == std::string::npos ? 0 : 11))
        __builtin_trap();
    FormatPattern(text, text);
    return 0;
}
