// The check run: detection, the description lines, the link, the product
// lookup and what is left for a later product store.
#include "data/checkrun.h"
#include "data/language.h"
#include "tests/data/datatest.h"
#include "tools/parencode.h"

#include "data/langids.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace {

class CheckRunTest : public ::testing::Test {
  protected:
    void SetUp() override {
        saved_ = LangStrings;
        for (int i = 0; i < kLangStringCount; ++i)
            LangStrings[static_cast<size_t>(i)] = "L" + std::to_string(i);
        LangStrings[1] = "Type";
        LangStrings[4] = "Number %s checked";
        LangStrings[5] = "Prefix: ";
        LangStrings[6] = "Info: ";
        LangStrings[12] = "Failed: ";
        // Without its own entry the type line is the type label and ": ".
        LangStrings[msg::kTypeLine].clear();
        table_[54] = {"Belgium & Luxembourg", "GS1 Belgium & Luxembourg"};
        for (int i = 0; i <= 13; ++i)
            table_[static_cast<size_t>(i)] = {"USA", "GS1 US"};
        table_[20] = {"Restricted", ""};
        table_[894] = {"Bangladesh", "GS1 Bangladesh"};
    }
    void TearDown() override { LangStrings = saved_; }

    TLangStrings saved_;
    TPrefixTable table_;
};

TEST_F(CheckRunTest, AutodetectedValidEan13DescribesTypeNumberPrefixAndLink) {
    TImage image;
    TCheckOutcome out = runCheck(btAutodetect, "5449000000996", table_, nullptr, &image);
    EXPECT_TRUE(out.Success);
    EXPECT_EQ(out.WorkingType, btEAN13);
    EXPECT_EQ(out.Result, crValid);
    EXPECT_EQ(out.PanelWidth, 101);
    const std::vector<std::string> lines = {"Type: EAN-13", "Number 5449000000996 checked",
                                            "Prefix: Belgium & Luxembourg",
                                            "Info: GS1 Belgium & Luxembourg"};
    EXPECT_EQ(out.Lines, lines);
    EXPECT_EQ(out.Link, "https://www.gs1.org/services/verified-by-gs1/results?gtin=05449000000996");
    EXPECT_EQ(image.picture().width(), 99);
    EXPECT_EQ(image.picture().height(), 69);
}

// A language spaces the type line as its other labels ("Type : " in French).
TEST_F(CheckRunTest, TypeLineTakesItsOwnLabelWhenTheLanguageHasOne) {
    LangStrings[msg::kTypeLine] = "Type : ";
    const TCheckOutcome out = runCheck(btAutodetect, "5449000000996", table_, nullptr, nullptr);
    ASSERT_FALSE(out.Lines.empty());
    EXPECT_EQ(out.Lines[0], "Type : EAN-13");
}

TEST_F(CheckRunTest, CorrectionPutsMessageAboveNumberLineAndUsesCorrectedNumber) {
    TCheckOutcome out = runCheck(btAutodetect, "5449000000997", table_, nullptr, nullptr);
    EXPECT_EQ(out.Result, crCorrected);
    EXPECT_EQ(out.Number, "5449000000996");
    ASSERT_EQ(out.Lines.size(), 5u);
    EXPECT_EQ(out.Lines[0], "Type: EAN-13");
    EXPECT_EQ(out.Lines[1], "L15");
    EXPECT_EQ(out.Lines[2], "Number 5449000000996 checked");
    EXPECT_NE(out.Link.find("gtin=05449000000996"), std::string::npos);
}

TEST_F(CheckRunTest, DetectionUsesLengthAndFirstCharacterOnly) {
    struct Case {
        const char* number;
        TBarcodeType type;
    };
    const Case cases[] = {
        {"5449000000996", btEAN13},
        {"036000291452", btUPCA},
        {"01234565", btUPCE},
        {"96385074", btEAN8},
        {"0abcdefg", btUPCE},
        {"12345", btAutodetect},
        {"", btAutodetect},
        {"12345678901234", btAutodetect},
        // Characters count, not bytes: four letters of two bytes each, and
        // twelve characters of which one is an accented letter.
        {"ÄÄÄÄ", btAutodetect},
        {"03600029145Ä", btUPCA},
        {"0360002914€2", btUPCA},
        {"\xC4\xC4\xC4\xC4", btAutodetect},
    };
    for (const Case& c : cases)
        EXPECT_EQ(detectType(c.number), c.type) << c.number;
}

// The rule that starts the check by itself while the number is typed: the
// value under the selected type's edit mask (a blank position reads as a
// space, UPC-E begins with its fixed "0"), or the text as typed under
// autodetect.
TEST(NumberCompleteTest, StartsTheCheckOnlyForAFullValueOfTheSelectedType) {
    struct Case {
        int selected;
        const char* value;
        bool complete;
        const char* rule;
    };
    const Case cases[] = {
        {btEAN13, "544900000099 ", false, "EAN-13: twelve digits typed, one position blank"},
        {btEAN13, "5449000000996", true, "EAN-13: the thirteenth digit completes it"},
        {btEAN13, "54490 0000996", false, "EAN-13: a digit deleted in the middle"},
        {btEAN13, "036000291452", false, "EAN-13 wants thirteen characters"},
        {btUPCA, "036000291452", true, "UPC-A: twelve digits"},
        {btUPCA, "03600029145 ", false, "UPC-A: last position blank"},
        {btEAN8, "96385074", true, "EAN-8: eight digits"},
        {btEAN8, "9638507 ", false, "EAN-8: last position blank"},
        {btUPCE, "0       ", false, "UPC-E: empty field, only the fixed 0"},
        {btUPCE, "01234565", true, "UPC-E: seven digits after the fixed 0"},
        {btUPCE, "0123456 ", false, "UPC-E: one position blank"},
        {btAutodetect, "5449000", false, "autodetect: seven characters"},
        {btAutodetect, "54490000", true, "autodetect: eight characters, first not 0"},
        {btAutodetect, "01234565", true, "autodetect: eight characters beginning with 0"},
        {btAutodetect, "54490000009", false, "autodetect: eleven characters"},
        {btAutodetect, "544900000099", true, "autodetect: twelve characters"},
        {btAutodetect, "5449000000996", true, "autodetect: thirteen characters"},
        {btAutodetect, "54490000009960", false, "autodetect: fourteen characters"},
        {btAutodetect, "abcdefgh", true, "autodetect: letters start the check too"},
        {btAutodetect, "5449 000", false, "autodetect: a space keeps it incomplete"},
        {btAutodetect, "ÄÄÄÄ", false, "autodetect: four characters of two bytes each"},
        {btAutodetect, "03600029145Ä", true, "autodetect: twelve characters, one accented"},
        {btAutodetect, "", false, "autodetect: empty"},
        {btAutodetect, "9780306406157 51299", true, "autodetect: a number and an EAN-5 add-on"},
        {btAutodetect, "9780306406157+12", true, "autodetect: a number and an EAN-2 add-on"},
        {btAutodetect, "9780306406157 5129", false, "autodetect: an add-on still being typed"},
        {btAutodetect, "9780306406157 ", false, "autodetect: the separator typed, no add-on yet"},
        {btAutodetect, "97803 6406157 12", false, "autodetect: a space inside the number"},
        {btAutodetect, "1234567 12", false, "autodetect: seven digits and an add-on"},
        {btEAN13, "9780306406157 12", false, "EAN-13: no add-on under a fixed type"},
        {-1, "5449000000996", false, "nothing selected: never"},
        {7, "5449000000996", false, "a type that names no item: never"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(numberComplete(c.selected, c.value), c.complete) << c.rule;
}

// What spreadsheets and other programs copy around a number.
TEST(PastedNumberTest, DropsWhatACellCopiesAroundTheNumber) {
    struct Case {
        const char* pasted;
        const char* number;
    };
    const Case cases[] = {
        {"5449000000996\n", "5449000000996"},
        {"5449000000996\r\n", "5449000000996"},
        {"\t5449000000996\t\r\n", "5449000000996"},
        {"  5449000000996  ", "5449000000996"},
        {" \t 5449000000996 \r\n", "5449000000996"},
        {"5449\t000000996", "5449000000996"},
        {"5449 000000996", "5449 000000996"},
        {"\r\n", ""},
        {"ÄÄÄÄ\n", "ÄÄÄÄ"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pastedNumber(c.pasted), c.number) << c.pasted;
}

TEST_F(CheckRunTest, AnAccentedLetterIsABadCharacterOfTheDetectedType) {
    TCheckOutcome out = runCheck(btAutodetect, "03600029145Ä", table_, nullptr, nullptr);
    EXPECT_EQ(out.WorkingType, btUPCA);
    EXPECT_EQ(out.Result, crBadChars);
    EXPECT_EQ(out.Lines, std::vector<std::string>{"Failed: L42"});
    // Four characters name no type, so a product store after it is refused.
    out = runCheck(btAutodetect, "ÄÄÄÄ", table_, nullptr, nullptr);
    EXPECT_FALSE(out.SymbologyRan);
    EXPECT_EQ(out.WorkingType, 0);
    EXPECT_EQ(out.Lines, std::vector<std::string>{"Failed: L11"});
}

// Each line joins texts of several files: every text is read on its own, so
// a Windows-1252 label and a UTF-8 prefix name make one UTF-8 line.
TEST_F(CheckRunTest, DescriptionJoinsTextsReadEachOnItsOwn) {
    datatest::TempDir dir;
    datatest::writeFile(dir.file("Deutsch.lng"), "1=Art\r\n"
                                                 "4=Nummer \x84%s\x93\r\n"
                                                 "5=Pr\xE4"
                                                 "fix: \r\n"
                                                 "6=\xDC"
                                                 "ber: \r\n");
    datatest::writeFile(
        dir.file("barcodes.par"),
        encodeContainer("618\tC\xC3\xB4te d'Ivoire\tGS1 C\xF4te d'Ivoire\r\n").value());
    ASSERT_TRUE(loadLanguage(dir.appDir(), "Deutsch", LangStrings));
    TPrefixTable table;
    LoadPrefixTable(dir.appDir(), table);
    const TCheckOutcome out = runCheck(btAutodetect, "6180000000003", table, nullptr, nullptr);
    const std::vector<std::string> lines = {"Art: EAN-13", "Nummer „6180000000003“",
                                            "Präfix: Côte d'Ivoire", "Über: GS1 Côte d'Ivoire"};
    EXPECT_EQ(out.Lines, lines);
}

// A language file of entries 0 to 53 only, as any language file can be
// written, applied first and after German: the description is built from
// its entries 1, 4, 5 and 6 alone. The refinements German defines (its
// type line label, its country names, the label of kinds of prefix) are
// not carried over; entry 4 is a format pattern, "%%" a percent sign.
TEST_F(CheckRunTest, ALanguageFileOfTheFirstEntriesDescribesWithThoseEntries) {
    datatest::TempDir dir;
    for (const char* name : {"English.lng", "Deutsch.lng", "barcodes.par"})
        std::filesystem::copy_file(std::string(ZIN_RUNTIME_DIR) + name, dir.file(name));
    std::string mine;
    for (int i = 0; i <= 53; ++i)
        mine += std::to_string(i) + "=Mine " + std::to_string(i) + "\r\n";
    mine += "1=Sorte\r\n4=Nummer %s (100%%)\r\n5=Land = \r\n6=Mehr: \r\n";
    datatest::writeFile(dir.file("Mine.lng"), mine);
    TPrefixTable table;
    ASSERT_TRUE(LoadPrefixTable(dir.appDir(), table));
    for (const bool afterGerman : {false, true}) {
        SCOPED_TRACE(afterGerman ? "after Deutsch" : "first");
        LangStrings = TLangStrings{};
        if (afterGerman)
            ASSERT_TRUE(loadLanguage(dir.appDir(), "Deutsch", LangStrings));
        ASSERT_TRUE(loadLanguage(dir.appDir(), "Mine", LangStrings));
        // Names and texts as the prefix table writes them.
        std::vector<std::string> lines = {"Sorte: EAN-13", "Nummer 4006381333931 (100%)",
                                          "Land = Germany", "Mehr: GS1 Germany"};
        EXPECT_EQ(runCheck(btAutodetect, "4006381333931", table, nullptr, nullptr).Lines, lines);
        lines = {"Nummer 2000000000008 (100%)", "Land = Restricted circulation",
                 "Mehr: In-store or variable-measure number for use within a region only, often "
                 "with a weight or price inside"};
        EXPECT_EQ(runCheck(btEAN13, "2000000000008", table, nullptr, nullptr).Lines, lines);
        EXPECT_EQ(runCheck(btEAN13, "12", table, nullptr, nullptr).Lines,
                  std::vector<std::string>{"Mine 12Mine 13"});
    }
}

TEST_F(CheckRunTest, UndetectableLengthFailsWithOneLineAndNoPicture) {
    TImage image(10, 10);
    image.canvas(); // a picture from an earlier run
    TCheckOutcome out = runCheck(btAutodetect, "12345678901", table_, nullptr, &image);
    EXPECT_FALSE(out.Success);
    EXPECT_FALSE(out.SymbologyRan);
    EXPECT_EQ(out.WorkingType, 0);
    EXPECT_EQ(out.PanelWidth, 0);
    EXPECT_EQ(out.Lines, std::vector<std::string>{"Failed: L11"});
    EXPECT_TRUE(image.empty());
}

TEST_F(CheckRunTest, SelectedSymbologyFailureKeepsTypeAndNumberAsEntered) {
    TCheckOutcome out = runCheck(btEAN13, "544900000099", table_, nullptr, nullptr);
    EXPECT_FALSE(out.Success);
    EXPECT_EQ(out.WorkingType, btEAN13);
    EXPECT_EQ(out.Number, "544900000099");
    EXPECT_EQ(out.Lines, std::vector<std::string>{"Failed: L13"});

    out = runCheck(btAutodetect, "54490000009x6", table_, nullptr, nullptr);
    EXPECT_EQ(out.WorkingType, btEAN13);
    EXPECT_EQ(out.Lines, std::vector<std::string>{"Failed: L14"}); // no type line on failure
}

TEST_F(CheckRunTest, NothingSelectedFailsAtOnceAndLeavesNoType) {
    TCheckOutcome out = runCheck(-1, "5449000000996", table_, nullptr, nullptr);
    EXPECT_FALSE(out.Success);
    EXPECT_EQ(out.WorkingType, 0);
    EXPECT_EQ(out.Lines, std::vector<std::string>{"Failed: "});
}

TEST_F(CheckRunTest, LinkForEverySymbologyWithAKnownOwner) {
    // UPC-A and UPC-E are known by their GTIN-13 form and get the lookup too.
    TCheckOutcome upca = runCheck(btUPCA, "036000291452", table_, nullptr, nullptr);
    ASSERT_TRUE(upca.Success);
    EXPECT_EQ(upca.Lines.back(), "Info: GS1 US");
    EXPECT_NE(upca.Link.find("gtin=00036000291452"), std::string::npos);
    TCheckOutcome upce = runCheck(btUPCE, "01234565", table_, nullptr, nullptr);
    ASSERT_TRUE(upce.Success);
    EXPECT_EQ(upce.PrefixIndex, 0); // UPC-A 012345000065, GTIN-13 0012345000065
    EXPECT_NE(upce.Link.find("gtin=00012345000065"), std::string::npos);
    // EAN-13 without a prefix entry: success, no prefix lines, no link, and
    // the note that GS1 has not assigned the prefix.
    TCheckOutcome unknown = runCheck(btEAN13, "7610000000004", table_, nullptr, nullptr);
    ASSERT_TRUE(unknown.Success);
    EXPECT_EQ(unknown.PrefixIndex, -1);
    ASSERT_EQ(unknown.Lines.size(), 2u);
    EXPECT_EQ(unknown.Lines[1], unassignedPrefixNote(btEAN13));
    EXPECT_TRUE(unknown.Link.empty());
    // EAN-8 numbers are known by the GS1-8 table only.
    TPrefixTable table8;
    table8[40] = {"Germany", "GS1 Germany"};
    table8[20] = {"Restricted circulation", "within a company"};
    TCheckOutcome ean8 = runCheck(btEAN8, "40170725", table_, nullptr, nullptr, {&table8});
    ASSERT_TRUE(ean8.Success);
    EXPECT_EQ(ean8.Lines.back(), "Info: GS1 Germany");
    EXPECT_NE(ean8.Link.find("gtin=00000040170725"), std::string::npos);
    // A restricted number with a known prefix gets its prefix lines, no link.
    TCheckOutcome inStore = runCheck(btEAN8, "20123451", table_, nullptr, nullptr, {&table8});
    ASSERT_TRUE(inStore.Success);
    EXPECT_EQ(inStore.Lines.back(), "Info: within a company");
    EXPECT_TRUE(inStore.Link.empty());
}

TEST_F(CheckRunTest, UpcaIsKnownByItsGtin13Form) {
    // UPC-A 894000000005 is GTIN-13 0894000000005: a GS1 US number, not one
    // of the 894 prefix; the search limit of 894 never comes into play.
    TCheckOutcome upca = runCheck(btUPCA, "894000000005", table_, nullptr, nullptr);
    ASSERT_TRUE(upca.Success);
    EXPECT_EQ(upca.PrefixIndex, 8);
    TCheckOutcome ean13 = runCheck(btEAN13, "8940000000001", table_, nullptr, nullptr);
    ASSERT_TRUE(ean13.Success);
    EXPECT_EQ(ean13.PrefixIndex, 894);
    // Number system 4 is an in-store number (04), not Germany's 40.
    table_[40] = {"Germany", "GS1 Germany"};
    table_[4] = {"Restricted circulation", "within a company"};
    TCheckOutcome inStore = runCheck(btUPCA, "412345678903", table_, nullptr, nullptr);
    EXPECT_EQ(inStore.PrefixIndex, 4);
    EXPECT_TRUE(inStore.Link.empty());
}

TEST_F(CheckRunTest, ProductLookupTakesFirstEntryWithTheNumber) {
    TProductStore store;
    store.ProductList = {{btUPCA, "5449000000996", "first"}, {btEAN13, "5449000000996", "second"}};
    TCheckOutcome out = runCheck(btAutodetect, "5449000000997", table_, &store, nullptr);
    ASSERT_NE(out.Product, nullptr);
    EXPECT_EQ(*out.Product, "first");
    out = runCheck(btAutodetect, "4006381333931", table_, &store, nullptr);
    EXPECT_EQ(out.Product, nullptr);
}

// A number with an add-on under autodetect: the number is checked, the
// add-on is named below the number line and drawn in a wider picture.
TEST_F(CheckRunTest, AutodetectedAddOnIsCheckedNamedAndWidensThePicture) {
    LangStrings[msg::kAddOnEan2Line] = "Issue %s";
    LangStrings[msg::kAddOnEan5Line] = "Price %s";
    const struct {
        const char* Input;
        TBarcodeType Type;
        const char* Number;
        const char* AddOn;
        const char* AddOnLine;
        int PanelWidth; // symbol, gap, add-on, quiet zone and the frame's border
    } cases[] = {
        {"5449000000996 51299", btEAN13, "5449000000996", "51299", "Price 51299",
         2 + 95 + 9 + 47 + 5 + 2},
        {"5449000000997+12", btEAN13, "5449000000996", "12", "Issue 12", 2 + 95 + 9 + 20 + 5 + 2},
        {"036000291452 12", btUPCA, "036000291452", "12", "Issue 12", 10 + 95 + 9 + 20 + 5 + 2},
        {"96385074+00010", btEAN8, "96385074", "00010", "Price 00010", 2 + 67 + 9 + 47 + 5 + 2},
        {"01234565 07", btUPCE, "01234565", "07", "Issue 07", 10 + 51 + 9 + 20 + 5 + 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Input);
        TImage image;
        const TCheckOutcome out = runCheck(btAutodetect, c.Input, table_, nullptr, &image);
        ASSERT_TRUE(out.Success);
        EXPECT_EQ(out.WorkingType, c.Type);
        EXPECT_EQ(out.Number, c.Number);
        EXPECT_EQ(out.AddOn, c.AddOn);
        const auto numberLine = std::find(out.Lines.begin(), out.Lines.end(),
                                          "Number " + std::string(c.Number) + " checked");
        ASSERT_NE(numberLine, out.Lines.end());
        ASSERT_NE(numberLine + 1, out.Lines.end());
        EXPECT_EQ(numberLine[1], c.AddOnLine);
        EXPECT_EQ(out.PanelWidth, c.PanelWidth);
        EXPECT_EQ(image.picture().width(), c.PanelWidth - 2);
        // The prefix, the link and the product belong to the number alone.
        if (c.Type == btEAN13) {
            EXPECT_NE(out.Link.find(std::string("gtin=0") + c.Number), std::string::npos);
        }
    }
}

TEST_F(CheckRunTest, AddOnOfWrongLengthFailsForTheDetectedSymbology) {
    TImage image(10, 10);
    image.canvas();
    const TCheckOutcome out = runCheck(btAutodetect, "5449000000996 123", table_, nullptr, &image);
    EXPECT_FALSE(out.Success);
    EXPECT_EQ(out.WorkingType, btEAN13);
    EXPECT_EQ(out.Result, crBadLength);
    EXPECT_EQ(out.Lines,
              std::vector<std::string>{"Failed: L" + std::to_string(msg::kAddOnWrongLength)});
    EXPECT_TRUE(image.empty());
}

// Only autodetect reads an add-on; a selected symbology tests the whole
// value, and a value whose beginning is no number of any symbology keeps
// its old reading.
TEST_F(CheckRunTest, AddOnSyntaxOnlyUnderAutodetectAfterANumber) {
    const struct {
        int Selected;
        const char* Input;
        TCheckResult Result;
        int WorkingType;
    } cases[] = {
        {btEAN13, "5449000000996 12", crBadLength, btEAN13},
        {btAutodetect, "12345 12", crBadChars, btEAN8}, // 8 characters: EAN-8 with a space
        {btAutodetect, "123456 12", crBadLength, 0},    // 9 characters: no type
        {btAutodetect, "5449000000996+", crBadLength, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Input);
        const TCheckOutcome out = runCheck(c.Selected, c.Input, table_, nullptr, nullptr);
        EXPECT_FALSE(out.Success);
        EXPECT_EQ(out.WorkingType, c.WorkingType);
        EXPECT_EQ(out.SymbologyRan, c.WorkingType != 0);
        if (out.SymbologyRan) {
            EXPECT_EQ(out.Result, c.Result);
        }
        EXPECT_EQ(out.AddOn, "");
    }
}

// A number read from a symbol, as the window and zintarra-check pass it on:
// it is checked as the symbology read, add-on included, whatever type was
// selected before.
TEST_F(CheckRunTest, ReadNumberIsCheckedAsTheSymbologyReadWithItsAddOn) {
    const struct {
        int Selected;
        TBarcodeType Read;
        const char* Number;
        const char* AddOn;
        int Type; // the type ReadNumberInput chooses
        const char* AddOnChecked;
    } cases[] = {
        {btEAN13, btEAN13, "5449000000996", "", btEAN13, ""},
        {btUPCA, btEAN13, "5449000000996", "", btAutodetect, ""},
        {btEAN13, btEAN13, "9780306406157", "51299", btAutodetect, "51299"},
        {btAutodetect, btUPCA, "036000291452", "12", btAutodetect, "12"},
        {btUPCE, btUPCE, "01234565", "", btUPCE, ""},
        {btEAN13, btUPCE, "01234565", "07", btAutodetect, "07"},
        // Autodetect would take an EAN-8 beginning with 0 for UPC-E; the
        // add-on cannot go with EAN-8's own type and is left out.
        {btAutodetect, btEAN8, "01234565", "", btEAN8, ""},
        {btEAN13, btEAN8, "01234565", "12", btEAN8, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Number) + " " + c.AddOn);
        const TReadInput read = readNumberInput(c.Selected, c.Read, c.Number, c.AddOn);
        EXPECT_EQ(read.Type, c.Type);
        const TCheckOutcome out = runCheck(read.Type, read.Number, table_, nullptr, nullptr);
        EXPECT_TRUE(out.Success);
        EXPECT_EQ(out.WorkingType, c.Read);
        EXPECT_EQ(out.Number, c.Number);
        EXPECT_EQ(out.AddOn, c.AddOnChecked);
    }
}

} // namespace
