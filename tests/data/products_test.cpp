// The product store: parsing, storing names, and saving without losing data.
#include "data/products.h"
#include "symbology/text.h"
#include "symbology/types.h"
#include "tests/data/datatest.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using datatest::readFile;
using datatest::TempDir;
using datatest::writeFile;

TProductList parsed(std::string_view text) {
    TProductList list;
    parseProducts(text, list);
    return list;
}

TEST(Products, ParsesTheThreeFieldForm) {
    const auto list = parsed("1\t5449000000996\tCola 0,33 l\r\n"
                             "3\t96385074\tName\twith\tTABs\r\n"
                             "2\t036000291452\tBare LF line\n"
                             "4\t01234565\tNo line end at all");
    ASSERT_EQ(list.size(), 4u);
    EXPECT_EQ(list[0].BarcodeType, 1);
    EXPECT_EQ(list[0].Number, "5449000000996");
    EXPECT_EQ(list[0].Name, "Cola 0,33 l");
    // Field 3 runs to the line end; its TABs are kept as spaces.
    EXPECT_EQ(list[1].Name, "Name with TABs");
    EXPECT_EQ(list[2].Name, "Bare LF line");
    EXPECT_EQ(list[3].BarcodeType, 4);
    EXPECT_EQ(list[3].Name, "No line end at all");
}

TEST(Products, UnusableLinesAreSkippedAndCostNoOtherLine) {
    const auto list = parsed("no tab at all\r\n"
                             "1\tone tab only\r\n"
                             "x\t123\tnon-numeric type\r\n"
                             "\t123\tempty type\r\n"
                             "256\t123\ttype beyond a byte\r\n"
                             "-1\t123\tnegative type\r\n"
                             "1\t123\t\r\n" // empty name
                             "\r\n"
                             "2\t036000291452\tKept\r\n");
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].Name, "Kept");
}

TEST(Products, AFileOfEmptyNamesLoadsAsAnEmptyList) {
    EXPECT_TRUE(parsed("1\t5449000000996\t\r\n2\t036000291452\t\r\n").empty());
}

TEST(Products, StoringReplacesSameNumberAndTypeElseAppends) {
    TProductStore store;
    EXPECT_EQ(store.storeProductName(1, "5449000000996", "First"),
              TProductStore::TStoreResult::Stored);
    EXPECT_EQ(store.storeProductName(1, "5449000000996", "Renamed"),
              TProductStore::TStoreResult::Stored);
    ASSERT_EQ(store.ProductList.size(), 1u);
    EXPECT_EQ(store.ProductList[0].Name, "Renamed");

    // Same number under another type (01234565 checks both as EAN-8 and as
    // UPC-E): a second entry; the lookup compares the number alone and
    // finds the first.
    store.storeProductName(3, "01234565", "As EAN-8");
    store.storeProductName(4, "01234565", "As UPC-E");
    ASSERT_EQ(store.ProductList.size(), 3u);
    ASSERT_NE(store.FindProductName("01234565"), nullptr);
    EXPECT_EQ(*store.FindProductName("01234565"), "As EAN-8");
    EXPECT_EQ(*store.FindProductName("5449000000996"), "Renamed");
    EXPECT_EQ(store.FindProductName("4006381333931"), nullptr);
}

TEST(Products, NoKnownTypeStoresNothing) {
    TProductStore store;
    for (const int type : {0, -1, 5, 255, 256})
        EXPECT_EQ(store.storeProductName(type, "5449000000996", "Name"),
                  TProductStore::TStoreResult::NoTypeKnown)
            << type;
    EXPECT_TRUE(store.ProductList.empty());
}

// A name goes into the file on one line of three fields: TABs and line
// breaks become spaces, the ends are trimmed, and it is cut at 1,000
// characters.
TEST(Products, ANameIsStoredOnOneLineTrimmedAndCapped) {
    const std::string a1000(1000, 'a');
    std::string e1000;
    for (int i = 0; i < 1000; ++i)
        e1000 += "\xC3\xA9"; // é: 1,000 characters, 2,000 bytes
    const struct {
        std::string typed;
        std::string stored;
    } cases[] = {
        {"two\r\nlines\nand\rmore", "two lines and more"},
        {"9807811318086\tpasted\trow", "9807811318086 pasted row"},
        {"  \t Cola 0,33 l \r\n", "Cola 0,33 l"},
        {a1000 + "b", a1000},
        {e1000 + "\xC3\xA9", e1000},
        {std::string(999, 'a') + "   tail", std::string(999, 'a')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.substr(0, 40));
        TProductStore store;
        ASSERT_EQ(store.storeProductName(1, "5449000000996", c.typed),
                  TProductStore::TStoreResult::Stored);
        ASSERT_EQ(store.ProductList.size(), 1u);
        EXPECT_EQ(store.ProductList[0].Name, c.stored);
        EXPECT_EQ(productNameToStore(c.typed), c.stored);
    }
}

// A name of nothing but spaces, TABs and line breaks is no name: the entry
// of that number and type goes, the other type's stays, and the file gets
// no line for it.
TEST(Products, ABlankNameRemovesTheEntry) {
    TempDir dir;
    const std::string path = dir.file("products.dat");
    writeFile(path, "1\t5449000000996\tCola\r\n"
                    "2\t036000291452\tBeans\r\n"
                    "3\t5449000000996\tOther type\r\n");
    TProductStore store(path);
    ASSERT_TRUE(store.LoadProducts());
    for (const char* blank : {"   ", " \t\r\n ", ""}) {
        EXPECT_EQ(store.storeProductName(1, "5449000000996", blank),
                  TProductStore::TStoreResult::Removed);
    }
    ASSERT_EQ(store.ProductList.size(), 2u);
    ASSERT_NE(store.FindProductName("5449000000996"), nullptr);
    EXPECT_EQ(*store.FindProductName("5449000000996"), "Other type");
    // Nothing stored for a number without an entry either.
    EXPECT_EQ(store.storeProductName(3, "96385074", "  "), TProductStore::TStoreResult::Removed);
    EXPECT_EQ(store.ProductList.size(), 2u);
    ASSERT_TRUE(store.SaveProducts());
    EXPECT_EQ(readFile(path), "2\t036000291452\tBeans\r\n"
                              "3\t5449000000996\tOther type\r\n");
}

// Only the number a successful check leaves takes a name: the text of a
// failed check (blank, cut short, pasted with a TAB, a wrong check digit,
// the wrong length for its type) stores nothing and leaves the file alone.
TEST(Products, OnlyACheckedNumberTakesAName) {
    TempDir dir;
    const std::string path = dir.file("products.dat");
    const std::string file = "1\t5449000000996\tCola\r\n";
    writeFile(path, file);
    TProductStore store(path);
    ASSERT_TRUE(store.LoadProducts());
    const std::pair<int, const char*> refused[] = {
        {btEAN8, "        "},
        {btUPCA, "97801064    "},
        {btEAN8, "1234\t678"},
        {btEAN13, "12345\n7890123"},
        {btEAN13, "5449000000997"},
        {btEAN8, "5449000000996"},
        {btEAN13, ""},
        {btUPCE, "12345670"},
        {btUPCA, "03600029145\xC3\x84"},
        {btEAN13, "5449000000996 12"},
    };
    for (const auto& [type, number] : refused)
        EXPECT_EQ(store.storeProductName(type, number, "Name"),
                  TProductStore::TStoreResult::NotChecked)
            << type << " " << number;
    ASSERT_EQ(store.ProductList.size(), 1u);
    ASSERT_TRUE(store.SaveProducts());
    EXPECT_EQ(readFile(path), file);

    // A checked number of each type does; a corrected check leaves the
    // corrected number, which is the one stored.
    const std::pair<int, const char*> checked[] = {{btEAN13, "4006381333931"},
                                                   {btUPCA, "036000291452"},
                                                   {btEAN8, "96385074"},
                                                   {btUPCE, "01234565"}};
    for (const auto& [type, number] : checked)
        EXPECT_EQ(store.storeProductName(type, number, "Name"), TProductStore::TStoreResult::Stored)
            << number;
    EXPECT_EQ(store.ProductList.size(), 5u);
}

// A store written before names were kept on one line: a name split by TABs
// into more fields, a blank number, a name of spaces only. Every other line
// is read, the split name whole, and the store then writes only lines of
// three fields.
TEST(Products, AnOlderStoreWithSplitNamesLosesNoOtherLine) {
    TempDir dir;
    const std::string path = dir.file("products.dat");
    writeFile(path, "1\t5449000000996\tCola\r\n"
                    "1\t9807811318086\t9807811318086\tpasted\trow\r\n"
                    "3\t        \tBlank number\r\n"
                    "2\t036000291452\t    \r\n"
                    "3\t96385074\tTea\r\n");
    TProductStore store(path);
    ASSERT_TRUE(store.LoadProducts());
    ASSERT_EQ(store.ProductList.size(), 4u);
    EXPECT_EQ(*store.FindProductName("9807811318086"), "9807811318086 pasted row");
    EXPECT_EQ(*store.FindProductName("96385074"), "Tea");
    EXPECT_EQ(store.FindProductName("036000291452"), nullptr);
    store.storeProductName(1, "5449000000996", "Cola light");
    ASSERT_TRUE(store.SaveProducts());
    EXPECT_EQ(readFile(path), "1\t5449000000996\tCola light\r\n"
                              "1\t9807811318086\t9807811318086 pasted row\r\n"
                              "3\t        \tBlank number\r\n"
                              "3\t96385074\tTea\r\n");
}

TEST(Products, SaveAndLoadRoundTrip) {
    TempDir dir;
    TProductStore store(dir.file("products.dat"));
    EXPECT_TRUE(store.LoadProducts()); // missing file: empty list, no error
    EXPECT_TRUE(store.ProductList.empty());
    store.storeProductName(1, "5449000000996", "Tab\tinside");
    store.storeProductName(3, "96385074", "");
    store.storeProductName(2, "036000291452", "Ünïcödé");
    const TStatus saved = store.SaveProducts();
    ASSERT_TRUE(saved) << saved.message();
    EXPECT_EQ(readFile(store.path()), "1\t5449000000996\tTab inside\r\n"
                                      "2\t036000291452\tÜnïcödé\r\n");
    EXPECT_FALSE(std::filesystem::exists(store.path() + ".tmp"));

    // The empty name stored nothing.
    TProductStore reloaded(store.path());
    ASSERT_TRUE(reloaded.LoadProducts());
    ASSERT_EQ(reloaded.ProductList.size(), 2u);
    EXPECT_EQ(reloaded.ProductList[0].Name, "Tab inside");
    EXPECT_EQ(reloaded.ProductList[1].Name, "Ünïcödé");
    EXPECT_EQ(reloaded.FindProductName("96385074"), nullptr);
}

TEST(Products, AFailedSaveKeepsTheOldFileAndNamesIt) {
    TempDir dir;
    const std::string path = dir.file("products.dat");
    const std::string old = "1\t5449000000996\tOld\r\n";
    struct Case {
        const char* label;
        std::string path;
        std::filesystem::path blocker; // a folder that makes the save fail
    };
    const Case cases[] = {
        // The temporary file cannot be created where a folder of its name is.
        {"temporary file blocked", path, dir.path() / "products.dat.tmp/x"},
        {"folder missing", dir.file("missing/products.dat"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        writeFile(path, old);
        if (!c.blocker.empty())
            std::filesystem::create_directories(c.blocker);
        TProductStore store(c.path);
        ASSERT_TRUE(store.LoadProducts());
        store.storeProductName(1, "4006381333931", "New");
        const TStatus saved = store.SaveProducts();
        EXPECT_FALSE(saved);
        const std::string& error = saved.message();
        EXPECT_NE(error.find(c.path), std::string::npos) << error;
        EXPECT_EQ(readFile(path), old);
        if (!c.blocker.empty())
            std::filesystem::remove_all(dir.path() / "products.dat.tmp");
    }
}

TEST(Products, AStoreWithoutAFileRefusesToSave) {
    TProductStore store;
    store.storeProductName(1, "5449000000996", "Name");
    const TStatus saved = store.SaveProducts();
    EXPECT_FALSE(saved);
    const std::string& error = saved.message();
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(std::filesystem::exists(".tmp"));
}

TEST(Products, AStoreThatIsAFolderCannotBeReplaced) {
    TempDir dir;
    const std::string path = dir.file("products.dat");
    std::filesystem::create_directories(std::filesystem::path(path) / "inside");
    TProductStore store(path);
    store.storeProductName(1, "5449000000996", "Name");
    const TStatus saved = store.SaveProducts();
    EXPECT_FALSE(saved);
    const std::string& error = saved.message();
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_TRUE(std::filesystem::is_directory(path));
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

// A store written on Windows: Windows-1252 names with CR LF lines.
const std::string kWindowsStore = "1\t5449000000996\tCaf\xE9 \x96 Kr\xE4mer\x92s\r\n"
                                  "2\t036000291452\t\x84Gut\x93 \x80 5\r\n";

TEST(Products, AStoreKeepsItsEncodingWhileEveryNameFits) {
    TempDir dir;
    const std::string path = dir.file("products.dat");
    struct Case {
        const char* label;
        std::string file;
        std::string storedName; // UTF-8, as the window gives it
        std::string written;    // the line the store adds
    };
    const Case cases[] = {
        {"Windows-1252 store, name of the code page", kWindowsStore, "Crème brûlée – 1 €",
         "3\t96385074\tCr\xE8me br\xFBl\xE9"
         "e \x96 1 \x80\r\n"},
        {"UTF-8 store", "1\t5449000000996\tCaf\xC3\xA9\r\n", "Crème",
         "3\t96385074\tCr\xC3\xA8me\r\n"},
        {"ASCII store", "1\t5449000000996\tCola\r\n", "Crème", "3\t96385074\tCr\xC3\xA8me\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        writeFile(path, c.file);
        TProductStore store(path);
        ASSERT_TRUE(store.LoadProducts());
        // Read and written back unchanged: byte for byte.
        ASSERT_TRUE(store.SaveProducts());
        EXPECT_EQ(readFile(path), c.file);
        // Each name stored back as the window shows it (read as UTF-8, else
        // Windows-1252) leaves the file as it was.
        for (const TProduct& product : TProductList(store.ProductList))
            store.storeProductName(product.BarcodeType, product.Number, textToUtf8(product.Name));
        ASSERT_TRUE(store.SaveProducts());
        EXPECT_EQ(readFile(path), c.file);
        // A new name goes into the file's encoding; the other lines stay.
        store.storeProductName(3, "96385074", c.storedName);
        ASSERT_TRUE(store.SaveProducts());
        EXPECT_EQ(readFile(path), c.file + c.written);
    }
}

TEST(Products, ANameOutsideTheCodePageTurnsTheWholeStoreToUtf8) {
    TempDir dir;
    const std::string path = dir.file("products.dat");
    writeFile(path, kWindowsStore);
    TProductStore store(path);
    ASSERT_TRUE(store.LoadProducts());
    store.storeProductName(3, "96385074", "日本茶");
    ASSERT_TRUE(store.SaveProducts());
    const std::string utf8 = "1\t5449000000996\tCafé – Krämer’s\r\n"
                             "2\t036000291452\t„Gut“ € 5\r\n"
                             "3\t96385074\t日本茶\r\n";
    EXPECT_EQ(readFile(path), utf8);

    // Replaced in the same run by a name of the code page, the store can
    // stay Windows-1252 after all.
    TProductStore again(path);
    writeFile(path, kWindowsStore);
    ASSERT_TRUE(again.LoadProducts());
    again.storeProductName(3, "96385074", "日本茶");
    again.storeProductName(3, "96385074", "Tee");
    ASSERT_TRUE(again.SaveProducts());
    EXPECT_EQ(readFile(path), kWindowsStore + "3\t96385074\tTee\r\n");
}

TEST(Products, ALinkedStoreIsWrittenThroughToItsTarget) {
#ifdef _WIN32
    GTEST_SKIP() << "symbolic links need a privilege on Windows";
#endif
    TempDir dir;
    std::filesystem::create_directory(dir.file("synced"));
    const std::string target = dir.file("synced/products.dat");
    const std::string link = dir.file("products.dat");
    writeFile(target, "1\t5449000000996\tOld\r\n");
    std::filesystem::permissions(target, std::filesystem::perms::owner_read |
                                             std::filesystem::perms::owner_write |
                                             std::filesystem::perms::group_read);
    // A relative link, as a user makes one beside the program.
    std::filesystem::create_symlink("synced/products.dat", link);

    TProductStore store(link);
    ASSERT_TRUE(store.LoadProducts());
    ASSERT_EQ(store.ProductList.size(), 1u);
    store.storeProductName(3, "96385074", "New");
    const TStatus saved = store.SaveProducts();
    ASSERT_TRUE(saved) << saved.message();
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(std::filesystem::read_symlink(link), "synced/products.dat");
    EXPECT_EQ(readFile(target), "1\t5449000000996\tOld\r\n3\t96385074\tNew\r\n");
    EXPECT_EQ(std::filesystem::status(target).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::group_read);
    EXPECT_FALSE(std::filesystem::exists(target + ".tmp"));
    EXPECT_FALSE(std::filesystem::exists(link + ".tmp"));

    // A link whose target is not there yet gets its target made.
    std::filesystem::remove(target);
    TProductStore fresh(link);
    ASSERT_TRUE(fresh.LoadProducts());
    fresh.storeProductName(1, "5449000000996", "First");
    const TStatus savedFresh = fresh.SaveProducts();
    ASSERT_TRUE(savedFresh) << savedFresh.message();
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(readFile(target), "1\t5449000000996\tFirst\r\n");
}

TEST(Products, AReplacedStoreKeepsItsPermissions) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows keeps no POSIX permissions";
#endif
    TempDir dir;
    const std::string path = dir.file("products.dat");
    writeFile(path, "1\t5449000000996\tOld\r\n");
    const auto shared = std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                        std::filesystem::perms::group_read | std::filesystem::perms::group_write |
                        std::filesystem::perms::others_read;
    std::filesystem::permissions(path, shared);
    TProductStore store(path);
    ASSERT_TRUE(store.LoadProducts());
    store.storeProductName(3, "96385074", "New");
    ASSERT_TRUE(store.SaveProducts());
    EXPECT_EQ(std::filesystem::status(path).permissions(), shared);
}

TEST(Products, AnUnreadableStoreWithNothingStoredIsLeftAndNoFailure) {
    TempDir dir;
    const std::string path = dir.file("products.dat");
    std::filesystem::create_directory(path);
    TProductStore store(path);
    EXPECT_FALSE(store.LoadProducts());
    const TStatus saved = store.SaveProducts();
    EXPECT_TRUE(saved) << saved.message();
    EXPECT_TRUE(std::filesystem::is_directory(path));
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

TEST(Products, AFileUnreadableAtStartIsNeverReplaced) {
    TempDir dir;
    // A folder in place of the file cannot be read (the tests may run as root,
    // for whom permissions do not block reading).
    const std::string path = dir.file("products.dat");
    std::filesystem::create_directory(path);
    TProductStore store(path);
    EXPECT_FALSE(store.LoadProducts());
    EXPECT_TRUE(store.loadFailed());
    // By exit the file is readable again, but the list never held its lines.
    std::filesystem::remove(path);
    writeFile(path, "1\t5449000000996\tUnseen\r\n");
    store.storeProductName(1, "4006381333931", "Name");
    const TStatus saved = store.SaveProducts();
    EXPECT_FALSE(saved);
    const std::string& error = saved.message();
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_EQ(readFile(path), "1\t5449000000996\tUnseen\r\n");
    EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

} // namespace

namespace {

// The first entry of the list whose number is number: the walk the index
// replaces, as the oracle.
const std::string* walkFind(const TProductList& list, std::string_view number) {
    for (const TProduct& product : list)
        if (product.Number == number)
            return &product.Name;
    return nullptr;
}

// Lookups through the index answer as the walk over the list, after every
// kind of change: a store read with repeated numbers (of several types),
// names appended, replaced and removed, and a list set whole.
TEST(Products, LookupsAnswerAsTheWalkAfterEveryChange) {
    TempDir dir;
    const std::string path = dir.file("products.dat");
    const std::vector<std::string> numbers = {"5449000000996", "96385074",      "036000291452",
                                              "01234565",      "4006381333931", "9780306406157"};
    std::string file;
    for (std::size_t i = 0; i < 40; ++i)
        file += std::to_string(1 + i % 4) + "\t" + numbers[(i * 7) % numbers.size()] + "\tName " +
                std::to_string(i) + "\r\n";
    writeFile(path, file);
    TProductStore store(path);
    ASSERT_TRUE(store.LoadProducts());
    const auto agrees = [&store, &numbers](const char* step) {
        SCOPED_TRACE(step);
        const TProductList& list = store.ProductList;
        for (const std::string& number : numbers) {
            const std::string* expected = walkFind(list, number);
            const std::string* found = store.FindProductName(number);
            ASSERT_EQ(found == nullptr, expected == nullptr) << number;
            if (found)
                EXPECT_EQ(*found, *expected) << number;
        }
        EXPECT_EQ(store.FindProductName("0000000000000"), nullptr);
    };
    agrees("read");
    // The first entry of 5449000000996 goes: a later one of another type is
    // found.
    store.storeProductName(store.ProductList[0].BarcodeType, store.ProductList[0].Number, "");
    agrees("first entry removed");
    store.storeProductName(1, "4006381333931", "Renamed");
    agrees("name replaced");
    store.storeProductName(1, "4006381333931", "");
    store.storeProductName(3, "96385074", "");
    agrees("removed");
    store.storeProductName(1, "9780306406157", "Appended");
    agrees("appended");
    store.ProductList = TProductList{{1, "036000291452", "Set whole"}};
    agrees("set whole");
    TProductStore copy = store;
    store.ProductList.clear();
    ASSERT_NE(copy.FindProductName("036000291452"), nullptr);
    EXPECT_EQ(*copy.FindProductName("036000291452"), "Set whole");
    EXPECT_EQ(store.FindProductName("036000291452"), nullptr);
}

// A store is written only when it changed: an unchanged one keeps every
// byte of its file (lines the store skips, bare LF ends and all), also
// when a name is stored again as it was; a real change writes it.
TEST(Products, AnUnchangedStoreIsNotWritten) {
    TempDir dir;
    const std::string path = dir.file("products.dat");
    const std::string original = "1\t5449000000996\tCola\n"
                                 "a line the store skips\r\n"
                                 "3\t96385074\tTea\twith\tTABs\r\n";
    writeFile(path, original);
    TProductStore store(path);
    ASSERT_TRUE(store.LoadProducts());
    ASSERT_TRUE(store.SaveProducts());
    EXPECT_EQ(readFile(path), original);
    EXPECT_EQ(store.storeProductName(1, "5449000000996", "  Cola "),
              TProductStore::TStoreResult::Stored);
    EXPECT_EQ(store.storeProductName(4, "01234565", ""), TProductStore::TStoreResult::Removed);
    ASSERT_TRUE(store.SaveProducts());
    EXPECT_EQ(readFile(path), original);
    // A missing store with nothing stored is not made either.
    TProductStore fresh(dir.file("new.dat"));
    ASSERT_TRUE(fresh.LoadProducts());
    ASSERT_TRUE(fresh.SaveProducts());
    EXPECT_FALSE(std::filesystem::exists(dir.file("new.dat")));

    store.storeProductName(1, "5449000000996", "Cola light");
    ASSERT_TRUE(store.SaveProducts());
    EXPECT_EQ(readFile(path), "1\t5449000000996\tCola light\r\n3\t96385074\tTea with TABs\r\n");
}

} // namespace
