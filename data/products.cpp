#include "data/products.h"

#include "data/fileio.h"
#include "data/textfile.h"
#include "symbology/text.h"
#include "symbology/types.h"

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

enum class TLineKind { Entry, EmptyName, OtherForm };

// One line of the file: an entry whose fields keep the line's bytes, or
// what else the line is.
TLineKind parseLine(std::string_view line, TProduct& product) {
    const auto tab1 = line.find('\t');
    if (tab1 == std::string_view::npos)
        return TLineKind::OtherForm;
    const auto type = typeValue(line.substr(0, tab1));
    const std::string_view rest = line.substr(tab1 + 1);
    const auto tab2 = rest.find('\t');
    if (!type || tab2 == std::string_view::npos)
        return TLineKind::OtherForm;
    if (tab2 + 1 == rest.size())
        return TLineKind::EmptyName;
    product =
        TProduct{*type, std::string(rest.substr(0, tab2)), std::string(rest.substr(tab2 + 1))};
    return TLineKind::Entry;
}

// The format ends a line at a line break: CR LF, CR and LF each become one
// space; so does a TAB where it would end a field.
std::string oneLine(std::string_view text, bool tabsToo) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            continue;
        out.push_back(c == '\r' || c == '\n' || (tabsToo && c == '\t') ? ' ' : c);
    }
    return out;
}

std::string failure(const std::string& path, const std::string& reason) {
    return "Cannot write \"" + path + "\": " + reason;
}

// A field for a file written in Windows-1252: a field read from such a file
// is not UTF-8 and stays as it is; a UTF-8 field (a name stored in this run)
// is converted, which fitsWindows1252 has found possible.
std::string asWindows1252(const std::string& field) {
    if (!isUtf8(field))
        return field;
    return utf8ToWindows1252(field).value_or(field);
}

bool fitsWindows1252(const std::string& field) {
    return !isUtf8(field) || utf8ToWindows1252(field).has_value();
}

// Two fields name the same text when their bytes are equal or both read
// alike (a number stored in a Windows-1252 file and the same typed now).
bool sameText(const std::string& stored, const std::string& typed) {
    return stored == typed || textToUtf8(stored) == typed;
}

// The file to replace: a symbolic link is followed to its final target
// (a store kept in a synced folder), so the link itself stays a link.
// A link whose target does not exist yet names the file to make. The
// number of links followed is bounded, as the system bounds it, so a loop
// of links ends.
std::optional<std::filesystem::path> fileToReplace(const std::string& path, std::string& reason) {
    constexpr int kMaxLinks = 40;
    std::filesystem::path file = filePath(path);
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
    std::FILE* file = openFile(path, "wb");
    if (!file)
        return std::strerror(errno);
    std::optional<std::string> reason;
    if (std::fwrite(text.data(), 1, text.size(), file) != text.size() || !flushToDisk(file))
        reason = std::strerror(errno);
    if (std::fclose(file) != 0 && !reason)
        reason = std::strerror(errno);
    return reason;
}

} // namespace

std::string productNameToStore(std::string_view Name) {
    return oneLine(Name, false);
}

std::string productNumberToStore(std::string_view Number) {
    return oneLine(Number, true);
}

void parseProducts(std::string_view text, TProductList& ProductList) {
    forEachLine(text, [&ProductList](std::string_view line) {
        TProduct product;
        if (parseLine(line, product) == TLineKind::Entry)
            ProductList.push_back(std::move(product));
    });
}

TStatus TProductStore::LoadProducts() {
    ProductList.clear();
    keptLines_.clear();
    storedNames_.clear();
    loadFailed_ = false;
    missing_ = false;
    windows1252_ = false;
    changed_ = false;
    loaded_ = 0;
    std::error_code ec;
    const auto status = std::filesystem::status(filePath(path_), ec);
    if (status.type() == std::filesystem::file_type::not_found) {
        missing_ = true;
        return {};
    }
    std::string text;
    if (const TStatus read = readWholeFile(path_, kMaxProductStoreBytes, text); !read) {
        loadFailed_ = true;
        return TStatus::failed(path_, "the product store cannot be read: " + read.message());
    }
    TProductList list;
    forEachLine(text, [this, &list](std::string_view line) {
        TProduct product;
        switch (parseLine(line, product)) {
        case TLineKind::Entry:
            list.push_back(std::move(product));
            break;
        case TLineKind::OtherForm:
            // Not the store's to judge: kept in its place.
            keptLines_.push_back({list.size(), std::string(line)});
            break;
        case TLineKind::EmptyName:
            break;
        }
    });
    ProductList = std::move(list);
    loaded_ = ProductList.size();
    windows1252_ = !isUtf8(text);
    return {};
}

// A field of this run goes into a Windows-1252 file in that code page when
// it fits; a field read from the file is written with the bytes read.
std::string TProductStore::fieldToWrite(const std::string& field, bool storedNow) const {
    if (!storedNow || !windows1252_ || !fitsWindows1252(field))
        return field;
    return asWindows1252(field);
}

std::string TProductStore::serialize() const {
    std::string text;
    auto kept = keptLines_.begin();
    const auto keptUpTo = [&](std::size_t entries) {
        for (; kept != keptLines_.end() && kept->EntriesBefore <= entries; ++kept)
            text.append(kept->Line).append("\r\n");
    };
    for (std::size_t at = 0; at < ProductList.size(); ++at) {
        keptUpTo(at);
        const TProduct& product = ProductList[at];
        text += std::to_string(product.BarcodeType);
        text += '\t';
        text += fieldToWrite(product.Number, at >= loaded_);
        text += '\t';
        text += fieldToWrite(product.Name, at >= loaded_ || storedNames_.contains(at));
        text += "\r\n";
    }
    keptUpTo(ProductList.size());
    return text;
}

TStatus TProductStore::SaveProducts() const {
    if (path_.empty())
        return TStatus::failed("Cannot write the product store: no file is set");
    // Nothing changed: the file holds what the store holds (or, when it
    // could not be read, is kept as it is). A missing file is made.
    if (!changed_ && !(missing_ && !loadFailed_))
        return {};
    if (loadFailed_)
        return TStatus::failed(
            failure(path_, "the file could not be read at start, so it is kept as it is"));
    std::string reason;
    const auto target = fileToReplace(path_, reason);
    if (!target)
        return TStatus::failed(failure(path_, reason));
    const std::string temporary = pathText(*target) + ".tmp";
    std::error_code ec;
    if (const auto failed = writeDurably(temporary, serialize())) {
        std::filesystem::remove(filePath(temporary), ec);
        return TStatus::failed(failure(path_, *failed));
    }
    // The new file keeps the permissions of the one it replaces.
    const auto old = std::filesystem::status(*target, ec);
    if (!ec && std::filesystem::exists(old))
        std::filesystem::permissions(filePath(temporary), old.permissions(), ec);
    std::filesystem::rename(filePath(temporary), *target, ec);
    if (ec) {
        std::error_code ignored;
        std::filesystem::remove(filePath(temporary), ignored);
        return TStatus::failed(failure(path_, ec.message()));
    }
    return {};
}

const std::string* TProductStore::FindProductName(std::string_view Number) const {
    const TProduct* product = ProductList.findNumber(Number);
    return product ? &product->Name : nullptr;
}

TProductStore::TStoreResult TProductStore::storeProductName(int LastCheckType,
                                                            const std::string& LastCheckNumber,
                                                            std::string_view Name) {
    // -1 (nothing selected) and 0 (none detected) name no type.
    if (LastCheckType < btEAN13 || LastCheckType > btUPCE)
        return TStoreResult::NoTypeKnown;
    const auto type = static_cast<std::uint8_t>(LastCheckType);
    std::string number = productNumberToStore(LastCheckNumber);
    std::string name = productNameToStore(Name);
    const auto same = std::find_if(ProductList.begin(), ProductList.end(), [&](const TProduct& p) {
        return p.BarcodeType == type && sameText(p.Number, number);
    });
    const auto at = static_cast<std::size_t>(same - ProductList.begin());
    if (same == ProductList.end()) {
        ProductList.append({type, std::move(number), std::move(name)});
        changed_ = true;
    } else if (!sameText(same->Name, name)) {
        // The same text stored again keeps the bytes the file holds.
        ProductList.setName(at, std::move(name));
        storedNames_.insert(at);
        changed_ = true;
    }
    return TStoreResult::Stored;
}

TProductEntries::TProductEntries() : index_(emptyIndex()) {}

TProductEntries::TProductEntries(TProductList list) : list_(std::move(list)), index_(emptyIndex()) {
    rebuildIndex();
}

TProductEntries::TProductEntries(const TProductEntries& other)
    : list_(other.list_), index_(emptyIndex()) {
    rebuildIndex();
}

TProductEntries& TProductEntries::operator=(const TProductEntries& other) {
    if (this != &other) {
        list_ = other.list_;
        rebuildIndex();
    }
    return *this;
}

TProductEntries& TProductEntries::operator=(TProductList list) {
    list_ = std::move(list);
    rebuildIndex();
    return *this;
}

void TProductEntries::clear() {
    list_.clear();
    index_.clear();
}

void TProductEntries::append(TProduct product) {
    list_.push_back(std::move(product));
    // An earlier entry of the same number stays the one found.
    index_.insert(list_.size() - 1);
}

const TProduct* TProductEntries::findNumber(std::string_view number) const {
    const auto found = index_.find(number);
    return found == index_.end() ? nullptr : &list_[*found];
}

TProductEntries::TIndex TProductEntries::emptyIndex() {
    return TIndex(0, TNumberHash{&list_}, TNumberEqual{&list_});
}

void TProductEntries::rebuildIndex() {
    index_.clear();
    index_.reserve(list_.size());
    for (std::size_t at = 0; at < list_.size(); ++at)
        index_.insert(at);
}

std::size_t TProductEntries::TNumberHash::operator()(std::size_t at) const {
    return std::hash<std::string_view>{}((*list)[at].Number);
}

std::size_t TProductEntries::TNumberHash::operator()(std::string_view number) const {
    return std::hash<std::string_view>{}(number);
}

bool TProductEntries::TNumberEqual::operator()(std::size_t a, std::size_t b) const {
    return (*list)[a].Number == (*list)[b].Number;
}

bool TProductEntries::TNumberEqual::operator()(std::string_view number, std::size_t at) const {
    return number == (*list)[at].Number;
}

bool TProductEntries::TNumberEqual::operator()(std::size_t at, std::string_view number) const {
    return (*list)[at].Number == number;
}
