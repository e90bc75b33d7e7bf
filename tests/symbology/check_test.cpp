// The outcome of CheckAndDraw for every unit: result, message entry, Number
// and picture, for good numbers, wrong check digits and bad input.
#include "symbology/symbology.h"
#include "symbology/upcean.h"
#include "tests/symbology/symbologytest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace symbologytest;

// Numbers with their right check digits.
const std::vector<std::string>& validNumbers(TBarcodeType type) {
    // The lists are static, so the returned references stay valid after the call. As an example of
    // the sum behind them, 036000291452 weighs its first eleven digits 3, 1, 3 and so on, giving
    // 42 + 16 = 58, and 2 brings that to the next multiple of ten.
    static const std::vector<std::string> ean13 = {"5449000000996", "4006381333931",
                                                   "0123456789012"};
    static const std::vector<std::string> upca = {"036000291452", "012345678905"};
    static const std::vector<std::string> ean8 = {"96385074", "55123457"};
    static const std::vector<std::string> upce = {"04252614", "01234565", "01234000"};
    switch (type) {
    case btEAN13:
        return ean13;
    case btUPCA:
        return upca;
    case btEAN8:
        return ean8;
    // A type other than the three above gets the UPC-E list, so a further unit would need its own
    // case here.
    default:
        return upce;
    }
}

// Fixture that puts one input through three entry points, the unit, the dispatcher and the bare
// check, and requires the same result, number and message from each.
class CheckAndDraw : public KnownMessages {
  protected:
    // State after a call. Number and Msg are passed by reference, so they start as the input and
    // hold what the call left in them.
    struct Outcome {
        TCheckResult Result;
        std::string Number;
        std::string Msg;
    };

    // Runs the unit on an image that already holds an all-black picture and
    // checks the picture contract: untouched on failure, the symbol of the
    // returned number on success. The dispatcher and the check alone must
    // agree with the unit.
    Outcome run(const TUnit& unit, const std::string& input) {
        TImage image(unit.PictureWidth, PictureHeight);
        TCanvas& canvas = image.canvas();
        // Black everywhere makes both contracts visible: a failing call that paints white changes
        // the picture, and a successful one that leaves old pixels behind differs from the freshly
        // drawn symbol.
        canvas.BrushColor = clBlack;
        canvas.fillRect(canvas.clipRect());
        const TBitmap before = image.picture();

        // The message starts as "stale" so that a call which forgets to write it, even to clear it
        // on success, is noticed.
        Outcome out{crValid, input, "stale"};
        out.Result = unit.CheckAndDraw(out.Number, image, 1, 50, out.Msg);
        // Results order failures below crValid. crCorrected is not below it, so a corrected number
        // must be drawn too, with the digit already replaced in out.Number.
        if (out.Result < crValid) {
            EXPECT_EQ(image.picture(), before) << unit.Name << " " << input;
        } else {
            EXPECT_EQ(image.picture(), Drawn(unit, out.Number)) << unit.Name << " " << input;
        }

        std::string number = input, msg = "stale";
        // canvas() is not called on this second image, so it has no picture yet. That lets the
        // check below show that a refused number does not even create one.
        TImage other(unit.PictureWidth, PictureHeight);
        EXPECT_EQ(symbology::CheckAndDraw(unit.Type, number, other, 1, 50, msg), out.Result);
        EXPECT_EQ(number, out.Number);
        EXPECT_EQ(msg, out.Msg);
        if (out.Result < crValid) {
            EXPECT_TRUE(other.empty()) << "an empty picture stays empty";
        }

        // The dispatcher may have corrected the number and has written the message, so both are
        // reset before the check runs alone.
        number = input;
        msg = "stale";
        EXPECT_EQ(upcean::checkNumber(unit.Type, number, msg), out.Result);
        EXPECT_EQ(number, out.Number);
        EXPECT_EQ(msg, out.Msg);
        return out;
    }

    void expectFailure(const TUnit& unit, const std::string& input, TCheckResult result,
                       int entry) {
        // run() already covers the untouched picture; what remains is the exact failure, its
        // message entry and an input handed back unchanged.
        const Outcome out = run(unit, input);
        EXPECT_EQ(out.Result, result) << unit.Name << " [" << input << "]";
        EXPECT_EQ(out.Msg, text(entry)) << unit.Name << " [" << input << "]";
        EXPECT_EQ(out.Number, input);
    }
};

TEST_F(CheckAndDraw, RightCheckDigitIsValidWithEmptyMessageAndDrawn) {
    for (const TUnit& unit : Units()) {
        for (const std::string& number : validNumbers(unit.Type)) {
            const Outcome out = run(unit, number);
            EXPECT_EQ(out.Result, crValid) << unit.Name << " " << number;
            EXPECT_EQ(out.Msg, "");
            EXPECT_EQ(out.Number, number);
        }
    }
}

TEST_F(CheckAndDraw, EveryWrongCheckDigitIsCorrectedInTheLastCharacterOnly) {
    for (const TUnit& unit : Units()) {
        for (const std::string& valid : validNumbers(unit.Type)) {
            for (char last = '0'; last <= '9'; ++last) {
                // Skipping the right digit leaves nine wrong ones per number. For 96385074 the
                // inputs 96385070 to 96385079 without the 4 must all come back as 96385074.
                if (last == valid.back())
                    continue;
                std::string wrong = valid;
                wrong.back() = last;
                const Outcome out = run(unit, wrong);
                EXPECT_EQ(out.Result, crCorrected) << unit.Name << " " << wrong;
                EXPECT_EQ(out.Msg, text(15));
                EXPECT_EQ(out.Number, valid);
            }
        }
    }
}

TEST_F(CheckAndDraw, UpcECheckDigitIsThatOfItsUpcAExpansion) {
    const TUnit& upce = UnitOf(btUPCE);
    for (const std::string data :
         {"0123450", "0123451", "0123452", "0123453", "0123454", "0123455", "0999999", "0000000"}) {
        // The final 0 is only a placeholder that run() may see corrected. Data 0123455 becomes
        // 01234558, which expands to 012345000058, and the UPC-A sum over that gives 8 again. The
        // data values cover last digits 0 to 5 and 9, so the different expansion rules are
        // reached.
        const Outcome out = run(upce, data + "0");
        ASSERT_GE(out.Result, crValid);
        const std::string upca = upcean::expandUpcE(out.Number);
        EXPECT_EQ(upca.back(), out.Number.back());
        EXPECT_EQ(upcean::CheckDigit(btUPCA, upca), out.Number.back() - '0') << upca;
    }
}

TEST_F(CheckAndDraw, WrongLengthIsReportedFirstWhateverTheCharacters) {
    for (const TUnit& unit : Units()) {
        const std::string valid = validNumbers(unit.Type).front();
        // Besides the empty string and digits one short or one long, two inputs have a wrong
        // length and bad characters at once; they must still report the length, entry 13.
        for (const std::string& input :
             {std::string(), valid.substr(0, valid.size() - 1), valid + "0",
              std::string(static_cast<std::size_t>(unit.Length - 1), 'x'),
              std::string(static_cast<std::size_t>(unit.Length + 1), ' ')})
            expectFailure(unit, input, crBadLength, 13);
    }
    // The EAN-13 unit given a UPC-A number.
    expectFailure(UnitOf(btEAN13), "036000291452", crBadLength, 13);
}

TEST_F(CheckAndDraw, CharacterOtherThanDigitAnywhereIsReportedWithTheUnitsEntry) {
    for (const TUnit& unit : Units()) {
        const std::string valid = validNumbers(unit.Type).front();
        // UPC-E position 1 may hold only "0", tested separately below.
        for (std::size_t pos = unit.Type == btUPCE ? 1 : 0; pos < valid.size(); ++pos) {
            // '/' and ':' are the ASCII neighbours of '0' and '9' and catch a range test that is
            // off by one. '\0' would end a C string early, and the last two bytes are negative
            // where char is signed.
            for (const char bad : {'A', ' ', '-', '/', ':', '\0', '\x80', '\xFF'}) {
                std::string input = valid;
                input[pos] = bad;
                expectFailure(unit, input, crBadChars, unit.BadCharsEntry);
            }
        }
    }
}

// The length counts characters: an accented letter among the digits is a
// bad character in UTF-8 (two or three bytes) as in Windows-1252 (one).
TEST_F(CheckAndDraw, AnAccentedLetterIsOneCharacter) {
    for (const TUnit& unit : Units()) {
        const std::string valid = validNumbers(unit.Type).front();
        for (const std::string letter : {"\xC3\x84", "\xE2\x82\xAC", "\xC4"}) {
            // The letter takes the place of the character at index 3, so the count stays right
            // while the bytes grow: 96385074 with a two-byte letter has nine bytes but eight
            // characters. Appending it instead, as below, makes one character too many.
            const std::string replaced = valid.substr(0, 3) + letter + valid.substr(4);
            expectFailure(unit, replaced, crBadChars, unit.BadCharsEntry);
            expectFailure(unit, valid + letter, crBadLength, 13);
        }
    }
}

TEST_F(CheckAndDraw, UpcEAcceptsOnlyNumberSystemZero) {
    const TUnit& upce = UnitOf(btUPCE);
    // The first three inputs consist of digits alone, yet a first digit other than 0 is reported
    // as a bad character, not as a result of its own.
    for (const char* input : {"14252614", "12345670", "94252614", "A4252614", " 4252614"})
        expectFailure(upce, input, crBadChars, 49);
}

TEST_F(CheckAndDraw, OtherTypesAreRefusedByTheDispatcher) {
    // The number is a good EAN-13, so the refusal comes from the type alone. It uses the same
    // result and entry as a wrong length, and no picture is created.
    for (const TBarcodeType type : {btAutodetect, static_cast<TBarcodeType>(7)}) {
        std::string number = "5449000000996", msg;
        TImage image(99, PictureHeight);
        EXPECT_EQ(symbology::CheckAndDraw(type, number, image, 1, 50, msg), crBadLength);
        EXPECT_EQ(msg, text(13));
        EXPECT_EQ(number, "5449000000996");
        EXPECT_TRUE(image.empty());
    }
}

TEST_F(CheckAndDraw, VeryLongInputIsAWrongLength) {
    for (const TUnit& unit : Units()) {
        // About a million bytes each for digits and for bytes that are not valid UTF-8, then 65536
        // NULs, so counting characters must cope with long and malformed text.
        expectFailure(unit, std::string(1 << 20, '0'), crBadLength, 13);
        expectFailure(unit, std::string(1 << 20, '\xFF'), crBadLength, 13);
        expectFailure(unit, std::string(1 << 16, '\0'), crBadLength, 13);
    }
}

TEST_F(CheckAndDraw, EmptyTableGivesEmptyMessagesButTheSameResults) {
    // With the table emptied, the message must become empty instead of staying "stale", and
    // correction must work without it.
    LangStrings = TLangStrings{};
    for (const TUnit& unit : Units()) {
        std::string number = validNumbers(unit.Type).front();
        // Picks a last digit that is surely wrong: 0 becomes 1 and anything else becomes 0.
        number.back() = number.back() == '0' ? '1' : '0';
        std::string msg = "stale";
        TImage image(unit.PictureWidth, PictureHeight);
        EXPECT_EQ(unit.CheckAndDraw(number, image, 1, 50, msg), crCorrected);
        EXPECT_EQ(msg, "");
        EXPECT_EQ(number, validNumbers(unit.Type).front());
    }
}

TEST(UnitOperations, CheckDigitAndDrawingToleratePartsCalledOnRawInput) {
    // The operations below CheckAndDraw are public; given input that never
    // passed the check they must stay inside the string and the picture.
    const std::string inputs[] = {std::string(), std::string("12"), std::string("\0\0\0", 3),
                                  std::string("\xFF\x80\xC3\xA9 5449000000996"),
                                  std::string(100000, '7')};
    for (const TUnit& unit : Units()) {
        for (const std::string& input : inputs) {
            // The result must be a single digit even for an empty string or 100000 sevens, since a
            // caller may turn it straight into a character.
            const int check = unit.CheckDigit(input);
            EXPECT_GE(check, 0);
            EXPECT_LE(check, 9);
            TImage image(unit.PictureWidth, PictureHeight);
            unit.DrawBars(input, image, 1, 50);
            unit.DrawDigits(input, image, 1, 50);
            // Drawing raw input must leave a picture of the unit's normal width, for the empty
            // string as well.
            EXPECT_EQ(image.picture().width(), unit.PictureWidth);
            EXPECT_EQ(OtherColours(image.picture()), 0);
        }
    }
}

} // namespace
