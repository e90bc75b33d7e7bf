// Prefix names in the program's languages: countries from iso-codes' ISO 3166
// names and their German and French translations, the program's own kinds
// of prefix from the language files, a label that fits each kind, and every
// name the shipped tables use known to the translation.
#include "data/checkrun.h"
#include "data/langids.h"
#include "data/language.h"
#include "data/localnames.h"
#include "data/prefixtext.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

// Runs sample barcodes through runCheck with the shipped tables and looks for whole expected lines
// in the result, then reads the raw table files and asks knownName about their names. The prefix
// and ISBN tables are loaded once and shared by the tests of the suite. The language is not an
// argument of the check but the global LangStrings, so useLanguage has to come before lines. Each
// test gets its own saved copy of that global to put back.
class PrefixTextTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        LoadPrefixTable(ZIN_RUNTIME_DIR, prefixes_);
        loadPrefixTable8(ZIN_RUNTIME_DIR, prefixes8_);
        ASSERT_TRUE(loadIsbnRanges(ZIN_RUNTIME_DIR, isbn_));
    }
    void SetUp() override { saved_ = LangStrings; }
    // Runs even after a failed ASSERT in the test body, so a language loaded here does not leak
    // into later tests.
    void TearDown() override { LangStrings = saved_; }

    static void useLanguage(const char* name) {
        // Starts from the defaults, so a text missing from the language file cannot be filled by
        // the language loaded before it.
        LangStrings = TLangStrings{};
        ASSERT_TRUE(loadLanguage(ZIN_RUNTIME_DIR, name, LangStrings).ok()) << name;
    }
    static std::vector<std::string> lines(TBarcodeType type, const std::string& number) {
        return runCheck(type, number, prefixes_, nullptr, nullptr, {&prefixes8_, &isbn_}).Lines;
    }
    // Compares the whole line, label and punctuation included: "Pays : Kosovo" is not matched by
    // "Pays: Kosovo".
    static bool hasLine(const std::vector<std::string>& all, const std::string& line) {
        return std::find(all.begin(), all.end(), line) != all.end();
    }

    static TPrefixTable prefixes_;
    static TPrefixTable prefixes8_;
    static TIsbnRanges isbn_;
    TLangStrings saved_;
};
// Static members need these definitions outside the class; they start empty until SetUpTestSuite
// fills them.
TPrefixTable PrefixTextTest::prefixes_;
TPrefixTable PrefixTextTest::prefixes8_;
TIsbnRanges PrefixTextTest::isbn_;

// Expected names as iso-codes 4.15 translates them (iso_3166-1.mo of de and
// fr), and the language files' own texts for the kinds of prefix.
TEST_F(PrefixTextTest, DescriptionLinesInEachLanguage) {
    struct Case {
        const char* language;
        TBarcodeType type;
        const char* number;
        std::vector<std::string> expected; // lines that must stand in the description
    };
    // Repeating a number across languages shows what is translated and what is not: for
    // 4006381333931 the country changes from Deutschland to Allemagne, while GS1 Germany stays.
    // For ISBNs the digits after 978 choose the area: 9780306406157 gives the English one,
    // 9786110000000 gives Thailand.
    const std::vector<Case> cases = {
        {"Deutsch", btEAN13, "4006381333931", {"Land: Deutschland", "Info: GS1 Germany"}},
        {"Français", btEAN13, "4006381333931", {"Pays : Allemagne", "Info : GS1 Germany"}},
        {"English", btEAN13, "4006381333931", {"Country: Germany", "Info: GS1 Germany"}},
        {"Deutsch", btEAN13, "5449000000996", {"Land: Belgien und Luxemburg"}},
        {"Français", btEAN13, "5449000000996", {"Pays : Belgique et Luxembourg"}},
        {"Deutsch", btUPCA, "036000291452", {"Land: Vereinigte Staaten"}},
        {"Français", btUPCA, "036000291452", {"Pays : États-Unis"}},
        {"Deutsch", btEAN8, "50123452", {"Land: Vereinigtes Königreich"}},
        {"Deutsch",
         btEAN13,
         "2012345678903",
         {"Art: Beschränkte Verbreitung",
          "Info: Laden- oder Mengennummer, nur innerhalb einer Region, oft mit Gewicht oder "
          "Preis in der Nummer"}},
        {"Français", btEAN13, "2012345678903", {"Nature : Diffusion restreinte"}},
        {"English", btEAN13, "2012345678903", {"Kind: Restricted circulation"}},
        {"Deutsch",
         btEAN13,
         "9780306406157",
         {"Art: Bookland (Bücher)", "Info: Bücher (ISBN)",
          "Sprach- oder Ländergebiet: Englischer Sprachraum"}},
        {"Français",
         btEAN13,
         "9780306406157",
         {"Nature : Bookland (livres)", "Zone linguistique ou pays : Zone anglophone"}},
        {"Deutsch", btEAN13, "9786110000000", {"Sprach- oder Ländergebiet: Thailand"}},
        {"Deutsch", btEAN13, "9770317847001", {"Art: Periodika", "Info: Zeitschriften (ISSN)"}},
        {"Français", btEAN13, "9770317847001", {"Nature : Publications en série"}},
        {"Deutsch", btEAN13, "9790230671187", {"Art: Musikalien", "Info: Musikalien (ISMN)"}},
        {"English",
         btEAN13,
         "9790230671187",
         {"Kind: Printed music", "Info: Printed music (ISMN)"}},
        {"Deutsch", btEAN13, "9801234567892", {"Art: Pfandbons"}},
        {"Deutsch", btEAN13, "8940000000001", {"Vergeben von: GS1 Global Office"}},
        {"English", btEAN13, "8940000000001", {"Issued by: GS1 Global Office"}},
        {"Français", btEAN13, "3810000000002", {"Pays : Kosovo"}},
    };
    for (const Case& c : cases) {
        useLanguage(c.language);
        const std::vector<std::string> all = lines(c.type, c.number);
        // Joins the lines actually produced, so a failure message shows what stood there instead.
        std::string shown;
        for (const std::string& line : all)
            shown += line + " | ";
        for (const std::string& line : c.expected)
            EXPECT_TRUE(hasLine(all, line))
                << c.language << " " << c.number << ": no \"" << line << "\" in " << shown;
    }
}

// No prefix line of a kind that is no country carries the country label.
TEST_F(PrefixTextTest, OnlyCountriesAreLabelledCountry) {
    // The label tested below is the English one; under another language "Country: " would not
    // appear and the test would prove nothing.
    useLanguage("English");
    for (const char* number : {"9770317847001", "9780306406157", "9790230671187", "2012345678903",
                               "9801234567892", "9901234567899", "9521234567899", "8940000000001"})
        for (const std::string& line : lines(btEAN13, number))
            EXPECT_FALSE(line.starts_with("Country: ")) << number << ": " << line;
}

// Collects the distinct values of one tab-separated column, counted from 0. Each data line needs
// at least that many TABs before the wanted field.
std::set<std::string> tableNames(const char* path, size_t column) {
    std::set<std::string> names;
    std::ifstream in(path);
    std::string line;
    bool header = true;
    while (std::getline(in, line)) {
        // Comment lines are passed over before the header test, so those above the header do not
        // use up the flag.
        if (line.starts_with("#"))
            continue;
        // True for the first remaining line only, which holds the column titles; the exchange
        // clears the flag in the same step.
        if (std::exchange(header, false))
            continue;
        size_t from = 0;
        // Steps past one TAB per column: in "a\tb\tc" with column 1, from becomes 2.
        for (size_t i = 0; i < column; ++i)
            from = line.find('\t', from) + 1;
        // With from at 2 and the next TAB at 3, one character is taken, "b". In the last column
        // find returns npos and substr stops at the line end.
        names.insert(line.substr(from, line.find('\t', from) - from));
    }
    return names;
}

// Every name of the prefix tables is translated; of the ISBN agency names
// only these few regions and bodies are shown as the agency writes them.
TEST_F(PrefixTextTest, EveryTableNameIsKnown) {
    const std::set<std::string> leftAsWritten = {
        "Caribbean Community",
        "International NGO Publishers",
        "International NGO Publishers and EU Organizations",
        "Reserved Agency",
        "South Pacific",
        "Srpska, Republic of",
        "former Czechoslovakia",
        "former U.S.S.R",
        "former Yugoslavia"};
    // Counts names per table, so one that stands in two tables counts twice.
    size_t seen = 0;
    for (const char* table :
         {ZIN_SOURCE_DIR "/data/barcodes.tsv", ZIN_SOURCE_DIR "/data/barcodes8.tsv"})
        for (const std::string& name : tableNames(table, 1)) {
            ++seen;
            // The one name accepted without a translation here lists several organizations in a
            // single field.
            EXPECT_TRUE(knownName(name) || name == "GS1 UK, GS1 Poland or GS1 Global Office")
                << table << ": " << name;
        }
    for (const std::string& name : tableNames(ZIN_SOURCE_DIR "/data/isbnranges.tsv", 1)) {
        ++seen;
        // A new agency name fails here until it is either known to the translation or added to the
        // list above.
        EXPECT_TRUE(knownName(name) || leftAsWritten.contains(name)) << name;
    }
    // A table that cannot be opened gives an empty set and its loop checks nothing; this lower
    // bound keeps the test from passing on missing data.
    EXPECT_GT(seen, 300u);
}

} // namespace
