// Fuzzes the prefix-table parser and the lookup over the table it fills.
#include "data/prefixes.h"
#include "symbology/text.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    static TPrefixTable table;
    table.fill({});
    ParsePrefixText(text, table);
    for (std::size_t i = 991; i < table.size(); ++i)
        if (!table[i].Name.empty())
            __builtin_trap();
    for (const TPrefix& prefix : table)
        if (!IsUtf8(prefix.Name) || !IsUtf8(prefix.Info))
            __builtin_trap();
    for (const std::string_view number : {std::string_view("0012345678905"), text.substr(0, 13)}) {
        for (const int limit : {0, 894, 1000, 5000}) {
            const int found = FindPrefix(table, number, limit);
            if (found >= 0 &&
                (found >= limit || table[static_cast<std::size_t>(found)].Name.empty() ||
                 !number.starts_with(PrefixKey(found))))
                __builtin_trap();
        }
    }
    return 0;
}
