// The product store: the user's own product names for checked numbers,
// kept in products.dat (lines of type, TAB, number, TAB, name, CR LF).
//
// Names and numbers stay the bytes the file holds: a store written on
// Windows is in Windows-1252, others in UTF-8. Whoever shows one reads it as
// UTF-8 when it is valid UTF-8, else as Windows-1252 (TextToUtf8). Names
// stored while the program runs come as UTF-8; the store decides when it
// writes which encoding each of them gets, and writes every other entry
// back with the bytes it was read with.
#pragma once

#include "data/status.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

struct TProduct {
    std::uint8_t BarcodeType = 0;
    std::string Number;
    std::string Name;
};

using TProductList = std::vector<TProduct>;

// The largest products.dat the store reads: far above any shop's list (a
// million products with long names take about 100 MiB). A larger file is
// refused whole, before any memory is taken for it, and kept as it is.
inline constexpr std::uint64_t kMaxProductStoreBytes = std::uint64_t(512) << 20;

// The entries of the store in their order, with an index from each number
// to its first entry, so a lookup costs the same in a store of millions of
// entries as in one of ten. Read like a list; changed only through these
// methods, which keep the index in step.
class TProductEntries {
  public:
    TProductEntries();
    TProductEntries(TProductList list); // NOLINT(google-explicit-constructor): a list converts
    TProductEntries(const TProductEntries& other);
    TProductEntries& operator=(const TProductEntries& other);
    TProductEntries& operator=(TProductList list);

    operator const TProductList&() const { return list_; } // NOLINT: read as a list
    std::size_t size() const { return list_.size(); }
    bool empty() const { return list_.empty(); }
    const TProduct& operator[](std::size_t at) const { return list_[at]; }
    TProductList::const_iterator begin() const { return list_.begin(); }
    TProductList::const_iterator end() const { return list_.end(); }

    void clear();
    void append(TProduct product);
    void setName(std::size_t at, std::string name) { list_[at].Name = std::move(name); }
    // The first entry whose Number is number, or none.
    const TProduct* findNumber(std::string_view number) const;

  private:
    // The index holds positions in list_ and hashes and compares the
    // numbers there, so it keeps no second copy of them.
    struct TNumberHash {
        using is_transparent = void;
        const TProductList* list;
        std::size_t operator()(std::size_t at) const;
        std::size_t operator()(std::string_view number) const;
    };
    struct TNumberEqual {
        using is_transparent = void;
        const TProductList* list;
        bool operator()(std::size_t a, std::size_t b) const;
        bool operator()(std::string_view number, std::size_t at) const;
        bool operator()(std::size_t at, std::string_view number) const;
    };
    using TIndex = std::unordered_set<std::size_t, TNumberHash, TNumberEqual>;

    TIndex emptyIndex();
    void rebuildIndex();

    TProductList list_;
    TIndex index_;
};

// The longest name the product field takes as typed. The store itself cuts
// nothing: a longer name read from the file is kept and written back whole.
inline constexpr std::size_t kMaxProductNameLength = 1000;

// A name or number as the store writes it for the user, on one line of the
// file: CR, LF and CR LF each become one space, as the format cannot hold a
// line break. A name keeps its TABs (the name runs to the line end) and its
// spaces; a number's TABs become spaces too, as a TAB would end its field.
std::string productNameToStore(std::string_view Name);
std::string productNumberToStore(std::string_view Number);

// Parses the contents of a product file into entries: field 1 up to the
// first TAB, field 2 up to the next, the name the rest of the line, TABs
// included, each exactly as the file holds it. A line with an empty name is
// skipped; so is a line of another form (no second TAB, a field 1 that is
// not a whole number of the type byte), which costs no other line.
void parseProducts(std::string_view text, TProductList& ProductList);

// The store in memory together with the file it came from.
class TProductStore {
  public:
    explicit TProductStore(std::string Path = {}) : path_(std::move(Path)) {}

    const std::string& path() const { return path_; }
    void setPath(std::string Path) { path_ = std::move(Path); }

    // Reads the file into ProductList. A missing file is no error (empty
    // list). A file that exists but cannot be read fails, naming the file
    // and the reason, and marks the store so that SaveProducts never
    // replaces that file: so does a FIFO or a device (refused before it is
    // read) and a file above kMaxProductStoreBytes.
    TStatus LoadProducts();

    // Writes ProductList whole to a temporary file beside the store and
    // replaces the old file only when every line is written; the new file
    // keeps the old one's permissions. A store that is a symbolic link is
    // written through to the link's target. Every entry the user did not
    // store in this run is written with the bytes it was read with; a line
    // of another form than type, number and name stays where it was, as it
    // was; a line with an empty name is left out. A name or number stored in
    // this run goes into a Windows-1252 file as Windows-1252 when it fits the
    // code page, else (and into every other file) as UTF-8. Without a change
    // since it was read nothing is written at all: the file stays as it is,
    // however large; a file missing at start is made. On failure the message
    // names the file and the reason. A file that could not be read at start
    // is never replaced: with no name stored since, there is nothing to
    // write and the call succeeds.
    TStatus SaveProducts() const;

    // Name of the first entry whose Number equals Number, or none; through
    // the index, not a walk over the list.
    const std::string* FindProductName(std::string_view Number) const;

    enum class TStoreResult { Stored, NoTypeKnown };
    // Stores Name (UTF-8) for the last check, as productNameToStore makes
    // it: replaces the name of the first entry with the same number and
    // type, or appends a new entry. The number is the one the check left:
    // after a failed check the text as entered. An empty name is stored too:
    // the lookup finds it until exit, and the next start skips its line. A
    // type other than btEAN13 to btUPCE (0: none detected; -1: none
    // selected) stores nothing (NoTypeKnown).
    TStoreResult storeProductName(int LastCheckType, const std::string& LastCheckNumber,
                                  std::string_view Name);

    bool loadFailed() const { return loadFailed_; }

    TProductEntries ProductList;

  private:
    // A line of the file that holds no entry, and how many entries stood
    // before it.
    struct TKeptLine {
        std::size_t EntriesBefore;
        std::string Line;
    };

    std::string serialize() const;
    std::string fieldToWrite(const std::string& field, bool storedNow) const;

    std::string path_;
    bool loadFailed_ = false;
    bool missing_ = false;     // there was no file at start
    bool windows1252_ = false; // the file read at start was not UTF-8
    bool changed_ = false;     // a name was stored since
    std::size_t loaded_ = 0;   // entries read from the file; the rest were stored since
    std::vector<TKeptLine> keptLines_;
    std::unordered_set<std::size_t> storedNames_; // entries whose name was stored since
};
