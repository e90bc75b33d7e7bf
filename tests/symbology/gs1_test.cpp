// GS1 data: the three written forms, the conversions between them and the
// rules' verdicts with the messages that name the AI and the rule.
#include "symbology/gs1.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using gs1::TGs1Verdict;

// Runs fixed inputs through the GS1 parser and compares the verdict and the full message text,
// then checks that parsed data can be written out in each form. The verdict table is constant and
// its rows are independent, so a new rule needs just a new row. The conversion test parses one
// URI, hands the result to the writers in turn, and finally reads an element string back. Writers
// work on parsed elements, so a parse has to succeed before their output means anything.
struct TVerdictCase {
    const char* Input;
    // Corrected is a separate outcome from Valid and still carries a message. In the table a wrong
    // check digit is corrected for AI (01), while the same mistake in AI (00) is Failed.
    TGs1Verdict Verdict;
    const char* Message; // expected message, "" for none
};

// One case per rule, each with the smallest input that shows it.
const std::vector<TVerdictCase> kVerdictCases = {
    {"(01)09506000134352(17)261231(10)ABC123", TGs1Verdict::Valid, ""},
    {"(01) 09506000134352 (17) 261231 (10) ABC123", TGs1Verdict::Valid, ""},
    {"https://id.gs1.org/01/09506000134352/10/ABC123?17=261231", TGs1Verdict::Valid, ""},
    {"(01)09506000134353", TGs1Verdict::Corrected,
     "AI (01): check digit 3 is wrong, corrected to 2"},
    {"(01)09506000134352(17)261331", TGs1Verdict::Failed, "AI (17): month 13 does not exist"},
    {"(01)09506000134352(17)260230", TGs1Verdict::Failed,
     "AI (17): day 30 does not exist in month 02 of 2026"},
    {"(01)09506000134352(17)261200", TGs1Verdict::Valid, ""},
    {"(01)09506000134352(7006)261200", TGs1Verdict::Failed,
     "AI (7006): day 00 is not allowed in this date"},
    {"(01)09506000134352(10)A B", TGs1Verdict::Failed,
     "AI (10): \" \" is not allowed (character set 82)"},
    {"(10)ABC", TGs1Verdict::Failed, "AI (10) needs (01), (02), (03), (8006) or (8026)"},
    {"(01)09506000134352(02)09506000134352", TGs1Verdict::Failed,
     "AI (02) cannot appear with (01)"},
    {"(01)09506000134352(10)A(10)B", TGs1Verdict::Failed,
     "AI (10) appears twice with different values"},
    {"(01)09506000134352(23)5", TGs1Verdict::Failed, "AI (23): unknown AI"},
    {"(00)106141412345678909", TGs1Verdict::Failed,
     "AI (00): check digit 9 is wrong, it should be 8"},
    {"(01)0950600013435", TGs1Verdict::Failed, "AI (01): the value has 13 characters, it takes 14"},
    {"https://id.gs1.org/01/09506000134352/21/X/10/Y", TGs1Verdict::Failed,
     "Digital Link: the qualifiers after AI (01) are not in the order AI (01) allows"},
    {"https://id.gs1.org/AQnYUc1gmiA", TGs1Verdict::Failed,
     "Digital Link: compressed URIs are not supported"},
    // A word for the key with a GTIN after it is no compressed URI; a path
    // ending with a slash is not a path without a key.
    {"https://id.gs1.org/gtin/04006381333931", TGs1Verdict::Failed,
     "Digital Link: \"gtin\" in the path is not a GS1 key such as /01/"},
    {"https://id.gs1.org/01/09506000134352/", TGs1Verdict::Failed,
     "Digital Link: the path ends with a slash"},
    {"https://id.gs1.org/01/09506000134352/10/ABC123/", TGs1Verdict::Failed,
     "Digital Link: the path ends with a slash"},
    {"https://example.com/shop/items", TGs1Verdict::Failed,
     "Digital Link: the path holds no primary key such as /01/ and a GTIN"},
    {"https://id.gs1.org/01/09506000134352?10=B", TGs1Verdict::Failed,
     "AI (10): a qualifier of AI (01) belongs in the path, not in the query"},
    {"https://id.gs1.org/01/09506000134352?21=B", TGs1Verdict::Failed,
     "AI (21): not allowed as a Digital Link attribute in the query"},
    {"https://id.gs1.org/01/09506000134352/10/A%2", TGs1Verdict::Failed,
     "AI (10): wrong percent-encoding in the URI"},
    {"https://id.gs1.org/01/09506000134353", TGs1Verdict::Corrected,
     "AI (01): check digit 3 is wrong, corrected to 2"},
    {"(8013)9506ABC72", TGs1Verdict::Valid, ""},
    {"(8013)9506ABC73", TGs1Verdict::Failed,
     "AI (8013): check character pair 73 is wrong, it should be 72"},
    {"(8110)01234561234561511012332612314270101", TGs1Verdict::Failed,
     "AI (8110): the coupon expires before it starts"},
    {"(01)09506000134352(422)001", TGs1Verdict::Failed,
     "AI (422): \"001\" is not a country code (ISO 3166)"},
    // Each bound of the time, coordinate and piece rules from both sides.
    {"(01)09506000134352(7003)2612312359", TGs1Verdict::Valid, ""},
    {"(01)09506000134352(7003)2612312459", TGs1Verdict::Failed,
     "AI (7003): hour 24 does not exist"},
    {"(01)09506000134352(7003)2612312360", TGs1Verdict::Failed,
     "AI (7003): minute 60 does not exist"},
    {"(01)09506000134352(8008)261231235959", TGs1Verdict::Valid, ""},
    {"(01)09506000134352(8008)261231235960", TGs1Verdict::Failed,
     "AI (8008): second 60 does not exist"},
    {"(01)09506000134352(17)261232", TGs1Verdict::Failed,
     "AI (17): day 32 does not exist in month 12 of 2026"},
    {"(00)095060001343520000(4309)18000000003600000000", TGs1Verdict::Valid, ""},
    {"(00)095060001343520000(4309)00000000000000000000", TGs1Verdict::Valid, ""},
    {"(00)095060001343520000(4309)18000000013600000000", TGs1Verdict::Failed,
     "AI (4309): latitude out of range"},
    {"(00)095060001343520000(4309)18000000003600000001", TGs1Verdict::Failed,
     "AI (4309): longitude out of range"},
    {"(8006)095060001343520202", TGs1Verdict::Valid, ""},
    {"(8006)095060001343520302", TGs1Verdict::Failed,
     "AI (8006): the piece number exceeds the total"},
    {"(00)095060001343520000(8026)095060001343520202(37)1", TGs1Verdict::Valid, ""},
    {"(00)095060001343520000(8026)095060001343520302(37)1", TGs1Verdict::Failed,
     "AI (8026): the piece number exceeds the total"},
};

TEST(Gs1Verdicts, EachRuleGivesItsVerdictAndMessage) {
    for (const auto& c : kVerdictCases) {
        // Adds the input to a failure of either check below; it lasts until the end of this round
        // of the loop.
        SCOPED_TRACE(c.Input);
        // One entry point takes both bracketed text and URIs, so the table can mix them.
        const auto data = gs1::parseGs1(c.Input);
        EXPECT_EQ(data.Verdict, c.Verdict);
        // The whole text is compared, so rewording a message means changing its row. For a valid
        // input the expected "" also proves that no message was left behind.
        EXPECT_EQ(data.Message, c.Message);
    }
}

TEST(Gs1Forms, TheThreeFormsConvertIntoEachOther) {
    // The value of (10) holds a slash written as %2F. Unescaped it would split the path, so
    // decoding has to come after the path is cut into segments. The leading /shop is passed over
    // to reach the key.
    const auto data =
        gs1::parseGs1("https://example.com/shop/01/09506000134352/10/AB%2FC?17=261231");
    // Stops the test here on failure, since the conversions below would then only add misleading
    // errors.
    ASSERT_EQ(data.Verdict, TGs1Verdict::Valid) << data.Message;
    EXPECT_TRUE(data.DigitalLinkInput);
    // The elements keep the order of the URI, path first and then query, so (10) stands before
    // (17).
    EXPECT_EQ(gs1::bracketed(data), "(01)09506000134352(10)AB/C(17)261231");
    EXPECT_EQ(gs1::humanReadable(data), "(01) 09506000134352 (10) AB/C (17) 261231");
    // The host and /shop of the input are not kept; without a second argument the default base is
    // used. (10) goes back into the path as a qualifier, (17) into the query, and the slash is
    // encoded again.
    EXPECT_EQ(gs1::digitalLink(data), "https://id.gs1.org/01/09506000134352/10/AB%2FC?17=261231");
    // A base ending in a slash must not give a double slash before the key.
    EXPECT_EQ(gs1::digitalLink(data, "https://example.com/"),
              "https://example.com/01/09506000134352/10/AB%2FC?17=261231");
    // Here (17) moves ahead of (10). Its date has a fixed length of six digits, so nothing is
    // needed to end it, and (10), of variable length, comes last. That is why the separator '|'
    // does not appear in the result.
    EXPECT_EQ(gs1::elementString(data, '|'), "01095060001343521726123110AB/C");
    // Same order as the element string, unlike bracketed() above, but with the brackets kept.
    EXPECT_EQ(gs1::bracketedForSymbol(data), "(01)09506000134352(17)261231(10)AB/C");
    EXPECT_EQ(gs1::gtin14(data), "09506000134352");
    // A 13-digit number in the path is filled with a leading zero: 9506000134352 becomes
    // 09506000134352.
    const auto short13 = gs1::parseGs1("https://id.gs1.org/01/9506000134352");
    EXPECT_EQ(gs1::gtin14(short13), "09506000134352");
    // The literal is split because a hex escape takes in all the hex digits that follow: joined,
    // "\x1D01..." would be read as one number. The leading separator is accepted and does not
    // become part of a value.
    const auto back = gs1::parseElementString("\x1D"
                                              "01095060001343521726123110AB/C");
    // Reading back keeps the order of the element string, so (17) stays before (10) and the order
    // of the first URI is not restored.
    EXPECT_EQ(gs1::bracketed(back), "(01)09506000134352(17)261231(10)AB/C");
}

} // namespace
