// Parsing and lookup of the prefix table, and the shipped barcodes.par.
#include "data/prefixes.h"
#include "tests/data/datatest.h"
#include "tools/parencode.h"

#include <gtest/gtest.h>

#include <set>

namespace {

// Checks how prefix text becomes a table of entries numbered from 0, and how a number is then
// matched to one of them. The first tests build small tables in memory through parsePrefixText and
// look numbers up with FindPrefix. The next ones write containers into a temporary directory to
// exercise the loaders and their failure messages. The fixture tests at the end load the generated
// table, compare it with known names and with its readable source, and hold FindPrefix against a
// plain walk that defines the right answer.
TPrefixTable parsed(std::string_view text) {
    TPrefixTable table;
    parsePrefixText(text, table);
    return table;
}

// The key text decides what an entry can match: entry 5 answers for numbers starting "05", not "5"
// or "005". From 100 on, the key is the plain three-digit number.
TEST(Prefixes, KeysAreTwoDigitsBelowOneHundred) {
    EXPECT_EQ(prefixKey(0), "00");
    EXPECT_EQ(prefixKey(9), "09");
    EXPECT_EQ(prefixKey(10), "10");
    EXPECT_EQ(prefixKey(99), "99");
    EXPECT_EQ(prefixKey(100), "100");
    EXPECT_EQ(prefixKey(999), "999");
}

TEST(Prefixes, RangesAndSingleNumbersFillTheirEntries) {
    const auto table = parsed("00-13\tUS\tGS1 US\r\n"
                              "380\tBulgaria\tGS1 Bulgaria\r\n"
                              "460-469\tRussia\tGS1 Russia\r\n");
    for (int i = 0; i <= 13; ++i)
        EXPECT_EQ(table[i].Name, "US") << i;
    EXPECT_TRUE(table[14].Name.empty());
    EXPECT_EQ(table[380].Info, "GS1 Bulgaria");
    EXPECT_EQ(table[459].Name, "");
    EXPECT_EQ(table[460].Name, "Russia");
    EXPECT_EQ(table[469].Name, "Russia");
    EXPECT_EQ(table[470].Name, "");

    // Entry 0 is a real hit, so callers must test for a negative result, not for zero. "381..."
    // gives -1 because neither 38 nor 381 is named, although its neighbour 380 is.
    EXPECT_EQ(FindPrefix(table, "0012345678905", 1000), 0);
    EXPECT_EQ(FindPrefix(table, "1312345678905", 1000), 13);
    EXPECT_EQ(FindPrefix(table, "3801234567890", 1000), 380);
    EXPECT_EQ(FindPrefix(table, "3811234567890", 1000), -1);
}

// Entries are tried in ascending index order, so 50 is reached before 500 whatever the order of
// the lines in the text. A two-digit row therefore takes over every three-digit row that starts
// with the same digits.
TEST(Prefixes, TwoDigitKeysHideThreeDigitKeys) {
    const auto table = parsed("500\tLater\tthree digits\r\n50\tEarlier\ttwo digits\r\n");
    EXPECT_EQ(FindPrefix(table, "5001234567890", 1000), 50);
    // Key "38" filled hides entry 380 too.
    const auto hidden = parsed("380\tBulgaria\t\r\n38\tHider\t\r\n");
    EXPECT_EQ(FindPrefix(hidden, "3801234567890", 1000), 38);
}

// A single row above 990 is dropped, and a range crossing the bound is cut rather than rejected:
// 990-999 fills 990 alone. Numbers starting 991 to 999 can still get a name through the two-digit
// key 99.
TEST(Prefixes, EntriesAbove990AreNeverFilled) {
    auto table = parsed("995\tCoupons\t\r\n990-999\tCoupons\tx\r\n");
    EXPECT_EQ(table[990].Name, "Coupons");
    for (int i = 991; i <= 999; ++i)
        EXPECT_TRUE(table[i].Name.empty()) << i;
}

// The limit is exclusive: 894 admits entries 0 to 893, so both 894 and 899 are out of reach until
// the limit is raised.
TEST(Prefixes, TheLimitExcludesHighEntries) {
    auto table = parsed("894\tBangladesh\tGS1 Bangladesh\r\n899\tIndonesia\tGS1 Indonesia\r\n");
    EXPECT_EQ(FindPrefix(table, "894123456789", 894), -1);
    EXPECT_EQ(FindPrefix(table, "8941234567890", 1000), 894);
    EXPECT_EQ(FindPrefix(table, "899123456789", 894), -1);
    EXPECT_EQ(FindPrefix(table, "8991234567890", 1000), 899);
}

// An empty Name is what marks an entry as absent, so a later row with an empty first text removes
// what an earlier range filled. Here 42 and 43 lose Germany, while 40 keeps it.
TEST(Prefixes, LaterLinesWinAndAnEmptyNameMakesEntriesAbsent) {
    const auto table = parsed("40-43\tGermany\tGS1 Germany\r\n"
                              "41\tReplaced\t\r\n"
                              "42-43\t\tgone\r\n");
    EXPECT_EQ(table[40].Name, "Germany");
    EXPECT_EQ(table[41].Name, "Replaced");
    EXPECT_EQ(table[41].Info, "");
    EXPECT_EQ(FindPrefix(table, "4112345678901", 1000), 41); // empty Info still matches
    EXPECT_EQ(FindPrefix(table, "4212345678901", 1000), -1);
}

TEST(Prefixes, UnusableLinesAreSkipped) {
    const auto table = parsed("Prefix\tName\tInfo\r\n" // header text
                              "\tEmpty\tfield\r\n"     // empty field 1
                              "-\tDash\talone\r\n"     // lone "-"
                              "20-\tOpen\trange\r\n"   // missing high bound
                              "29-20\tBackwards\t\r\n" // high below low
                              " 30\tSpace\t\r\n"       // not trimmed, so not a number
                              "31\tOne tab only\r\n"   // one TAB
                              "32 no tab\r\n"          // no TAB
                              "33\tKept\ta\tb\r\n"     // Info keeps further TABs
                              "34\tLost\twithout CR LF");
    // Walks the whole table, so a rejected line that landed in some unexpected entry would show up
    // too, not just one that filled its own number.
    for (int i = 0; i < 1000; ++i) {
        if (i != 33) {
            EXPECT_TRUE(table[i].Name.empty()) << i;
        }
    }
    EXPECT_EQ(table[33].Name, "Kept");
    EXPECT_EQ(table[33].Info, "a\tb");
}

// Lines end at CR LF only. The line feed and the whole 36 row become part of the Info of entry 35,
// and entry 36 stays unnamed.
TEST(Prefixes, BareLineFeedsDoNotEndLines) {
    const auto table = parsed("35\tA\tx\n36\tB\ty\r\n");
    EXPECT_EQ(table[35].Name, "A");
    EXPECT_EQ(table[35].Info, "x\n36\tB\ty");
    EXPECT_TRUE(table[36].Name.empty());
}

// A table written on Windows holds Windows-1252 bytes; every text is read on
// its own, so a UTF-8 line beside them reads right too.
TEST(Prefixes, TextsAreReadAsUtf8ElseWindows1252EachOnItsOwn) {
    datatest::TempDir dir;
    // F4 followed by "t" and F6 followed by "l" are not valid UTF-8, so those texts fall back to
    // Windows-1252, where 96 is an en dash. If the file were decoded as one piece, these bytes
    // would drag the Cyrillic row into the same fallback and garble it.
    datatest::writeFile(dir.file("barcodes.par"),
                        encodeContainer("618\tC\xF4te d'Ivoire\tGS1 C\xF4te d'Ivoire\r\n"
                                        "400-440\tDeutschland\tGS1 Germany \x96 K\xF6ln\r\n"
                                        "380\tBulgaria\t\xD0\x91\xD1\x8A\xD0\xBB\xD0\xB3"
                                        "\xD0\xB0\xD1\x80\xD0\xB8\xD1\x8F\r\n")
                            .value());
    TPrefixTable table;
    LoadPrefixTable(dir.appDir(), table);
    EXPECT_EQ(table[618].Name, "Côte d'Ivoire");
    EXPECT_EQ(table[618].Info, "GS1 Côte d'Ivoire");
    EXPECT_EQ(table[440].Info, "GS1 Germany – Köln");
    EXPECT_EQ(table[380].Info, "България");
}

// A missing or damaged file leaves the table empty, and the failure names
// the file; so does a container that holds no usable prefix line.
TEST(Prefixes, MissingOrDamagedFileLeavesTheTableEmptyAndFails) {
    datatest::TempDir dir;
    const std::string path = dir.file("barcodes.par");
    TPrefixTable table;
    // The leftover name proves that a failing load clears the table first, so a caller cannot go
    // on using rows from an earlier load.
    table[100].Name = "stale";
    const TStatus missing = LoadPrefixTable(dir.appDir(), table);
    EXPECT_TRUE(table[100].Name.empty());
    EXPECT_EQ(missing.message(), path + ": the prefix table cannot be read");

    datatest::writeFile(path, "not a container\r\n");
    const TStatus damaged = LoadPrefixTable(dir.appDir(), table);
    EXPECT_FALSE(damaged);
    EXPECT_EQ(FindPrefix(table, "1001234567890", 1000), -1);

    // The container itself decodes here; the load fails because no line in it yields an entry.
    datatest::writeFile(path, encodeContainer("no prefix here\r\n").value());
    EXPECT_FALSE(LoadPrefixTable(dir.appDir(), table));

    // The same table object that has just failed to load must fill normally, and success carries
    // an empty message.
    datatest::writeFile(path, encodeContainer("100\tBulgaria\tGS1 Bulgaria\r\n").value());
    const TStatus loaded = LoadPrefixTable(dir.appDir(), table);
    EXPECT_TRUE(loaded) << loaded.message();
    EXPECT_TRUE(loaded.message().empty());
    EXPECT_EQ(table[100].Name, "Bulgaria");

    const std::string path8 = dir.file("barcodes8.par");
    datatest::writeFile(path8, "damaged");
    EXPECT_EQ(loadPrefixTable8(dir.appDir(), table).message(),
              path8 + ": the GS1-8 prefix table cannot be read");
}

// The generated barcodes.par beside the executables.
class ShippedPrefixes : public ::testing::Test {
  protected:
    void SetUp() override { LoadPrefixTable(ZIN_RUNTIME_DIR, table); }
    // A found entry has a non-empty Name, so an empty result can only mean that no prefix matched.
    // The sign is tested before the cast, since -1 turned into size_t would index far outside the
    // table.
    std::string nameOf(std::string_view number, int limit = 1000) const {
        const int i = FindPrefix(table, number, limit);
        return i < 0 ? std::string() : table[static_cast<std::size_t>(i)].Name;
    }
    TPrefixTable table;
};

TEST_F(ShippedPrefixes, KnownAssignmentsAcrossTheRange) {
    // Only the leading digits count in this lookup, so the check digits in these numbers need not
    // be right. "0036..." is found through key "00", and "995..." through key "99", as entry 995
    // is not filled.
    const std::pair<const char*, const char*> known[] = {
        {"0036000291452", "United States"},
        {"0212345678901", "Restricted circulation"},
        {"1301234567890", "United States"},
        {"2001234567890", "Restricted circulation"},
        {"3017620422003", "France"},
        {"3801234567890", "Bulgaria"},
        {"3851234567890", "Croatia"},
        {"4006381333931", "Germany"},
        {"4401234567890", "Germany"},
        {"4711234567890", "Taiwan"},
        {"4901234567894", "Japan"},
        {"5000112637922", "United Kingdom"},
        {"5391234567890", "Ireland"},
        {"5449000000996", "Belgium and Luxembourg"},
        {"6181234567890", "Côte d'Ivoire"},
        {"6901234567892", "China"},
        {"7290000000000", "Israel"},
        {"7501234567890", "Mexico"},
        {"7891234567890", "Brazil"},
        {"8001234567890", "Italy"},
        {"8691234567890", "Türkiye"},
        {"8901234567890", "India"},
        {"9001234567890", "Austria"},
        {"9551234567890", "Malaysia"},
        {"9771234567003", "Serial publications"},
        {"9780306406157", "Bookland"},
        {"9951234567890", "Coupons"},
    };
    for (const auto& [number, name] : known)
        EXPECT_EQ(nameOf(number), name) << number;
    // Unassigned prefixes find nothing.
    for (const char* number : {"1401234567890", "3901234567890", "6501234567890", "9201234567890"})
        EXPECT_EQ(nameOf(number), "") << number;
    // UPC-A searches below 894 only.
    EXPECT_EQ(nameOf("894123456789", 894), "");
    // Shows that entry 894 is named, so the empty result just before comes from the limit and not
    // from a missing row.
    EXPECT_EQ(nameOf("8941234567890"), "GS1 Global Office");
}

TEST_F(ShippedPrefixes, EveryListedThreeDigitPrefixFindsItsOwnRow) {
    // Read the readable source table the same way and check each three-digit
    // prefix it names against the walk of all prefixes 000 to 999.
    const TPrefixTable source = parsed(datatest::readFile(ZIN_PREFIX_SOURCE));
    std::set<int> named;
    for (int prefix = 0; prefix < 1000; ++prefix) {
        // Pads to three digits: 7 becomes "007" and 45 becomes "045".
        const std::string digits = (prefix < 100 ? "0" : "") + std::string(prefix < 10 ? "0" : "") +
                                   std::to_string(prefix);
        const int found = FindPrefix(table, digits + "1234567890", 1000);
        // Below 100 an index stands for a two-digit key, so source[20] describes "20" and not
        // "020"; those rows are left out. For the rest, a two-digit row hiding a listed one would
        // make found differ from prefix.
        if (prefix >= 100 && !source[prefix].Name.empty()) {
            EXPECT_EQ(found, prefix) << digits;
            named.insert(prefix);
        }
    }
    // Keeps the test from passing without comparing anything, as it would if the source text gave
    // no rows.
    EXPECT_GT(named.size(), 100u);
}

} // namespace

// FindPrefix answers from the number's first digits; its definition is the
// walk through the table for the first named key the number begins with.
// Every start of two and three characters, digits or not, under several
// limits, in the shipped table and in one where two-digit keys hide
// three-digit ones.
TEST_F(ShippedPrefixes, AnswersAsTheWalkThroughTheTable) {
    const auto walk = [](const TPrefixTable& prefixes, std::string_view number, int limit) {
        // The clamp to 1000 keeps a limit of 2000 inside the table, and a limit of 0 skips the
        // loop and gives -1.
        for (int i = 0; i < std::min(limit, 1000); ++i)
            if (!prefixes[static_cast<std::size_t>(i)].Name.empty() &&
                number.starts_with(prefixKey(i)))
                return i;
        return -1;
    };
    // In this table "380" must give 38 under every limit above 38 and -1 under the smaller ones;
    // entry 380 can never be the answer.
    const TPrefixTable hiding = parsed("38\t38\tTwo digits\r\n380\t380\tThree digits\r\n"
                                       "05\t05\tFive\r\n");
    // Twelve characters give 1728 triples; with four number forms, eight limits and two tables
    // that makes 110592 comparisons. The space and the "x" cover starts that are not digits, and
    // the one-character numbers are too short for any key, so they must give -1.
    const std::string characters = "0123456789 x";
    for (const TPrefixTable* prefixes : {static_cast<const TPrefixTable*>(&table), &hiding})
        for (const char a : characters)
            for (const char b : characters)
                for (const char c : characters)
                    for (const std::string& number :
                         {std::string{a}, std::string{a, b}, std::string{a, b, c},
                          std::string{a, b, c} + "1234567890"})
                        for (const int limit : {0, 1, 10, 99, 100, 894, 1000, 2000})
                            ASSERT_EQ(FindPrefix(*prefixes, number, limit),
                                      walk(*prefixes, number, limit))
                                << number << " limit " << limit;
}
