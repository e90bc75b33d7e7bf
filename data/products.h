// The product store: the user's own product names for checked numbers,
// kept in products.dat (lines of type, TAB, number, TAB, name, CR LF).
//
// Names and numbers stay the bytes the file holds: a store written on
// Windows is in Windows-1252, others in UTF-8. Whoever shows one reads it as
// UTF-8 when it is valid UTF-8, else as Windows-1252 (TextToUtf8). Names
// stored while the program runs come as UTF-8; the store decides when it
// writes which encoding the whole file gets.
#pragma once

#include "data/status.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct TProduct {
    std::uint8_t BarcodeType = 0;
    std::string Number;
    std::string Name;
};

using TProductList = std::vector<TProduct>;

// The longest name the store keeps, in characters; the product field takes
// no more.
inline constexpr std::size_t kMaxProductNameLength = 1000;

// A name as the store keeps it, on one line of the file: TAB, CR, LF and CR
// LF each become one space, spaces at either end go, and what is longer
// than kMaxProductNameLength characters is cut there. Empty means no name.
std::string productNameToStore(std::string_view Name);

// Whether Number is a number of the symbology (btEAN13 to btUPCE) as a
// successful check leaves it: its length, digits only, and its own check
// digit right.
bool isCheckedNumber(int BarcodeType, std::string_view Number);

// Parses the contents of a product file; unusable lines are skipped and
// cost no other line. A name is read up to the line end, TABs included, and
// kept as ProductNameToStore makes it, so a line that a store written
// earlier split into more fields keeps its whole name (with spaces) and a
// name of spaces only counts as empty.
void parseProducts(std::string_view text, TProductList& ProductList);

// The store in memory together with the file it came from.
class TProductStore {
  public:
    explicit TProductStore(std::string Path = {}) : path_(std::move(Path)) {}

    const std::string& path() const { return path_; }
    void setPath(std::string Path) { path_ = std::move(Path); }

    // Reads the file into ProductList. A missing file is no error (empty
    // list). A file that exists but cannot be read fails, naming the file,
    // and marks the store so that SaveProducts never replaces that file.
    TStatus LoadProducts();

    // Writes ProductList whole to a temporary file beside the store and
    // replaces the old file only when every line is written; the new file
    // keeps the old one's permissions. A store that is a symbolic link is
    // written through to the link's target. Without a name stored since it
    // was read, the lines are written back byte for byte as they were read
    // (as ParseProducts keeps them). Otherwise a
    // Windows-1252 file stays Windows-1252 while every name and number fits
    // that code page (its other lines unchanged), and the whole file is
    // written as UTF-8 when one does not. On failure the message names the
    // file and the reason. A file that could not be read at start is never
    // replaced: with no name stored since, there is nothing to write and the
    // call succeeds.
    TStatus SaveProducts() const;

    // Name of the first entry whose Number equals Number, or none.
    const std::string* FindProductName(std::string_view Number) const;

    enum class TStoreResult { Stored, Removed, NoTypeKnown, NotChecked };
    // Stores Name (UTF-8) for the last check, as ProductNameToStore makes
    // it: replaces the name of the first entry with the same number and
    // type, or appends a new entry. A name that comes out empty removes that
    // entry instead (Removed, also when there was none). A type other than
    // btEAN13 to btUPCE (0 or -1: none known) stores nothing (NoTypeKnown);
    // nor does a number that no successful check of that type leaves
    // (NotChecked): the text of a failed check is no number to name.
    TStoreResult storeProductName(int LastCheckType, const std::string& LastCheckNumber,
                                  std::string_view Name);

    bool loadFailed() const { return loadFailed_; }

    TProductList ProductList;

  private:
    std::string path_;
    bool loadFailed_ = false;
    bool windows1252_ = false; // the file read at start was not UTF-8
    bool changed_ = false;     // a name was stored since
};
