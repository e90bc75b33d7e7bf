// Data files that are no regular files or are too large: a FIFO or a device
// in the place of products.dat, a language file or a packed table is refused
// at once with a message naming the file, and files above their limits are
// refused before they are read.
#include "data/language.h"
#include "data/prefixes.h"
#include "data/products.h"
#include "data/publications.h"
#include "tests/data/datatest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

using datatest::TempDir;
using datatest::writeFile;

// Each data file with the call that reads it from a folder.
struct TDataFile {
    const char* name;
    std::function<TStatus(const std::string& dir, const std::string& file)> load;
};

const TDataFile kDataFiles[] = {
    {"products.dat",
     [](const std::string&, const std::string& file) {
         TProductStore store(file);
         return store.LoadProducts();
     }},
    {"English.lng",
     [](const std::string& dir, const std::string&) {
         TLangStrings table;
         return loadLanguage(dir, "English", table);
     }},
    {"barcodes.par",
     [](const std::string& dir, const std::string&) {
         TPrefixTable table;
         return LoadPrefixTable(dir, table);
     }},
    {"barcodes8.par",
     [](const std::string& dir, const std::string&) {
         TPrefixTable table;
         return loadPrefixTable8(dir, table);
     }},
    {"isbnranges.par",
     [](const std::string& dir, const std::string&) {
         TIsbnRanges ranges;
         return loadIsbnRanges(dir, ranges);
     }},
};

#ifndef _WIN32
// Runs load and waits for it with a deadline. A load that blocks on the
// FIFO is released by opening the FIFO's other end (so the test ends) and
// reported as blocked.
TStatus loadWithDeadline(const std::function<TStatus()>& load, const std::string& fifo,
                         bool& blocked) {
    auto pending = std::async(std::launch::async, load);
    blocked = pending.wait_for(std::chrono::minutes(2)) != std::future_status::ready;
    while (blocked && pending.wait_for(std::chrono::milliseconds(50)) != std::future_status::ready)
        if (const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK); fd >= 0)
            ::close(fd);
    return pending.get();
}

TEST(DataFiles, AFifoInTheirPlaceIsRefusedWithoutWaiting) {
    for (const TDataFile& data : kDataFiles) {
        SCOPED_TRACE(data.name);
        TempDir dir;
        const std::string file = dir.file(data.name);
        ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
        bool blocked = false;
        const TStatus loaded =
            loadWithDeadline([&] { return data.load(dir.appDir(), file); }, file, blocked);
        EXPECT_FALSE(blocked) << "the load waited for a writer";
        EXPECT_FALSE(loaded);
        EXPECT_TRUE(loaded.message().starts_with(file + ": ")) << loaded.message();
        EXPECT_TRUE(loaded.message().ends_with(": it is not a regular file")) << loaded.message();
    }
}

// /dev/zero never ends: read whole, it takes all memory. A link to it in
// the data file's place is refused before a byte is read.
TEST(DataFiles, AnEndlessDeviceInTheirPlaceIsRefused) {
    for (const TDataFile& data : kDataFiles) {
        SCOPED_TRACE(data.name);
        TempDir dir;
        const std::string file = dir.file(data.name);
        std::filesystem::create_symlink("/dev/zero", file);
        const TStatus loaded = data.load(dir.appDir(), file);
        EXPECT_FALSE(loaded);
        EXPECT_EQ(loaded.message().rfind(file + ": ", 0), 0u) << loaded.message();
        EXPECT_TRUE(loaded.message().ends_with(": it is not a regular file")) << loaded.message();
    }
}
#endif

// A file above its limit is refused by its size, before any memory is
// taken for it: made sparse, it costs no disk either.
TEST(DataFiles, FilesAboveTheirLimitAreRefusedByTheirSize) {
    struct TCase {
        const char* name;
        std::uint64_t limit;
    };
    for (const TCase& c : {TCase{"products.dat", kMaxProductStoreBytes},
                           TCase{"English.lng", kMaxLanguageFileBytes}}) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string file = dir.file(c.name);
        writeFile(file, "1\t5449000000996\tCola\r\n1=Text\r\n");
        std::filesystem::resize_file(file, c.limit + 1);
        const auto& data = *std::find_if(std::begin(kDataFiles), std::end(kDataFiles),
                                         [&](const TDataFile& d) { return d.name == c.name; });
        const TStatus loaded = data.load(dir.appDir(), file);
        EXPECT_FALSE(loaded);
        EXPECT_TRUE(loaded.message().ends_with(": it is larger than " +
                                               std::to_string(c.limit >> 20) +
                                               " MiB, the most this file may hold"))
            << loaded.message();
        // At the limit the same file is read (tried where that takes little
        // memory).
        if (c.limit <= kMaxLanguageFileBytes) {
            std::filesystem::resize_file(file, c.limit);
            EXPECT_TRUE(data.load(dir.appDir(), file));
        }
    }
}

// A store refused for its size is kept as it is, also after a name was
// stored: nothing of it was read.
TEST(DataFiles, AStoreAboveTheLimitIsNeverReplaced) {
    TempDir dir;
    const std::string file = dir.file("products.dat");
    writeFile(file, "1\t5449000000996\tCola\r\n");
    std::filesystem::resize_file(file, kMaxProductStoreBytes + 1);
    TProductStore store(file);
    EXPECT_FALSE(store.LoadProducts());
    EXPECT_TRUE(store.ProductList.empty());
    EXPECT_TRUE(store.SaveProducts());
    store.storeProductName(3, "96385074", "Tea");
    EXPECT_FALSE(store.SaveProducts());
    EXPECT_EQ(std::filesystem::file_size(file), kMaxProductStoreBytes + 1);
}

} // namespace
