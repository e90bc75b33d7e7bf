// Module sequences, number sets, the UPC-E expansion and the check digits.
#include "symbology/upcean.h"
#include "tests/symbology/symbologytest.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace symbologytest;
using upcean::moduleString;

// Lets expected sequences be written in groups, one per guard or digit, and compared without the
// blanks.
std::string withoutBlanks(std::string text) {
    std::erase(text, ' ');
    return text;
}

// The set of a 7-module digit pattern, read from the modules alone: set A has
// an odd number of dark modules, B and C an even one; B begins light, C dark.
char setOfPattern(std::string_view modules) {
    // For example, 0001101 has three dark modules and is set A; 0100111 has four and begins light,
    // so B; 1110010 has four and begins dark, so C. The pattern must not be empty, because front()
    // is read.
    const auto dark = std::count(modules.begin(), modules.end(), '1');
    if (dark % 2 == 1)
        return 'A';
    return modules.front() == '0' ? 'B' : 'C';
}

// Sets of the count digits that start at module offset first.
std::string setsOf(const std::string& modules, std::size_t first, int count) {
    // Digit k starts at first + 7 * k, so the sequence must hold at least first + 7 * count
    // modules. With first 50 and count 6 the digits fill modules 50 to 91 of a 95-module symbol.
    std::string sets;
    for (int k = 0; k < count; ++k)
        sets += setOfPattern(std::string_view(modules).substr(first + 7 * k, 7));
    return sets;
}

std::string withCheckDigit(TBarcodeType type, std::string data) {
    // CheckDigit expects a number of full length and does not read its last position, so a 0 holds
    // the place until the digit is known. UPC-E data 0123456 becomes 01234565. The type must be
    // one with a check digit, since -1 would give a character that is no digit.
    data += '0';
    data.back() = static_cast<char>('0' + upcean::CheckDigit(type, data));
    return data;
}

TEST(Encoding, WorkedExampleEan13) {
    // First digit 5 selects ABBAAB for the left half.
    EXPECT_EQ(moduleString(btEAN13, "5449000000996"),
              withoutBlanks("101 0100011 0011101 0010111 0001101 0001101 0100111 01010 "
                            "1110010 1110010 1110010 1110100 1110100 1010000 101"));
}

TEST(Encoding, SequenceLengthsAreFixed) {
    // The lengths follow from the layout: 3 + 42 + 5 + 42 + 3 = 95 for twelve drawn digits, 3 + 28
    // + 5 + 28 + 3 = 67 for EAN-8, and 3 + 42 + 6 = 51 for UPC-E, which has no centre guard.
    const struct {
        TBarcodeType Type;
        const char* Number;
        int Length;
    } cases[] = {
        {btEAN13, "5449000000996", 95}, {btEAN13, "9999999999994", 95},
        {btUPCA, "036000291452", 95},   {btUPCA, "000000000000", 95},
        {btEAN8, "96385074", 67},       {btEAN8, "00000000", 67},
        {btUPCE, "04252614", 51},       {btUPCE, "09999992", 51},
    };
    for (const auto& c : cases) {
        upcean::TModuleSequence modules;
        EXPECT_EQ(upcean::encodeModules(c.Type, c.Number, modules), c.Length) << c.Number;
        EXPECT_EQ(moduleString(c.Type, c.Number).size(), static_cast<std::size_t>(c.Length));
    }
}

TEST(Encoding, GuardsAndLongModules) {
    // 'L' long, '.' normal, per module.
    const std::string guard(3, 'L'), centre(5, 'L'), digit7(7, '.');
    auto digits = [&](int n) {
        std::string s;
        for (int i = 0; i < n; ++i)
            s += digit7;
        return s;
    };
    const std::string ean13 = guard + digits(6) + centre + digits(6) + guard;
    // In UPC-A the first and last digits are long as well, so ten long modules stand at each end
    // and only five digits per half are normal.
    const std::string upca =
        guard + std::string(7, 'L') + digits(5) + centre + digits(5) + std::string(7, 'L') + guard;
    const std::string ean8 = guard + digits(4) + centre + digits(4) + guard;
    // UPC-E ends in a six-module guard, all of it long, and has no centre guard.
    const std::string upce = guard + digits(6) + std::string(6, 'L');
    const struct {
        TBarcodeType Type;
        const char* Number;
        // A reference to one of the strings built above, which must therefore outlive the table.
        const std::string& Long;
    } cases[] = {
        {btEAN13, "5449000000996", ean13},
        {btUPCA, "036000291452", upca},
        {btEAN8, "96385074", ean8},
        {btUPCE, "04252614", upce},
    };
    for (const auto& c : cases) {
        upcean::TModuleSequence modules;
        const int count = upcean::encodeModules(c.Type, c.Number, modules);
        std::string heights;
        for (int i = 0; i < count; ++i)
            heights += modules[static_cast<std::size_t>(i)].Long ? 'L' : '.';
        EXPECT_EQ(heights, c.Long) << c.Number;
        const std::string m = moduleString(c.Type, c.Number);
        EXPECT_EQ(m.substr(0, 3), "101");
        if (c.Type == btUPCE) {
            // The end guard starts after 3 + 42 = 45 modules.
            EXPECT_EQ(m.substr(45), "010101");
        } else {
            // The start of the centre guard is worked out from the length: 95 / 2 - 2 = 45 and 67
            // / 2 - 2 = 31, which is 3 + 28 for EAN-8.
            EXPECT_EQ(m.substr(m.size() / 2 - 2, 5), "01010");
            EXPECT_EQ(m.substr(m.size() - 3), "101");
        }
    }
}

TEST(Encoding, Ean13WithLeadingZeroHasTheBarsOfUpcA) {
    for (const char* upca : {"036000291452", "012345678905", "000000000000", "799439112766"}) {
        const std::string ean13 = std::string("0") + upca;
        const std::string modules = moduleString(btEAN13, ean13);
        // Two refused numbers would both give an empty string and compare equal, and setsOf would
        // then read past the end, so the test stops here in that case.
        ASSERT_FALSE(modules.empty()) << ean13;
        EXPECT_EQ(modules, moduleString(btUPCA, upca)) << upca;
        // A leading 0 selects set A for the whole left half, which is what UPC-A uses. The right
        // half starts at 3 + 42 + 5 = 50.
        EXPECT_EQ(setsOf(modules, 3, 6), "AAAAAA");
        EXPECT_EQ(setsOf(modules, 50, 6), "CCCCCC");
    }
}

TEST(Encoding, Ean13FirstDigitChoosesLeftHalfSets) {
    // The published first-digit table: three digits of set B for 1 to 9.
    const char* expected[] = {"AAAAAA", "AABABB", "AABBAB", "AABBBA", "ABAABB",
                              "ABBAAB", "ABBBAA", "ABABAB", "ABABBA", "ABBABA"};
    for (char first = '0'; first <= '9'; ++first) {
        // Three unlike remainders show that the sets depend on the first digit and not on the
        // digits being drawn.
        for (const char* rest : {"00000000000", "12345678901", "98765432109"}) {
            const std::string number = withCheckDigit(btEAN13, std::string(1, first) + rest);
            const std::string sets = setsOf(moduleString(btEAN13, number), 3, 6);
            EXPECT_EQ(sets, expected[first - '0']) << number;
            EXPECT_EQ(std::count(sets.begin(), sets.end(), 'B'), first == '0' ? 0 : 3);
        }
    }
}

TEST(Encoding, Ean8AndUpcALeftHalvesAreSetAAndRightHalvesSetC) {
    const std::string ean8 = moduleString(btEAN8, "96385074");
    // The right half of EAN-8 starts at 3 + 28 + 5 = 36.
    EXPECT_EQ(setsOf(ean8, 3, 4) + setsOf(ean8, 36, 4), "AAAACCCC");
    const std::string upca = moduleString(btUPCA, "987654321098");
    EXPECT_EQ(setsOf(upca, 3, 6) + setsOf(upca, 50, 6), "AAAAAACCCCCC");
}

TEST(Encoding, UpcECheckDigitChoosesDataDigitSets) {
    // The published UPC-E table for number system 0, by check digit.
    const char* expected[] = {"BBBAAA", "BBABAA", "BBAABA", "BBAAAB", "BABBAA",
                              "BAABBA", "BAAABB", "BABABA", "BABAAB", "BAABAB"};
    int found = 0;
    bool seen[10] = {};
    // The check digit cannot be chosen directly, so data values are tried in steps of 7919 until
    // each of the ten check digits has turned up once.
    for (int data = 0; data < 1000000 && found < 10; data += 7919) {
        // Adding 1000000 and dropping the leading 1 keeps the zeros in front: 7919 gives 1007919
        // and then "007919".
        std::string number = std::to_string(1000000 + data).substr(1); // six digits
        number = withCheckDigit(btUPCE, "0" + number);
        const int check = number.back() - '0';
        if (seen[check])
            continue;
        seen[check] = true;
        ++found;
        const std::string sets = setsOf(moduleString(btUPCE, number), 3, 6);
        EXPECT_EQ(sets, expected[check]) << number;
        EXPECT_EQ(std::count(sets.begin(), sets.end(), 'B'), 3) << number;
    }
    // Without this, a check digit that the search missed would go untested and the test would
    // still pass.
    EXPECT_EQ(found, 10);
}

TEST(Encoding, UpcEExpansionFollowsZeroSuppressionRules) {
    // The last of the six data digits picks the rule. In 04252614 the data is 425261, so the 1
    // gives 42, 1, four zeros and 526; with the leading 0 and the check digit 4 that makes
    // 042100005264.
    const struct {
        const char* UpcE;
        const char* UpcA;
        const char* Rule;
    } cases[] = {
        {"01234000", "012000003400", "last data digit 0: d1 d2 0 0000 d3 d4 d5"},
        {"04252614", "042100005264", "last data digit 1: d1 d2 1 0000 d3 d4 d5"},
        {"01234523", "012200003453", "last data digit 2: d1 d2 2 0000 d3 d4 d5"},
        {"01234531", "012300000451", "last data digit 3: d1 d2 d3 00000 d4 d5"},
        {"01234543", "012340000053", "last data digit 4: d1 d2 d3 d4 00000 d5"},
        {"01234558", "012345000058", "last data digit 5: d1 to d5 0000 5"},
        {"01234565", "012345000065", "last data digit 6: d1 to d5 0000 6"},
        {"06543297", "065432000097", "last data digit 9: d1 to d5 0000 9"},
        {"11234565", "112345000065", "number system 1 expands alike"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(upcean::expandUpcE(c.UpcE), c.UpcA) << c.Rule;
        // A UPC-E number and its expansion share their check digit.
        if (c.UpcE[0] == '0') {
            EXPECT_EQ(upcean::CheckDigit(btUPCA, c.UpcA), c.UpcA[11] - '0') << c.Rule;
            EXPECT_EQ(upcean::CheckDigit(btUPCE, c.UpcE), c.UpcE[7] - '0') << c.Rule;
        }
    }
}

TEST(Encoding, UpcEExpansionKeepsTheGivenCheckCharacterAndRejectsOtherInput) {
    // The right check digit here would be 5; the given 9 is copied without being verified.
    EXPECT_EQ(upcean::expandUpcE("01234569"), "012345000069");
    // The literal is split because "\0565" would be read as the octal escape \056 followed by 5.
    // The explicit 8 keeps the characters after the NUL, so the length is right and only the
    // content is bad.
    const std::string embeddedNul("0123\0"
                                  "565",
                                  8);
    for (const std::string& bad : {std::string(), std::string("0123456"), std::string("012345650"),
                                   std::string("0A234565"), embeddedNul})
        EXPECT_EQ(upcean::expandUpcE(bad), "") << bad;
}

TEST(Encoding, CheckDigitsOfPublishedNumbers) {
    const struct {
        TBarcodeType Type;
        const char* Number;
    } cases[] = {
        {btEAN13, "5449000000996"}, {btEAN13, "4006381333931"}, {btEAN13, "0000000000000"},
        {btUPCA, "036000291452"},   {btUPCA, "012345678905"},   {btEAN8, "96385074"},
        {btEAN8, "55123457"},       {btUPCE, "04252614"},       {btUPCE, "01234565"},
    };
    for (const auto& c : cases) {
        const std::string number = c.Number;
        EXPECT_EQ(UnitOf(c.Type).CheckDigit(number), number.back() - '0') << number;
        // Only positions 1 to N-1 are read.
        std::string otherLast = number;
        // Changes the last digit to a different one, so 5449000000996 becomes 5449000000999 and
        // must still yield 6.
        otherLast.back() = otherLast.back() == '9' ? '0' : '9';
        EXPECT_EQ(UnitOf(c.Type).CheckDigit(otherLast), number.back() - '0') << number;
    }
}

TEST(Encoding, WeightThreeFallsNextToTheCheckDigit) {
    // A single 1 on the position next to the check digit weighs 3, one
    // further left weighs 1.
    EXPECT_EQ(upcean::mod10CheckDigit("000000000001"), 7);
    EXPECT_EQ(upcean::mod10CheckDigit("000000000010"), 9);
    // The weights are counted from the right end, so eleven or seven digits give the same 10 - 3 =
    // 7 as twelve. The argument here is the data without a check digit, unlike that of CheckDigit.
    EXPECT_EQ(upcean::mod10CheckDigit("00000000001"), 7);
    EXPECT_EQ(upcean::mod10CheckDigit("0000001"), 7);
    // A sum of 0 must give 0 and not 10.
    EXPECT_EQ(upcean::mod10CheckDigit(""), 0);
    EXPECT_EQ(upcean::CheckDigit(btAutodetect, "123"), -1);
}

TEST(Encoding, OnlyCheckedNumbersAreEncoded) {
    const struct {
        TBarcodeType Type;
        // A std::string and not a plain pointer, so that the UPC-A case keeps its NUL and its full
        // length of twelve.
        std::string Number;
    } cases[] = {
        {btEAN13, ""},
        {btEAN13, "544900000099"},
        {btEAN13, "54490000009 6"},
        {btUPCA, std::string("03600029145\0", 12)},
        {btEAN8, "9638507\xB4"},
        {btUPCE, "14252614"},
        {btAutodetect, "5449000000996"},
    };
    for (const auto& c : cases) {
        upcean::TModuleSequence modules;
        // Refusal shows as a count of 0. The byte \xB4 in the EAN-8 case is '4' with the high bit
        // set, so code that dropped that bit would wrongly take it for the right digit.
        EXPECT_EQ(upcean::encodeModules(c.Type, c.Number, modules), 0) << c.Number;
        EXPECT_EQ(moduleString(c.Type, c.Number), "");
    }
}

} // namespace
