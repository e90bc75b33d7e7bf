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
    // Field 3 runs to the line end, TABs included.
    EXPECT_EQ(list[1].Name, "Name\twith\tTABs");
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

// A name is kept as typed: TABs, spaces at either end and length stay
// (the product field caps what is typed, not the store); only line breaks,
// which the file cannot hold, become one space each.
TEST(Products, ANameIsStoredAsTypedButForLineBreaks) {
    const std::string long1200(1200, 'a');
    const struct {
        std::string typed;
        std::string stored;
    } cases[] = {
        {"two\r\nlines\nand\rmore", "two lines and more"},
        {"9807811318086\tpasted\trow", "9807811318086\tpasted\trow"},
        {"  \t Cola 0,33 l \r\n", "  \t Cola 0,33 l  "},
        {long1200, long1200},
        {"   ", "   "},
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

// A products.dat as a user or another program writes it: a name with TABs,
// names padded with spaces, a name of 1,200 characters, a line of another
// form, the same number under two types. Every entry is read exactly; a name
// stored for one of them changes that line alone, every other byte is
// written back as read, and the file reads back the same.
TEST(Products, EntriesNotStoredAreWrittenBackAsRead) {
    TempDir dir;
    const std::string path = dir.file("products.dat");
    const std::string long1200 = "Long " + std::string(1190, 'x') + " name";
    ASSERT_EQ(long1200.size(), 1200u);
    const std::string head = "1\t5449000000996\tStabilo\tpen, blue\r\n"
                             "3\t96385074\t  Kleenex  \r\n"
                             "a note that is no entry\r\n"
                             "2\t036000291452\t" +
                             long1200 + "\r\n4\t01234565\tAs UPC-E\r\n";
    const std::string tail = "1\t4006381333931\t\tLeading TAB and trailing one\t\r\n";
    writeFile(path, head + "3\t01234565\tAs EAN-8\r\n" + tail);

    TProductStore store(path);
    ASSERT_TRUE(store.LoadProducts());
    ASSERT_EQ(store.ProductList.size(), 6u);
    EXPECT_EQ(*store.FindProductName("5449000000996"), "Stabilo\tpen, blue");
    EXPECT_EQ(*store.FindProductName("96385074"), "  Kleenex  ");
    EXPECT_EQ(*store.FindProductName("036000291452"), long1200);
    EXPECT_EQ(*store.FindProductName("4006381333931"), "\tLeading TAB and trailing one\t");
    // The lookup compares the number alone: the first of the two types.
    EXPECT_EQ(*store.FindProductName("01234565"), "As UPC-E");

    // Storing compares number and type: the EAN-8 entry alone changes.
    store.storeProductName(btEAN8, "01234565", "Tea\tgreen");
    ASSERT_TRUE(store.SaveProducts());
    const std::string written = head + "3\t01234565\tTea\tgreen\r\n" + tail;
    EXPECT_EQ(readFile(path), written);

    TProductStore again(path);
    ASSERT_TRUE(again.LoadProducts());
    EXPECT_EQ(TProductList(again.ProductList).size(), 6u);
    EXPECT_EQ(again.ProductList[4].Name, "Tea\tgreen");
    EXPECT_EQ(*again.FindProductName("036000291452"), long1200);
    again.storeProductName(btEAN13, "4006381333931", "Renamed");
    ASSERT_TRUE(again.SaveProducts());
    EXPECT_EQ(readFile(path),
              head + "3\t01234565\tTea\tgreen\r\n" + "1\t4006381333931\tRenamed\r\n");
}

// An empty product field stores an empty name: the entry is kept (or
// added), the lookup finds it until exit, its line is written, and the next
// start skips it, so the name of another type shows from then on.
TEST(Products, AnEmptyNameIsKeptUntilExitAndSkippedAtTheNextStart) {
    TempDir dir;
    const std::string path = dir.file("products.dat");
    writeFile(path, "1\t5449000000996\tCola\r\n"
                    "2\t036000291452\tBeans\r\n"
                    "3\t5449000000996\tOther type\r\n");
    TProductStore store(path);
    ASSERT_TRUE(store.LoadProducts());
    EXPECT_EQ(store.storeProductName(btEAN13, "5449000000996", ""),
              TProductStore::TStoreResult::Stored);
    EXPECT_EQ(store.storeProductName(btEAN8, "96385074", ""), TProductStore::TStoreResult::Stored);
    ASSERT_EQ(store.ProductList.size(), 4u);
    ASSERT_NE(store.FindProductName("5449000000996"), nullptr);
    EXPECT_EQ(*store.FindProductName("5449000000996"), "");
    ASSERT_NE(store.FindProductName("96385074"), nullptr);
    EXPECT_EQ(*store.FindProductName("96385074"), "");
    ASSERT_TRUE(store.SaveProducts());
    EXPECT_EQ(readFile(path), "1\t5449000000996\t\r\n"
                              "2\t036000291452\tBeans\r\n"
                              "3\t5449000000996\tOther type\r\n"
                              "3\t96385074\t\r\n");

    TProductStore next(path);
    ASSERT_TRUE(next.LoadProducts());
    ASSERT_EQ(next.ProductList.size(), 2u);
    EXPECT_EQ(*next.FindProductName("5449000000996"), "Other type");
    EXPECT_EQ(next.FindProductName("96385074"), nullptr);
}

// After a failed check with a selected symbology the name goes under the
// text as entered and that symbology: a field with blanks, a number cut
// short, a wrong length, letters; a TAB or line break in the number, which
// would end its field, becomes a space. Only a check without a type (0, or
// -1 with nothing selected) stores nothing.
TEST(Products, AFailedCheckStoresUnderTheTextAsEntered) {
    TempDir dir;
    const std::string path = dir.file("products.dat");
    writeFile(path, "1\t5449000000996\tCola\r\n");
    TProductStore store(path);
    ASSERT_TRUE(store.LoadProducts());
    const struct {
        int type;
        std::string number;
        std::string written;
    } failed[] = {
        {btEAN8, "        ", "        "},
        {btUPCA, "97801064    ", "97801064    "},
        {btEAN13, "5449000000996 12", "5449000000996 12"},
        {btEAN13, "54490abc00996", "54490abc00996"},
        {btEAN8, "1234\t678", "1234 678"},
        {btEAN13, "12345\r\n7890123", "12345 7890123"},
    };
    std::string expected = "1\t5449000000996\tCola\r\n";
    for (const auto& c : failed) {
        EXPECT_EQ(store.storeProductName(c.type, c.number, "Name"),
                  TProductStore::TStoreResult::Stored)
            << c.number;
        expected += std::to_string(c.type) + "\t" + c.written + "\tName\r\n";
    }
    for (const int type : {0, -1, 5, 255})
        EXPECT_EQ(store.storeProductName(type, "5449000000996", "Name"),
                  TProductStore::TStoreResult::NoTypeKnown)
            << type;
    ASSERT_TRUE(store.SaveProducts());
    EXPECT_EQ(readFile(path), expected);
    TProductStore again(path);
    ASSERT_TRUE(again.LoadProducts());
    ASSERT_NE(again.FindProductName("97801064    "), nullptr);
    EXPECT_EQ(*again.FindProductName("97801064    "), "Name");
    EXPECT_EQ(again.ProductList.size(), 7u);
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
    EXPECT_EQ(readFile(store.path()), "1\t5449000000996\tTab\tinside\r\n"
                                      "3\t96385074\t\r\n"
                                      "2\t036000291452\tÜnïcödé\r\n");
    EXPECT_FALSE(std::filesystem::exists(store.path() + ".tmp"));

    // The empty name is skipped when the file is read again.
    TProductStore reloaded(store.path());
    ASSERT_TRUE(reloaded.LoadProducts());
    ASSERT_EQ(reloaded.ProductList.size(), 2u);
    EXPECT_EQ(reloaded.ProductList[0].Name, "Tab\tinside");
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

// A name outside the code page of a Windows-1252 store goes in as UTF-8,
// and the other lines keep their Windows-1252 bytes: each field is read as
// UTF-8 when it is valid UTF-8, else as Windows-1252, so both read back.
TEST(Products, ANameOutsideTheCodePageLeavesTheOtherLinesAsTheyWere) {
    TempDir dir;
    const std::string path = dir.file("products.dat");
    writeFile(path, kWindowsStore);
    TProductStore store(path);
    ASSERT_TRUE(store.LoadProducts());
    store.storeProductName(3, "96385074", "日本茶");
    ASSERT_TRUE(store.SaveProducts());
    EXPECT_EQ(readFile(path), kWindowsStore + "3\t96385074\t日本茶\r\n");
    TProductStore reloaded(path);
    ASSERT_TRUE(reloaded.LoadProducts());
    ASSERT_EQ(reloaded.ProductList.size(), 3u);
    EXPECT_EQ(textToUtf8(reloaded.ProductList[0].Name), "Café – Krämer’s");
    EXPECT_EQ(textToUtf8(reloaded.ProductList[2].Name), "日本茶");

    // Replaced in the same run by a name of the code page, the new line is
    // Windows-1252 like the rest.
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
// names appended, replaced and emptied, and a list set whole.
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
    // The first entry of 5449000000996 keeps its place with an empty name.
    store.storeProductName(store.ProductList[0].BarcodeType, store.ProductList[0].Number, "");
    agrees("first entry emptied");
    store.storeProductName(1, "4006381333931", "Renamed");
    agrees("name replaced");
    store.storeProductName(1, "4006381333931", "");
    store.storeProductName(3, "96385074", "");
    agrees("emptied");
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
// byte of its file (bare LF ends and all), also when a name is stored again
// as it was; a real change writes it, with CR LF line ends.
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
    EXPECT_EQ(store.storeProductName(1, "5449000000996", "Cola"),
              TProductStore::TStoreResult::Stored);
    EXPECT_EQ(store.storeProductName(3, "96385074", "Tea\twith\tTABs"),
              TProductStore::TStoreResult::Stored);
    ASSERT_TRUE(store.SaveProducts());
    EXPECT_EQ(readFile(path), original);

    store.storeProductName(1, "5449000000996", "Cola light");
    ASSERT_TRUE(store.SaveProducts());
    EXPECT_EQ(readFile(path), "1\t5449000000996\tCola light\r\n"
                              "a line the store skips\r\n"
                              "3\t96385074\tTea\twith\tTABs\r\n");
}

// A missing products.dat is made at exit, empty when nothing was stored; a
// file that could not be read at start is left alone.
TEST(Products, AMissingStoreIsMadeAtExit) {
    TempDir dir;
    TProductStore fresh(dir.file("products.dat"));
    ASSERT_TRUE(fresh.LoadProducts());
    ASSERT_TRUE(fresh.SaveProducts());
    ASSERT_TRUE(std::filesystem::is_regular_file(dir.file("products.dat")));
    EXPECT_EQ(readFile(dir.file("products.dat")), "");

    const std::string folder = dir.file("folder.dat");
    std::filesystem::create_directory(folder);
    TProductStore unreadable(folder);
    EXPECT_FALSE(unreadable.LoadProducts());
    std::filesystem::remove(folder);
    EXPECT_TRUE(unreadable.SaveProducts());
    EXPECT_FALSE(std::filesystem::exists(folder));
}

} // namespace
