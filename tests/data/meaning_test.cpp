// What a checked number means: the web lookup for each symbology and for
// each kind of number that gets none, the GS1-8 meanings of EAN-8 numbers,
// the rows of the prefix table changed for December 2026, and the ISBN,
// ISSN and ISMN forms. Runs against the packed tables the build ships.
#include "data/checkrun.h"
#include "data/langids.h"
#include "data/meaning.h"
#include "data/publications.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class MeaningTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        LoadPrefixTable(ZIN_RUNTIME_DIR, prefixes_);
        loadPrefixTable8(ZIN_RUNTIME_DIR, prefixes8_);
        ASSERT_TRUE(loadIsbnRanges(ZIN_RUNTIME_DIR, isbn_));
    }
    void SetUp() override {
        saved_ = LangStrings;
        LangStrings[5] = "Country: ";
        LangStrings[6] = "Info: ";
        LangStrings[msg::kPrefixKindLabel] = "Kind: ";
        LangStrings[msg::kPrefixIssuerLabel] = "Issued by: ";
        LangStrings[msg::kIsbnLabel] = "ISBN: ";
        LangStrings[msg::kIsbn10Label] = "ISBN-10: ";
        LangStrings[msg::kIsbnAgencyLabel] = "Area: ";
        LangStrings[msg::kIsbnUnassigned] = "ISBN unassigned";
        LangStrings[msg::kIssnLabel] = "ISSN: ";
        LangStrings[msg::kIssnVariantLabel] = "Variant: ";
        LangStrings[msg::kIsmnLabel] = "ISMN: ";
    }
    void TearDown() override { LangStrings = saved_; }

    static TCheckOutcome check(TBarcodeType type, const std::string& number) {
        return runCheck(type, number, prefixes_, nullptr, nullptr, {&prefixes8_, &isbn_});
    }
    static const TPrefix* prefixOf(const TCheckOutcome& out) {
        if (out.PrefixIndex < 0)
            return nullptr;
        const TPrefixTable& table = out.WorkingType == btEAN8 ? prefixes8_ : prefixes_;
        return &table[static_cast<size_t>(out.PrefixIndex)];
    }

    static TPrefixTable prefixes_;
    static TPrefixTable prefixes8_;
    static TIsbnRanges isbn_;
    TLangStrings saved_;
};
TPrefixTable MeaningTest::prefixes_;
TPrefixTable MeaningTest::prefixes8_;
TIsbnRanges MeaningTest::isbn_;

constexpr const char* kLookup = "https://www.gs1.org/services/verified-by-gs1/results?gtin=";

TEST_F(MeaningTest, LookupOffersTheGtin14OfEverySymbology) {
    struct Case {
        TBarcodeType type;
        const char* number;
        const char* gtin14;
    };
    const Case cases[] = {
        {btEAN13, "5449000000996", "05449000000996"},
        {btUPCA, "036000291452", "00036000291452"},
        {btEAN8, "96385074", "00000096385074"},
        {btEAN8, "40170725", "00000040170725"},
        // UPC-E is expanded to UPC-A first: 0 123456 5 is UPC-A 012345000065.
        {btUPCE, "01234565", "00012345000065"},
        {btEAN13, "8940000000001", "08940000000001"}, // held by the GS1 Global Office
    };
    for (const Case& c : cases) {
        const TCheckOutcome out = check(c.type, c.number);
        ASSERT_TRUE(out.Success) << c.number;
        EXPECT_EQ(out.Link, std::string(kLookup) + c.gtin14) << c.number;
        EXPECT_EQ(lookupUrl(c.type, c.number), out.Link) << c.number;
    }
}

// Books go to Open Library by their ISBN-13, serials to the ISSN Portal by
// their ISSN (python-stdnum: issn.format of 0317847), printed music nowhere;
// each with the hint that names the site.
TEST_F(MeaningTest, LookupOfBooksSerialsAndMusic) {
    struct Case {
        const char* number;
        const char* link;
        TLookupSite site;
        int hint;
    };
    const Case cases[] = {
        {"9780306406157", "https://openlibrary.org/isbn/9780306406157", TLookupSite::OpenLibrary,
         msg::kLookupHintOpenLibrary},
        {"9791012345005", "https://openlibrary.org/isbn/9791012345005", TLookupSite::OpenLibrary,
         msg::kLookupHintOpenLibrary},
        {"9770317847001", "https://portal.issn.org/resource/ISSN/0317-8471",
         TLookupSite::IssnPortal, msg::kLookupHintIssnPortal},
        {"9771234567003", "https://portal.issn.org/resource/ISSN/1234-5679",
         TLookupSite::IssnPortal, msg::kLookupHintIssnPortal},
        {"9790230671187", "", TLookupSite::None, -1},
        {"5449000000996",
         "https://www.gs1.org/services/verified-by-gs1/results?gtin=05449000000996",
         TLookupSite::VerifiedByGs1, msg::kLookupHintGs1},
    };
    for (const Case& c : cases) {
        const TCheckOutcome out = check(btEAN13, c.number);
        ASSERT_TRUE(out.Success) << c.number;
        EXPECT_EQ(out.Link, c.link) << c.number;
        EXPECT_EQ(out.LookupSite, c.site) << c.number;
        EXPECT_EQ(lookupHintEntry(out.LookupSite), c.hint) << c.number;
    }
}

TEST_F(MeaningTest, NoLookupWithoutAGlobalOwner) {
    struct Case {
        TBarcodeType type;
        const char* number;
        TNumberKind kind;
    };
    const Case cases[] = {
        {btEAN13, "0212345678909", TNumberKind::RestrictedCirculation}, // 02: region
        {btEAN13, "0412345678903", TNumberKind::RestrictedCirculation}, // 04: company
        {btEAN13, "2012345678903", TNumberKind::RestrictedCirculation}, // in-store, weight inside
        {btEAN13, "2912345678906", TNumberKind::RestrictedCirculation},
        {btUPCA, "212345678909", TNumberKind::RestrictedCirculation}, // number system 2
        {btUPCA, "412345678903", TNumberKind::RestrictedCirculation}, // number system 4: in-store
        {btUPCA, "512345678900", TNumberKind::Coupon},                // number system 5
        {btEAN8, "01234565", TNumberKind::RestrictedCirculation},     // GS1-8 prefix 0
        {btEAN8, "21234569", TNumberKind::RestrictedCirculation},     // GS1-8 prefix 2
        {btEAN8, "97712343", TNumberKind::NotUsed},
        {btEAN8, "99912345", TNumberKind::NotUsed},
        {btEAN13, "9801234567892", TNumberKind::RefundReceipt},
        {btEAN13, "9811234567891", TNumberKind::Coupon}, // common currency areas
        {btEAN13, "9901234567899", TNumberKind::Coupon},
        {btEAN13, "9521234567899", TNumberKind::Demonstration},
        {btEAN8, "95212340", TNumberKind::Demonstration},
    };
    for (const Case& c : cases) {
        const TCheckOutcome out = check(c.type, c.number);
        ASSERT_TRUE(out.Success) << c.number << " " << out.CheckMessage;
        EXPECT_EQ(numberKind(c.type, c.number), c.kind) << c.number;
        EXPECT_TRUE(out.Link.empty()) << c.number;
    }
    // A prefix that no table row names gets no lookup either.
    const TCheckOutcome unassigned = check(btEAN13, "1401234567892");
    EXPECT_EQ(unassigned.PrefixIndex, -1);
    EXPECT_TRUE(unassigned.Link.empty());
}

// A valid or corrected number whose prefix neither table holds is said to
// have a prefix GS1 has not assigned, with the date of the table that says
// so; numbers of assigned prefixes, failed numbers and checks without a
// table get no such line.
TEST_F(MeaningTest, UnassignedPrefixIsNamedWithTheTableDate) {
    LangStrings[msg::kPrefixUnassigned] = "prefix not assigned by GS1 (list of %s)";
    const std::string note = "prefix not assigned by GS1 (list of 2026-12-15)";
    struct Case {
        TBarcodeType type;
        const char* number;
        bool unassigned;
    };
    const Case cases[] = {
        {btEAN13, "1400000000007", true},  // 140: the first of 140-199
        {btEAN13, "1991234567898", true},  // 199: the last
        {btEAN13, "1991234567890", true},  // corrected, still unassigned
        {btEAN8, "14000003", true},        // the GS1-8 table holds no 140 either
        {btAutodetect, "19912349", true},  // detected as EAN-8
        {btEAN13, "4006381333931", false}, // Germany
        {btEAN13, "2012345678903", false}, // restricted circulation is assigned
        {btUPCA, "036000291452", false},   // 003 in its GTIN-13 form
        {btEAN8, "96385074", false},       // GS1-8 allocation
        {btEAN13, "140000000000X", false}, // failed: no meaning at all
    };
    for (const Case& c : cases) {
        const TCheckOutcome out = check(c.type, c.number);
        const bool named = std::find(out.Lines.begin(), out.Lines.end(), note) != out.Lines.end();
        EXPECT_EQ(named, c.unassigned) << c.number;
        EXPECT_EQ(unassignedPrefixNote(out.WorkingType), note) << c.number;
    }
    // Without a table nothing can be said of the prefix.
    const TPrefixTable none;
    const TCheckOutcome bare = runCheck(btEAN13, "1400000000007", none, nullptr, nullptr);
    EXPECT_EQ(std::count(bare.Lines.begin(), bare.Lines.end(), note), 0);
}

TEST_F(MeaningTest, RestrictedCirculationSaysWhereTheNumberHolds) {
    for (const auto& [type, number] :
         {std::pair{btEAN13, "2012345678903"}, std::pair{btEAN13, "0212345678909"},
          std::pair{btUPCA, "212345678909"}, std::pair{btEAN8, "21234569"}}) {
        const TPrefix* prefix = prefixOf(check(type, number));
        ASSERT_NE(prefix, nullptr) << number;
        EXPECT_EQ(prefix->Name, "Restricted circulation") << number;
        EXPECT_NE(prefix->Info.find("weight or price"), std::string::npos) << number;
    }
    const TPrefix* company = prefixOf(check(btEAN13, "0412345678903"));
    ASSERT_NE(company, nullptr);
    EXPECT_NE(company->Info.find("within a company"), std::string::npos);
}

TEST_F(MeaningTest, Ean8TakesGs18Meanings) {
    struct Case {
        const char* number;
        const char* name;
        const char* infoPart;
    };
    const Case cases[] = {
        // The GTIN-13 table would say United States and Serial publications.
        {"01234565", "Restricted circulation", "within a company"},
        {"09876545", "Restricted circulation", "within a company"},
        {"21234569", "Restricted circulation", "within a company"},
        {"96012345", "United Kingdom", "9600-9624"},
        {"96212349", "GS1 UK, GS1 Poland or GS1 Global Office", "9625-9626 GS1 Poland"},
        {"96385074", "GS1 Global Office", "GTIN-8 allocations"},
        {"96912348", "GS1 Global Office", "GTIN-8 allocations"},
        {"97712343", "Not used", "not used for GTIN-8"},
        {"40170725", "Germany", "GS1 Germany"},
    };
    for (const Case& c : cases) {
        const TPrefix* prefix = prefixOf(check(btEAN8, c.number));
        ASSERT_NE(prefix, nullptr) << c.number;
        EXPECT_EQ(prefix->Name, c.name) << c.number;
        EXPECT_NE(prefix->Info.find(c.infoPart), std::string::npos)
            << c.number << ": " << prefix->Info;
    }
    // Without the GS1-8 table an EAN-8 number finds no prefix at all rather
    // than a GTIN-13 meaning.
    const TCheckOutcome bare = runCheck(btEAN8, "01234565", prefixes_, nullptr, nullptr);
    EXPECT_EQ(bare.PrefixIndex, -1);
}

TEST_F(MeaningTest, RowsChangedForDecember2026) {
    struct Case {
        const char* number;
        const char* name;
        const char* info;
    };
    const Case cases[] = {
        {"3811234567897", "Kosovo", "GS1 Kosovo"},
        {"8871234567896", "Laos", "GS1 Laos"},
        {"8941234567896", "GS1 Global Office", "Held for a future member organisation"},
        {"6101234567896", "GS1 Global Office", "Held for a future member organisation"},
        {"6141234567892", "GS1 Global Office", "Held for a future member organisation"},
        {"7581234567895", "GS1 Global Office", "Held for a future member organisation"},
        {"6231234567890", "GS1 Global Office",
         "Held for a future member organisation (formerly "
         "GS1 Brunei)"},
        {"9501234567891", "GS1 Global Office",
         "Numbers for countries and territories without a GS1 member organisation"},
        {"9521234567899", "Demonstration numbers",
         "Used for demonstrations and examples of the GS1 system; no trade item carries such a "
         "number"},
        {"9601234567898", "United Kingdom",
         "GS1 UK: GTIN-8 allocations (GS1-8 prefixes 9600-9624)"},
        {"9621234567896", "GS1 UK, GS1 Poland or GS1 Global Office",
         "GTIN-8 allocations: 9620-9624 GS1 UK, 9625-9626 GS1 Poland, 9627-9629 GS1 Global Office"},
        {"9631234567895", "GS1 Global Office", "GTIN-8 allocations of the GS1 Global Office"},
        {"9831234567899", "Coupons", "GS1 coupon identification for common currency areas"},
    };
    for (const Case& c : cases) {
        const TPrefix* prefix = prefixOf(check(btEAN13, c.number));
        ASSERT_NE(prefix, nullptr) << c.number;
        EXPECT_EQ(prefix->Name, c.name) << c.number;
        EXPECT_EQ(prefix->Info, c.info) << c.number;
    }
    // Rows that went away: Kosovo is no longer 390, coupons end at 983.
    for (const char* number : {"3901234567895", "9841234567898"})
        EXPECT_EQ(check(btEAN13, number).PrefixIndex, -1) << number;
}

TEST_F(MeaningTest, IsbnHyphenatedAcrossRegistrationGroups) {
    // Expected forms from python-stdnum 1.18 (isbn.format, isbn.to_isbn10) on
    // the same range table (13 Nov 2022).
    struct Case {
        const char* ean;
        const char* isbn13;
        const char* isbn10;
        const char* agency;
    };
    const Case cases[] = {
        {"9780306406157", "978-0-306-40615-7", "0-306-40615-2", "English language"},
        {"9783161484100", "978-3-16-148410-0", "3-16-148410-X", "German language"},
        {"9782859340704", "978-2-85934-070-4", "2-85934-070-X", "French language"},
        {"9784000000000", "978-4-00-000000-0", "4-00-000000-4", "Japan"},
        {"9785200000005", "978-5-200-00000-5", "5-200-00000-9", "former U.S.S.R"},
        {"9786017000004", "978-601-7000-00-4", "601-7000-00-4", "Kazakhstan"},
        {"9787500000006", "978-7-5000-0000-6", "7-5000-0000-6", "China, People's Republic"},
        {"9788012000003", "978-80-12-00000-3", "80-12-00000-8", "former Czechoslovakia"},
        {"9789510000007", "978-951-0-00000-7", "951-0-00000-0", "Finland"},
        {"9789993700005", "978-99937-0-000-5", "99937-0-000-2", "Macau"},
        {"9789953700007", "978-9953-70-000-7", "9953-70-000-1", "Lebanon"},
        {"9791012345005", "979-10-12-34500-5", "", "France"},
        {"9791100000007", "979-11-00-00000-7", "", "Korea, Republic"},
        {"9798590000005", "979-8-5900-0000-5", "", "United States"},
    };
    for (const Case& c : cases) {
        const TIsbnForms forms = isbnForms(isbn_, c.ean);
        EXPECT_TRUE(forms.Isbn && forms.Assigned) << c.ean;
        EXPECT_EQ(forms.Isbn13, c.isbn13) << c.ean;
        EXPECT_EQ(forms.Isbn10, c.isbn10) << c.ean;
        EXPECT_EQ(forms.Agency, c.agency) << c.ean;
    }
    // Group 611 (Thailand) has no registrant ranges; group 65 none from 44.
    const TIsbnForms thai = isbnForms(isbn_, "9786110000000");
    EXPECT_TRUE(thai.Isbn);
    EXPECT_FALSE(thai.Assigned);
    EXPECT_EQ(thai.Agency, "Thailand");
    EXPECT_TRUE(thai.Isbn13.empty() && thai.Isbn10.empty());
    EXPECT_FALSE(isbnForms(isbn_, "9786544000003").Assigned);
    // Not ISBNs: 979-0 is the ISMN, 977 the ISSN; an empty table knows no group.
    EXPECT_FALSE(isbnForms(isbn_, "9790230671187").Isbn);
    EXPECT_FALSE(isbnForms(isbn_, "9770317847001").Isbn);
    EXPECT_FALSE(isbnForms({}, "9780306406157").Assigned);
}

TEST_F(MeaningTest, IssnAndIsmnForms) {
    struct Case {
        const char* ean;
        const char* issn;
        const char* variant;
    };
    // ISSN check digits from python-stdnum (issn.calc_check_digit); X for 10.
    const Case issns[] = {
        {"9770317847001", "0317-8471", "00"},
        {"9771144875007", "1144-875X", "00"},
        {"9772434561006", "2434-561X", "00"},
        {"9770028083125", "0028-0836", "12"},
    };
    for (const Case& c : issns) {
        std::string variant;
        EXPECT_EQ(issnOf(c.ean, &variant), c.issn) << c.ean;
        EXPECT_EQ(variant, c.variant) << c.ean;
    }
    // ISMN publisher lengths 3 to 7 (python-stdnum ismn.format, 979-0 as M-).
    const std::pair<const char*, const char*> ismns[] = {
        {"9790230671187", "M-2306-7118-7"}, {"9790000000001", "M-000-00000-1"},
        {"9790123456785", "M-1234-5678-5"}, {"9790450000002", "M-45000-000-2"},
        {"9790800000003", "M-800000-00-3"}, {"9790950000007", "M-9500000-0-7"},
    };
    for (const auto& [ean, ismn] : ismns)
        EXPECT_EQ(ismnOf(ean), ismn) << ean;
    EXPECT_EQ(issnOf("9780306406157"), "");
    EXPECT_EQ(ismnOf("9791012345005"), "");
    EXPECT_EQ(ismnOf("979023067118"), "");
}

// The ISMN range, 979-0, at both ends of each publisher length and of the
// range itself: a check describes each as printed music with its ISMN and
// no ISBN. Expected forms from python-stdnum 1.18 (ismn.is_valid,
// ismn.format, 979-0 printed as M-).
TEST_F(MeaningTest, IsmnRangeAndItsEnds) {
    const std::pair<const char*, const char*> ismns[] = {
        {"9790000000001", "M-000-00000-1"}, {"9790099999996", "M-099-99999-6"},
        {"9790100000000", "M-1000-0000-0"}, {"9790399999993", "M-3999-9999-3"},
        {"9790400000007", "M-40000-000-7"}, {"9790699999990", "M-69999-999-0"},
        {"9790700000004", "M-700000-00-4"}, {"9790899999998", "M-899999-99-8"},
        {"9790900000002", "M-9000000-0-2"}, {"9790999999997", "M-9999999-9-7"},
    };
    LangStrings[4] = "Number %s";
    for (const auto& [ean, ismn] : ismns) {
        const TCheckOutcome out = check(btEAN13, ean);
        ASSERT_TRUE(out.Success) << ean;
        const std::vector<std::string> lines = {std::string("Number ") + ean, "Kind: Printed music",
                                                "Info: Printed music (ISMN)",
                                                std::string("ISMN: ") + ismn};
        EXPECT_EQ(out.Lines, lines) << ean;
        EXPECT_EQ(out.Publication.Ismn, ismn) << ean;
        EXPECT_FALSE(isbnForms(isbn_, ean).Isbn) << ean;
    }
    // Just outside the range on either side: the last 978 number and the
    // first 979-1 number are books, with no ISMN.
    for (const char* ean : {"9789999999991", "9791000000008"}) {
        const TCheckOutcome out = check(btEAN13, ean);
        ASSERT_TRUE(out.Success) << ean;
        EXPECT_EQ(out.Publication.Ismn, "") << ean;
        for (const std::string& line : out.Lines)
            EXPECT_EQ(line.find("ISMN: "), std::string::npos) << ean << ": " << line;
    }
}

TEST_F(MeaningTest, DescriptionLinesOfABookASerialAndMusic) {
    const std::vector<std::string> book = {"Number 9780306406157",   "Kind: Bookland",
                                           "Info: Books (ISBN)",     "ISBN: 978-0-306-40615-7",
                                           "ISBN-10: 0-306-40615-2", "Area: English language"};
    LangStrings[4] = "Number %s";
    EXPECT_EQ(check(btEAN13, "9780306406157").Lines, book);
    const TCheckOutcome serial = check(btEAN13, "9770317847001");
    ASSERT_GE(serial.Lines.size(), 2u);
    EXPECT_EQ(serial.Lines[serial.Lines.size() - 2], "ISSN: 0317-8471");
    EXPECT_EQ(serial.Lines.back(), "Variant: 00");
    EXPECT_EQ(check(btEAN13, "9790230671187").Lines.back(), "ISMN: M-2306-7118-7");
    EXPECT_EQ(check(btEAN13, "9786110000000").Lines.back(), "Area: Thailand");
    // Other symbologies and other EAN-13 numbers get none of these lines.
    EXPECT_EQ(check(btEAN13, "5449000000996").Lines.size(), 3u);
}

} // namespace
