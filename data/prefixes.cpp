#include "data/prefixes.h"

#include "data/compress.h"
#include "data/fileio.h"
#include "symbology/text.h"

#include <algorithm>
#include <optional>

namespace {

constexpr int kLastStoredIndex = 990; // entries 991 to 999 are never filled
constexpr std::string_view kLineEnd = "\r\n";

// A field that is one decimal number, else none. Values beyond every index
// saturate instead of overflowing; they are ignored when stored.
std::optional<long> decimalValue(std::string_view field) {
    constexpr long kSaturated = 1'000'000;
    if (field.empty())
        return std::nullopt;
    long value = 0;
    for (const char c : field) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = std::min(kSaturated, value * 10 + (c - '0'));
    }
    return value;
}

void storeRange(long low, long high, std::string_view name, std::string_view info,
                TPrefixTable& table) {
    for (long i = low; i <= std::min<long>(high, kLastStoredIndex); ++i) {
        table[static_cast<std::size_t>(i)].Name = name;
        table[static_cast<std::size_t>(i)].Info = info;
    }
}

void applyLine(std::string_view line, TPrefixTable& table) {
    const auto tab1 = line.find('\t');
    if (tab1 == std::string_view::npos)
        return;
    const std::string_view field1 = line.substr(0, tab1);
    const std::string_view rest = line.substr(tab1 + 1);
    const auto tab2 = rest.find('\t');
    if (tab2 == std::string_view::npos)
        return;
    // Each text is read on its own, as UTF-8 or else Windows-1252.
    const std::string name = textToUtf8(rest.substr(0, tab2));
    const std::string info = textToUtf8(rest.substr(tab2 + 1));

    const auto dash = field1.find('-');
    if (dash == std::string_view::npos) {
        if (const auto index = decimalValue(field1))
            storeRange(*index, *index, name, info, table);
        return;
    }
    const auto low = decimalValue(field1.substr(0, dash));
    const auto high = decimalValue(field1.substr(dash + 1));
    if (low && high)
        storeRange(*low, *high, name, info, table);
}

} // namespace

std::string prefixKey(int index) {
    return index < 10 ? "0" + std::to_string(index) : std::to_string(index);
}

void parsePrefixText(std::string_view Text, TPrefixTable& PrefixTable) {
    // Only lines ended by CR LF count; text after the last CR LF is not used.
    for (auto end = Text.find(kLineEnd); end != std::string_view::npos; end = Text.find(kLineEnd)) {
        applyLine(Text.substr(0, end), PrefixTable);
        Text.remove_prefix(end + kLineEnd.size());
    }
}

namespace {

TStatus loadPrefixFile(const std::string& path, TPrefixTable& table, std::string_view what) {
    table.fill({});
    // A FIFO or a device in the file's place is refused before it is opened.
    if (const std::string problem = regularFileProblem(path); problem == kNotARegularFile)
        return TStatus::failed(path, std::string(what) + " cannot be read: " + problem);
    std::string text;
    DecompressFile(path, {}, text);
    parsePrefixText(text, table);
    if (std::none_of(table.begin(), table.end(),
                     [](const TPrefix& prefix) { return !prefix.Name.empty(); }))
        return TStatus::failed(path, std::string(what) + " cannot be read");
    return {};
}

} // namespace

TStatus LoadPrefixTable(const std::string& AppDir, TPrefixTable& PrefixTable) {
    return loadPrefixFile(AppDir + "barcodes.par", PrefixTable, "the prefix table");
}

TStatus loadPrefixTable8(const std::string& AppDir, TPrefixTable& PrefixTable8) {
    return loadPrefixFile(AppDir + "barcodes8.par", PrefixTable8, "the GS1-8 prefix table");
}

// The keys are PrefixKey's: two digits below 100, three from 100. A number
// can begin with two keys at most, its first two digits and its first
// three, and the two-digit one comes first in the table: the answer follows
// from those digits without walking the table.
int FindPrefix(const TPrefixTable& PrefixTable, std::string_view Number, int Limit) {
    const int end = std::clamp(Limit, 0, static_cast<int>(PrefixTable.size()));
    const auto digit = [&](std::size_t i) {
        return i < Number.size() && Number[i] >= '0' && Number[i] <= '9';
    };
    const auto named = [&](int i) {
        return i < end && !PrefixTable[static_cast<std::size_t>(i)].Name.empty();
    };
    if (!digit(0) || !digit(1))
        return -1;
    const int two = (Number[0] - '0') * 10 + (Number[1] - '0');
    if (named(two))
        return two;
    if (!digit(2))
        return -1;
    const int three = two * 10 + (Number[2] - '0');
    return three >= 100 && named(three) ? three : -1;
}
