#include "data/products.h"

#include "data/fileio.h"
#include "data/textfile.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

// Field 1: a decimal whole number that fits the type byte.
std::optional<std::uint8_t> typeValue(std::string_view field) {
    if (field.empty() || field.size() > 3)
        return std::nullopt;
    unsigned value = 0;
    for (const char c : field) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + unsigned(c - '0');
    }
    if (value > 255)
        return std::nullopt;
    return static_cast<std::uint8_t>(value);
}

void parseLine(std::string_view line, TProductList& list) {
    const auto tab1 = line.find('\t');
    if (tab1 == std::string_view::npos)
        return;
    const auto type = typeValue(line.substr(0, tab1));
    const std::string_view rest = line.substr(tab1 + 1);
    const auto tab2 = rest.find('\t');
    if (!type || tab2 == std::string_view::npos)
        return;
    const std::string_view name = rest.substr(tab2 + 1);
    if (name.empty())
        return;
    list.push_back({*type, std::string(rest.substr(0, tab2)), std::string(name)});
}

// The format has no way to hold a line break: CR LF, CR and LF each become
// one space.
std::string withoutLineBreaks(std::string_view name) {
    std::string out;
    out.reserve(name.size());
    for (std::size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (c == '\r' && i + 1 < name.size() && name[i + 1] == '\n')
            continue;
        out.push_back(c == '\r' || c == '\n' ? ' ' : c);
    }
    return out;
}

// The number field ends at a TAB and the line at a line break, so a number
// holding either (text pasted into the field) is stored with spaces instead.
std::string asStoredNumber(std::string_view number) {
    std::string out = withoutLineBreaks(number);
    std::replace(out.begin(), out.end(), '\t', ' ');
    return out;
}

std::string failure(const std::string& path, const std::string& reason) {
    return "Cannot write \"" + path + "\": " + reason;
}

std::string serialize(const TProductList& list) {
    std::string text;
    for (const TProduct& product : list) {
        text += std::to_string(product.BarcodeType);
        text += '\t';
        text += product.Number;
        text += '\t';
        text += product.Name;
        text += "\r\n";
    }
    return text;
}

// Writes text to a new file at path and forces it to the disk; on failure
// the reason.
std::optional<std::string> writeDurably(const std::string& path, const std::string& text) {
    std::FILE* file = OpenFile(path, "wb");
    if (!file)
        return std::strerror(errno);
    std::optional<std::string> reason;
    if (std::fwrite(text.data(), 1, text.size(), file) != text.size() || !FlushToDisk(file))
        reason = std::strerror(errno);
    if (std::fclose(file) != 0 && !reason)
        reason = std::strerror(errno);
    return reason;
}

} // namespace

void ParseProducts(std::string_view text, TProductList& ProductList) {
    forEachLine(text, [&ProductList](std::string_view line) { parseLine(line, ProductList); });
}

bool TProductStore::LoadProducts() {
    ProductList.clear();
    loadFailed_ = false;
    std::error_code ec;
    const auto status = std::filesystem::status(FilePath(path_), ec);
    if (status.type() == std::filesystem::file_type::not_found)
        return true;
    const auto text = ec ? std::nullopt : readWholeFile(path_);
    if (!text) {
        loadFailed_ = true;
        return false;
    }
    ParseProducts(*text, ProductList);
    return true;
}

bool TProductStore::SaveProducts(std::string* error) const {
    const auto report = [error](std::string message) {
        if (error)
            *error = std::move(message);
        return false;
    };
    if (path_.empty())
        return report("Cannot write the product store: no file is set");
    if (loadFailed_)
        return report(
            failure(path_, "the file could not be read at start, so it is kept as it is"));
    const std::string temporary = path_ + ".tmp";
    std::error_code ec;
    if (const auto reason = writeDurably(temporary, serialize(ProductList))) {
        std::filesystem::remove(FilePath(temporary), ec);
        return report(failure(path_, *reason));
    }
    std::filesystem::rename(FilePath(temporary), FilePath(path_), ec);
    if (ec) {
        std::error_code ignored;
        std::filesystem::remove(FilePath(temporary), ignored);
        return report(failure(path_, ec.message()));
    }
    return true;
}

const std::string* TProductStore::FindProductName(std::string_view Number) const {
    for (const TProduct& product : ProductList)
        if (product.Number == Number)
            return &product.Name;
    return nullptr;
}

TProductStore::TStoreResult TProductStore::StoreProductName(int LastCheckType,
                                                            const std::string& LastCheckNumber,
                                                            std::string_view Name) {
    // -1 (nothing selected) and 0 (none detected) name no type; neither does
    // anything that does not fit the type byte.
    if (LastCheckType <= 0 || LastCheckType > 255)
        return TStoreResult::NoTypeKnown;
    const auto type = static_cast<std::uint8_t>(LastCheckType);
    std::string name = withoutLineBreaks(Name);
    std::string number = asStoredNumber(LastCheckNumber);
    for (TProduct& product : ProductList)
        if (product.Number == number && product.BarcodeType == type) {
            product.Name = std::move(name);
            return TStoreResult::Stored;
        }
    ProductList.push_back({type, std::move(number), std::move(name)});
    return TStoreResult::Stored;
}
