#include "data/products.h"

#include "data/fileio.h"
#include "data/textfile.h"
#include "symbology/text.h"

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

// A field for a file written in Windows-1252: a field read from such a file
// is not UTF-8 and stays as it is; a UTF-8 field (a name stored in this run)
// is converted, which fitsWindows1252 has found possible.
std::string asWindows1252(const std::string& field) {
    if (!IsUtf8(field))
        return field;
    return Utf8ToWindows1252(field).value_or(field);
}

bool fitsWindows1252(const std::string& field) {
    return !IsUtf8(field) || Utf8ToWindows1252(field).has_value();
}

enum class TFileEncoding { AsRead, Windows1252, Utf8 };

std::string serialize(const TProductList& list, TFileEncoding encoding) {
    const auto encoded = [encoding](const std::string& field) {
        switch (encoding) {
        case TFileEncoding::Windows1252:
            return asWindows1252(field);
        case TFileEncoding::Utf8:
            return TextToUtf8(field);
        default:
            return field;
        }
    };
    std::string text;
    for (const TProduct& product : list) {
        text += std::to_string(product.BarcodeType);
        text += '\t';
        text += encoded(product.Number);
        text += '\t';
        text += encoded(product.Name);
        text += "\r\n";
    }
    return text;
}

// Unchanged, a file is written as it was read. Otherwise a Windows-1252
// file stays so while every field fits the code page, and every other file
// is written in UTF-8.
TFileEncoding encodingToWrite(const TProductList& list, bool readAsWindows1252, bool changed) {
    if (!changed)
        return TFileEncoding::AsRead;
    const bool fits = std::all_of(list.begin(), list.end(), [](const TProduct& product) {
        return fitsWindows1252(product.Number) && fitsWindows1252(product.Name);
    });
    return readAsWindows1252 && fits ? TFileEncoding::Windows1252 : TFileEncoding::Utf8;
}

// Two fields name the same text when their bytes are equal or both read
// alike (a number stored in a Windows-1252 file and the same typed now).
bool sameText(const std::string& stored, const std::string& typed) {
    return stored == typed || TextToUtf8(stored) == typed;
}

// The file to replace: a symbolic link is followed to its final target
// (a store kept in a synced folder), so the link itself stays a link.
// A link whose target does not exist yet names the file to make. The
// number of links followed is bounded, as the system bounds it, so a loop
// of links ends.
std::optional<std::filesystem::path> fileToReplace(const std::string& path, std::string& reason) {
    constexpr int kMaxLinks = 40;
    std::filesystem::path file = FilePath(path);
    for (int followed = 0; followed < kMaxLinks; ++followed) {
        std::error_code ec;
        if (!std::filesystem::is_symlink(std::filesystem::symlink_status(file, ec)))
            return file;
        const std::filesystem::path target = std::filesystem::read_symlink(file, ec);
        if (ec) {
            reason = ec.message();
            return std::nullopt;
        }
        file = target.is_absolute() ? target : file.parent_path() / target;
    }
    reason = std::make_error_code(std::errc::too_many_symbolic_link_levels).message();
    return std::nullopt;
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

TStatus TProductStore::LoadProducts() {
    ProductList.clear();
    loadFailed_ = false;
    windows1252_ = false;
    changed_ = false;
    std::error_code ec;
    const auto status = std::filesystem::status(FilePath(path_), ec);
    if (status.type() == std::filesystem::file_type::not_found)
        return {};
    const auto text = ec ? std::nullopt : readWholeFile(path_);
    if (!text) {
        loadFailed_ = true;
        return TStatus::failed(path_, "the product store cannot be read");
    }
    ParseProducts(*text, ProductList);
    windows1252_ = !IsUtf8(*text);
    return {};
}

TStatus TProductStore::SaveProducts() const {
    if (path_.empty())
        return TStatus::failed("Cannot write the product store: no file is set");
    if (loadFailed_) {
        // Nothing of the file was read, so the run has nothing to add unless
        // a name was stored.
        if (!changed_)
            return {};
        return TStatus::failed(
            failure(path_, "the file could not be read at start, so it is kept as it is"));
    }
    std::string reason;
    const auto target = fileToReplace(path_, reason);
    if (!target)
        return TStatus::failed(failure(path_, reason));
    const std::string temporary = PathText(*target) + ".tmp";
    std::error_code ec;
    if (const auto failed = writeDurably(
            temporary,
            serialize(ProductList, encodingToWrite(ProductList, windows1252_, changed_)))) {
        std::filesystem::remove(FilePath(temporary), ec);
        return TStatus::failed(failure(path_, *failed));
    }
    // The new file keeps the permissions of the one it replaces.
    const auto old = std::filesystem::status(*target, ec);
    if (!ec && std::filesystem::exists(old))
        std::filesystem::permissions(FilePath(temporary), old.permissions(), ec);
    std::filesystem::rename(FilePath(temporary), *target, ec);
    if (ec) {
        std::error_code ignored;
        std::filesystem::remove(FilePath(temporary), ignored);
        return TStatus::failed(failure(path_, ec.message()));
    }
    return {};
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
    changed_ = true;
    for (TProduct& product : ProductList)
        if (product.BarcodeType == type && sameText(product.Number, number)) {
            product.Name = std::move(name);
            return TStoreResult::Stored;
        }
    ProductList.push_back({type, std::move(number), std::move(name)});
    return TStoreResult::Stored;
}
