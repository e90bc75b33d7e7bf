/*
 * Turns the compiled-in table rows into rules on first use and tests single values against them.
 * Callers get a rule from findRule and hand it to checkValue, which cuts the value into
 * components; each piece passes a character check and then the content tests named in its rule,
 * looked up by runTest and runListTest. The checks return a fault text, empty for a pass, and the
 * first fault ends the work. Rules and code lists live in function-local statics that stay
 * unchanged once built, so pointers and references to them remain valid.
 */
#include "symbology/gs1rules.h"

#include "symbology/gs1table.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>

namespace gs1 {
namespace {

// Empty parts are kept: "a,,b" gives three parts and empty text gives one empty part. The result
// therefore has at least one element, which lets callers use front() and back() without a test.
std::vector<std::string> split(std::string_view text, char separator) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const auto end = text.find(separator, start);
        // For the last part end is npos, so end - start is a huge count, which substr cuts down to
        // the rest of the text.
        parts.emplace_back(text.substr(start, end - start));
        if (end == std::string_view::npos)
            return parts;
        start = end + 1;
    }
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// True for empty text too, so a caller that needs at least one digit must also test the size.
bool allDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), isDigit);
}

// "N14,csum", "X..20", "[N3],iso3166", "[X..17]".
TComponent parseComponent(std::string_view text) {
    TComponent component;
    auto fields = split(text, ',');
    std::string type = fields.front();
    // The brackets enclose only the first field: "[X1],hyphen" splits into "[X1]" and "hyphen",
    // and dropping the first and last character of the former leaves "X1".
    if (!type.empty() && type.front() == '[') {
        component.Optional = true;
        type = type.substr(1, type.size() - 2);
    }
    component.Type = type.front();
    // In "X..20" the number starts at index 3 and the bounds become 1 and 20; in "N14" it starts
    // at index 1 and both bounds become 14.
    if (type.compare(1, 2, "..") == 0) {
        component.MinLength = 1;
        component.MaxLength = std::atoi(type.c_str() + 3);
    } else {
        component.MinLength = component.MaxLength = std::atoi(type.c_str() + 1);
    }
    component.Tests.assign(fields.begin() + 1, fields.end());
    return component;
}

// Reads one attribute, whose separators nest. "req=01+21,02" becomes one requirement with the
// alternatives {01, 21} and {02}; a second "req=" adds a further requirement, and all of them are
// kept. An attribute with another prefix is ignored without notice.
void parseAttribute(const std::string& attribute, TAiRule& rule) {
    if (attribute.rfind("req=", 0) == 0) {
        TRequirement requirement;
        for (const auto& alternative : split(attribute.substr(4), ','))
            requirement.Alternatives.push_back(split(alternative, '+'));
        rule.Requirements.push_back(requirement);
    } else if (attribute.rfind("ex=", 0) == 0) {
        for (const auto& pattern : split(attribute.substr(3), ','))
            rule.Exclusions.push_back(pattern);
    } else if (attribute.rfind("dlpkey", 0) == 0) {
        rule.PrimaryKey = true;
        // "dlpkey=" is 7 characters long, so a bare "dlpkey" marks a primary key without qualifier
        // sequences. "dlpkey=22,10,21|235" gives two sequences, {22, 10, 21} and {235}.
        if (attribute.size() > 7)
            for (const auto& sequence : split(attribute.substr(7), '|'))
                rule.QualifierSequences.push_back(split(sequence, ','));
    }
}

TAiRule parseRow(const TAiRow& row) {
    TAiRule rule;
    // A single AI has no "-", so split returns one part and First equals Last.
    const auto ais = split(row.Ais, '-');
    rule.First = ais.front();
    rule.Last = ais.back();
    const std::string_view flags = row.Flags;
    rule.Predefined = flags.find('*') != std::string_view::npos;
    rule.DataAttribute = flags.find('?') != std::string_view::npos;
    // An empty column still yields one empty part from split. It must be skipped, because
    // parseComponent reads the first character of its type unconditionally.
    for (const auto& component : split(row.Format, ' '))
        if (!component.empty())
            rule.Components.push_back(parseComponent(component));
    for (const auto& attribute : split(row.Attributes, ' '))
        if (!attribute.empty())
            parseAttribute(attribute, rule);
    rule.Title = row.Title;
    return rule;
}

const std::vector<TAiRule>& rules() {
    // Initialised once, even if several threads make the first call together. findRule hands out
    // pointers into this vector, so it must not grow or change afterwards.
    static const std::vector<TAiRule> kRules = [] {
        std::vector<TAiRule> parsed;
        for (const auto& row : kAiTable)
            parsed.push_back(parseRow(row));
        return parsed;
    }();
    return kRules;
}

const std::set<std::string>& codeList(std::string_view name) {
    // Rows that share a name are merged into one set. The transparent std::less<> lets find take a
    // string_view without building a std::string.
    static const std::map<std::string, std::set<std::string>, std::less<>> kLists = [] {
        std::map<std::string, std::set<std::string>, std::less<>> lists;
        for (const auto& row : kCodeLists)
            for (const auto& code : split(row.Codes, ' '))
                lists[row.Name].insert(code);
        return lists;
    }();
    // An unknown list name gives this empty set, so each code tested against it is refused rather
    // than accepted.
    static const std::set<std::string> kEmpty;
    const auto found = kLists.find(name);
    return found == kLists.end() ? kEmpty : found->second;
}

std::string quoted(char c) {
    // Control characters and bytes from 0x7F up are shown by number, the group separator as
    // "character 0x1D", to keep fault texts printable. Without the cast a signed char such as 0xE9
    // would be negative and print as a long 0xFFFF... number, cut off by the buffer.
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte >= 0x7F) {
        char text[8];
        std::snprintf(text, sizeof text, "0x%02X", byte);
        return std::string("character ") + text;
    }
    return std::string("\"") + c + "\"";
}

// The order matters as much as the content: checkCheckPair takes a character's index here as its
// weight, from 0 for "!" over 13 for "0" and 29 for "A" to 81 for "z".
constexpr std::string_view kCset82 = "!\"%&'()*+,-./0123456789:;<=>?ABCDEFGHIJKLMNOPQRSTUVWXYZ_"
                                     "abcdefghijklmnopqrstuvwxyz";
constexpr std::string_view kCset39 = "#-/0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";
constexpr std::string_view kCset64 = "-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_"
                                     "abcdefghijklmnopqrstuvwxyz";

// Reports the first character outside the set of the type. An empty value passes, and so does a
// type letter other than N, X, Y and Z.
std::string checkCharacters(char type, std::string_view value) {
    if (type == 'Z') {
        std::size_t pads = 0;
        while (pads < value.size() && value[value.size() - 1 - pads] == '=')
            ++pads;
        if (pads > 2 || (pads > 0 && value.size() % 3 != 0))
            return "wrong \"=\" padding (character set 64)";
        // The trailing "=" must go before the loop, because kCset64 does not contain it. A "="
        // further inside the value is still refused there.
        value.remove_suffix(pads);
    }
    for (const char c : value) {
        if (type == 'N' && !isDigit(c))
            return quoted(c) + " is not a digit";
        if (type == 'X' && kCset82.find(c) == std::string_view::npos)
            return quoted(c) + " is not allowed (character set 82)";
        if (type == 'Y' && kCset39.find(c) == std::string_view::npos)
            return quoted(c) + " is not allowed (character set 39)";
        if (type == 'Z' && kCset64.find(c) == std::string_view::npos)
            return quoted(c) + " is not allowed (character set 64)";
    }
    return {};
}

// Tests neither bounds nor digits; the caller must have made sure that two digits stand at this
// position.
int twoDigits(std::string_view text, std::size_t at) {
    return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

// YYMMDD (or YYYYMMDD when fourDigitYear); day 00 passes when dayZero.
std::string checkDate(std::string_view value, bool fourDigitYear, bool dayZero) {
    const std::size_t length = fourDigitYear ? 8 : 6;
    if (value.size() != length || !allDigits(value))
        return "a date takes " + std::to_string(length) + " digits";
    const int year = fourDigitYear ? twoDigits(value, 0) * 100 + twoDigits(value, 2)
                                   : 2000 + twoDigits(value, 0);
    // Month and day are the last four digits in both forms, so at is also the length of the year,
    // 2 or 4.
    const std::size_t at = length - 4;
    const int month = twoDigits(value, at);
    const int day = twoDigits(value, at + 2);
    if (month < 1 || month > 12)
        return "month " + std::string(value.substr(at, 2)) + " does not exist";
    static constexpr std::array<int, 12> kDays = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    // kDays has 28 for February, so leap years are handled here. "240229" passes, while "230229"
    // gives "day 29 does not exist in month 02 of 2023".
    const int lastDay = month == 2 && leap ? 29 : kDays[month - 1];
    if (day == 0 && !dayZero)
        return "day 00 is not allowed in this date";
    if (day > lastDay)
        return "day " + std::string(value.substr(at + 2, 2)) + " does not exist in month " +
               std::string(value.substr(at, 2)) + (fourDigitYear ? " of " : " of 20") +
               std::string(value.substr(0, at));
    return {};
}

// The limit is inclusive. There is no lower bound to test, since two digits cannot be less than 0.
std::string checkRange(std::string_view value, int limit, const char* what) {
    if (value.size() != 2 || !allDigits(value) || twoDigits(value, 0) > limit)
        return std::string(what) + " " + std::string(value) + " does not exist";
    return {};
}

std::string checkCheckDigit(std::string_view value) {
    // An empty value must be turned away here, because mod10Of starts from size() - 1, which would
    // wrap around.
    if (!allDigits(value) || value.empty())
        return "the check digit needs digits";
    const char expected = mod10Of(value);
    if (value.back() != expected)
        return std::string("check digit ") + value.back() + " is wrong, it should be " + expected;
    return {};
}

// The check character pair of alphanumeric keys such as the GMN.
std::string checkCheckPair(std::string_view value) {
    static constexpr std::string_view kPairCharacters = "23456789ABCDEFGHJKLMNPQRSTUVWXYZ";
    // Has to come before dataLength is computed, as size() - 2 is unsigned and would wrap for
    // shorter values.
    if (value.size() < 2)
        return "too short for its check character pair";
    if (value.size() > 99)
        return "too long for its check character pair";
    // Finds the primes by trial division against the smaller ones already collected. It gathers
    // one per character of value, two more than the weighted data needs.
    std::vector<int> primes;
    for (int candidate = 2; primes.size() < value.size(); ++candidate)
        if (std::none_of(primes.begin(), primes.end(), [&](int p) { return candidate % p == 0; }))
            primes.push_back(candidate);
    unsigned sum = 0;
    const std::size_t dataLength = value.size() - 2;
    // The last data character is multiplied by 2, the one before it by 3, then 5, and so on
    // leftwards. For "A15M" the data is "A1": A weighs 29 and 1 weighs 14, so the sum is 29 * 3 +
    // 14 * 2 = 115.
    for (std::size_t i = 0; i < dataLength; ++i) {
        const auto weight = kCset82.find(value[i]);
        if (weight == std::string_view::npos)
            return quoted(value[i]) + " is not allowed (character set 82)";
        sum += static_cast<unsigned>(weight) * static_cast<unsigned>(primes[dataLength - 1 - i]);
    }
    sum %= 1021;
    // The remainder is at most 1020, so its upper and lower five bits both give an index from 0 to
    // 31, within the 32 pair characters. A sum of 115 gives 115 >> 5 = 3, "5", and 115 & 31 = 19,
    // "M".
    const std::string pair{kPairCharacters[sum >> 5], kPairCharacters[sum & 31]};
    if (value.substr(dataLength) != pair)
        return "check character pair " + std::string(value.substr(dataLength)) +
               " is wrong, it should be " + pair;
    return {};
}

std::string checkIban(std::string_view value) {
    if (value.size() < 4 || !codeList("iso3166alpha2").count(std::string(value.substr(0, 2))))
        return "an IBAN begins with a country code";
    if (value.size() > 34 || value.size() <= 10)
        return "an IBAN takes 11 to 34 characters";
    unsigned remainder = 0;
    // Starts behind the first four characters and wraps round, so that the country code and check
    // digits are counted last, as the modulo-97 test of an IBAN demands.
    for (std::size_t i = 4; i < value.size() + 4; ++i) {
        const char c = value[i % value.size()];
        // A letter stands for a two-digit number, A for 10 up to Z for 35, hence the factor 100
        // instead of 10. Reducing at each step keeps the number small, however long the IBAN is.
        if (isDigit(c))
            remainder = (remainder * 10 + static_cast<unsigned>(c - '0')) % 97;
        else if (c >= 'A' && c <= 'Z')
            remainder = (remainder * 100 + static_cast<unsigned>(c - 'A' + 10)) % 97;
        else
            return quoted(c) + " is not allowed in an IBAN";
    }
    return remainder == 1 ? std::string() : "the IBAN's check digits are wrong";
}

// "3/5": position in a sequence; neither number begins with 0, the
// position does not exceed the end.
std::string checkPositionInSequence(std::string_view value) {
    const auto slash = value.find('/');
    const auto position = value.substr(0, slash);
    // Without a slash the end stays empty and is refused below. A second slash remains in the end
    // and fails the digit test.
    const auto end = slash == std::string_view::npos ? std::string_view() : value.substr(slash + 1);
    if (position.empty() || end.empty() || !allDigits(position) || !allDigits(end))
        return "a position in a sequence is written \"position/total\"";
    if (position.front() == '0' || end.front() == '0')
        return "a number of the sequence begins with 0";
    // With leading zeros ruled out, the longer number is the greater one and equal lengths compare
    // as text, so no conversion can overflow. "3/12" passes; "10/9" fails by its length.
    if (position.size() > end.size() || (position.size() == end.size() && position > end))
        return "the position exceeds the total";
    return {};
}

// Piece number and total, each half of the digits.
std::string checkPieceOfTotal(std::string_view value) {
    if (value.empty() || value.size() % 2 != 0 || !allDigits(value))
        return "piece and total need an even number of digits";
    // "0105" is piece 01 of 05. Both halves have the same length, zeros included, which is why
    // comparing them as text below orders them like numbers.
    const auto piece = value.substr(0, value.size() / 2);
    const auto total = value.substr(value.size() / 2);
    if (piece.find_first_not_of('0') == std::string_view::npos)
        return "piece number 0 does not exist";
    if (total.find_first_not_of('0') == std::string_view::npos)
        return "total 0 does not exist";
    if (piece > total)
        return "the piece number exceeds the total";
    return {};
}

std::string checkCouponPosOffer(std::string_view value) {
    if (!allDigits(value))
        return "the coupon takes digits only";
    // at is the index of the next unread digit. In a coupon of 21 digits whose length digits are
    // both 0, the funder's length digit is at 1, its 6 digits end at 8, the offer code ends at 14,
    // the serial number's length digit is at 14, and its 6 digits end at 21, the size of the
    // value.
    std::size_t at = 0;
    if (value.empty() || (value[0] != '0' && value[0] != '1'))
        return "the coupon's format code must be 0 or 1";
    if (++at >= value.size() || value[at] > '6')
        return "the coupon's funder length is missing or wrong";
    std::size_t length = static_cast<std::size_t>(value[at] - '0') + 6;
    at += 1 + length;
    if (at + 6 > value.size())
        return "the coupon's funder or offer code is cut short";
    at += 6;
    if (at >= value.size())
        return "the coupon's serial number is missing";
    length = static_cast<std::size_t>(value[at] - '0') + 6;
    at += 1 + length;
    if (at > value.size())
        return "the coupon's serial number is cut short";
    if (at != value.size())
        return "the coupon has excess data";
    return {};
}

// A cursor over the digits of a coupon.
struct TCouponReader {
    std::string_view Data;
    // Must not exceed Data.size(): take subtracts the two as unsigned numbers, and substr throws
    // for a start beyond the end.
    std::size_t At = 0;
    bool atEnd() const { return At >= Data.size(); }
    // Does not test for the end; callers ask atEnd() or check the remaining length first.
    char next() { return Data[At++]; }
    // Skips count digits, or leaves the cursor where it was and returns false when fewer remain.
    bool take(std::size_t count) {
        if (Data.size() - At < count)
            return false;
        At += count;
        return true;
    }
};

// A purchase requirement of a coupon: its length digit (1 to 5), the
// requirement, its code (0 to 4 or 9), the family code and, for the second
// and third, the company prefix's length digit (0 to 6, or 9 for none) and
// the prefix.
std::string couponPurchase(TCouponReader& reader, const std::string& which, bool withPrefix) {
    const std::string part = "the coupon's " + which + " purchase ";
    if (reader.atEnd())
        return part + "requirement is missing";
    const char length = reader.next();
    if (length < '1' || length > '5')
        return part + "requirement length must be 1 to 5";
    if (!reader.take(static_cast<std::size_t>(length - '0')))
        return part + "requirement is cut short";
    if (reader.atEnd())
        return part + "requirement code is missing";
    const char code = reader.next();
    // Only upper bounds are tested here and for the prefix length, since checkCouponCode has
    // already refused anything but digits.
    if (code > '4' && code != '9')
        return part + "requirement code must be 0 to 4 or 9";
    if (!reader.take(3))
        return part + "family code is cut short";
    if (!withPrefix)
        return {};
    if (reader.atEnd())
        return part + "company prefix length is missing";
    const char prefix = reader.next();
    if (prefix > '6' && prefix != '9')
        return part + "company prefix length must be 0 to 6 or 9";
    // A length digit of 0 to 6 stands for 6 to 12 digits. For 9 the count is 0, and take(0)
    // succeeds even at the end of the data.
    if (!reader.take(prefix == '9' ? 0 : static_cast<std::size_t>(prefix - '0') + 6))
        return part + "company prefix is cut short";
    return {};
}

// The coupon's head: company prefix, offer code, save value, first purchase.
std::string couponHead(TCouponReader& reader) {
    // Looks at Data[0], not at the cursor, so this part has to run first, on a fresh reader.
    if (reader.atEnd() || reader.Data[0] > '6')
        return "the coupon's company prefix length must be 0 to 6";
    // next() steps over the length digit before take counts, so a "0" here skips exactly the 6
    // digits that follow it.
    if (!reader.take(static_cast<std::size_t>(reader.next() - '0') + 6))
        return "the coupon's company prefix is cut short";
    if (!reader.take(6))
        return "the coupon's offer code is cut short";
    if (reader.atEnd())
        return "the coupon's save value is missing";
    const char length = reader.next();
    if (length < '1' || length > '5')
        return "the coupon's save value length must be 1 to 5";
    if (!reader.take(static_cast<std::size_t>(length - '0')))
        return "the coupon's save value is cut short";
    return couponPurchase(reader, "first", false);
}

// The coupon's optional fields 1 to 4: further purchases and its dates.
std::string couponPurchasesAndDates(TCouponReader& reader) {
    // An absent field is simply left unread, so the fields must come in ascending order. A field 3
    // placed after a field 4 is not picked up by the loop below and ends up as excess data in
    // couponTail.
    if (!reader.atEnd() && reader.Data[reader.At] == '1') {
        ++reader.At;
        if (reader.atEnd() || reader.next() > '3')
            return "the coupon's additional purchase rules code must be 0 to 3";
        if (auto fault = couponPurchase(reader, "second", true); !fault.empty())
            return fault;
    }
    if (!reader.atEnd() && reader.Data[reader.At] == '2') {
        ++reader.At;
        if (auto fault = couponPurchase(reader, "third", true); !fault.empty())
            return fault;
    }
    std::string_view expiry;
    for (const char field : {'3', '4'}) {
        if (reader.atEnd() || reader.Data[reader.At] != field)
            continue;
        ++reader.At;
        // Cut out before take(6) moves the cursor. Near the end the piece may be shorter than 6
        // digits; take then fails and the date is refused.
        const auto date = reader.Data.substr(reader.At, 6);
        const char* name = field == '3' ? "expiry" : "start";
        if (!reader.take(6) || !checkDate(date, false, false).empty())
            return std::string("the coupon's ") + name + " date is not a date";
        // The expiry is read first so that the start date can be compared with it. YYMMDD texts
        // sort in date order, and a start on the day of expiry passes. When either field is absent
        // nothing is compared.
        if (field == '3')
            expiry = date;
        else if (!expiry.empty() && date > expiry)
            return "the coupon expires before it starts";
    }
    return {};
}

// The coupon's optional fields 5, 6 and 9: serial number, retailer, save
// value code and flags.
std::string couponTail(TCouponReader& reader) {
    if (!reader.atEnd() && reader.Data[reader.At] == '5') {
        ++reader.At;
        // The length digit may be 0 to 9 here, for a serial number of 6 to 15 digits.
        if (reader.atEnd() || !reader.take(static_cast<std::size_t>(reader.next() - '0') + 6))
            return "the coupon's serial number is missing or cut short";
    }
    if (!reader.atEnd() && reader.Data[reader.At] == '6') {
        ++reader.At;
        // At the end of the data "0" is put in, so that the range test below reports the missing
        // length.
        const char length = reader.atEnd() ? '0' : reader.next();
        if (length < '1' || length > '7')
            return "the coupon's retailer length must be 1 to 7";
        if (!reader.take(static_cast<std::size_t>(length - '0') + 6))
            return "the coupon's retailer is cut short";
    }
    if (!reader.atEnd() && reader.Data[reader.At] == '9') {
        ++reader.At;
        // This one test covers the four next() calls that follow.
        if (reader.Data.size() - reader.At < 4)
            return "the coupon's save value code and flags are cut short";
        const char code = reader.next();
        const char appliesTo = reader.next();
        reader.next(); // the store coupon flag takes any digit
        const char dontMultiply = reader.next();
        if (code != '0' && code != '1' && code != '2' && code != '5' && code != '6')
            return "the coupon's save value code must be 0, 1, 2, 5 or 6";
        if (appliesTo > '2')
            return "the coupon's save value applies to item 0, 1 or 2";
        if (dontMultiply != '0' && dontMultiply != '1')
            return "the coupon's don't multiply flag must be 0 or 1";
    }
    return reader.atEnd() ? std::string() : "the coupon has excess data";
}

// The North American coupon code of AI (8110).
std::string checkCouponCode(std::string_view value) {
    // The parts below subtract '0' from length digits and rely on this test for a result of 0 to
    // 9.
    if (!allDigits(value))
        return "the coupon takes digits only";
    TCouponReader reader{value};
    // The three parts share one reader, each going on where the previous one stopped, so their
    // order is the order of the fields in the coupon.
    for (auto* part : {couponHead, couponPurchasesAndDates, couponTail})
        if (auto fault = part(reader); !fault.empty())
            return fault;
    return {};
}

std::string checkCode(std::string_view list, std::string_view value, const char* what) {
    // "iso3166999" has no list of its own: it accepts 999 here and otherwise looks in the
    // "iso3166" list. Codes are compared as text, so leading zeros count and "8" is not "008".
    if (list == "iso3166999" && value == "999")
        return {};
    if (!codeList(list == "iso3166999" ? "iso3166" : list).count(std::string(value)))
        return std::string(value.empty() ? "an empty" : "\"" + std::string(value) + "\"") +
               " is not " + what;
    return {};
}

// The last stage of the lookup that begins in runTest. A name without a branch in any stage
// passes, so a new test in the table takes effect only once it has a branch.
std::string checkDigitsOnly(std::string_view test, std::string_view value) {
    if (test == "zero")
        return value.find_first_not_of('0') == std::string_view::npos && !value.empty()
                   ? std::string()
                   : "must be 0";
    if (test == "nonzero")
        return value.find_first_not_of('0') != std::string_view::npos ? std::string()
                                                                      : "0 is not allowed";
    if (test == "nozeroprefix")
        return !value.empty() && value.front() == '0' ? "must not begin with 0" : std::string();
    if (test == "yesno")
        return value == "0" || value == "1" ? std::string() : "must be 0 or 1";
    if (test == "winding")
        return value == "0" || value == "1" || value == "9" ? std::string()
                                                            : "winding direction must be 0, 1 or 9";
    if (test == "iso5218")
        return value == "0" || value == "1" || value == "2" || value == "9"
                   ? std::string()
                   : "sex code must be 0, 1, 2 or 9";
    return {};
}

std::string checkCoordinate(std::string_view test, std::string_view value) {
    // Ten digits can reach 9999999999, more than 32 bits hold, hence the long long. The value is
    // copied into a std::string below because strtoull needs a terminated text and a string_view
    // need not be one.
    const unsigned long long limit = test == "latitude" ? 1800000000ULL : 3600000000ULL;
    if (value.size() != 10 || !allDigits(value) ||
        std::strtoull(std::string(value).c_str(), nullptr, 10) > limit)
        return test == "latitude" ? "latitude out of range" : "longitude out of range";
    return {};
}

// An empty result means either that the value passed or that the name is not known here.
// checkComponent cannot tell the two apart and goes on to runListTest in both cases.
std::string runTest(std::string_view test, std::string_view value) {
    if (test == "csum")
        return checkCheckDigit(value);
    if (test == "csumalpha")
        return checkCheckPair(value);
    if (test == "yymmdd" || test == "yymmd0")
        return checkDate(value, false, test == "yymmd0");
    if (test == "yyyymmdd" || test == "yyyymmd0")
        return checkDate(value, true, test == "yyyymmd0");
    if (test == "hh")
        return checkRange(value, 23, "hour");
    if (test == "mi")
        return checkRange(value, 59, "minute");
    if (test == "ss")
        return checkRange(value, 59, "second");
    if (test == "hhmi") {
        // The size is tested first; with another length hour holds a fault, and value.substr(2),
        // which could throw on a shorter value, is not reached.
        const auto hour = value.size() == 4 ? checkRange(value.substr(0, 2), 23, "hour")
                                            : std::string("a time takes 4 digits");
        return hour.empty() ? checkRange(value.substr(2), 59, "minute") : hour;
    }
    if (test == "gcppos1" || test == "gcppos2") {
        // The prefix starts at the first or second character. substr throws if the start lies
        // beyond the end, so "gcppos2" needs a piece of at least one character.
        const auto prefix = value.substr(test == "gcppos2" ? 1 : 0, 4);
        return prefix.size() == 4 && allDigits(prefix) ? std::string()
                                                       : "a GS1 Company Prefix needs 4 digits here";
    }
    if (test == "hasnondigit")
        return allDigits(value) ? "needs a character other than a digit" : std::string();
    if (test == "hyphen")
        return value.find_first_not_of('-') == std::string_view::npos && !value.empty()
                   ? std::string()
                   : "must be \"-\"";
    if (test == "pcenc") {
        // A "%" needs two characters after it: for "%4" i + 2 equals the size, which fails before
        // isxdigit can read past the end. "%41" passes.
        for (std::size_t i = 0; i < value.size(); ++i)
            if (value[i] == '%' && (i + 2 >= value.size() ||
                                    !std::isxdigit(static_cast<unsigned char>(value[i + 1])) ||
                                    !std::isxdigit(static_cast<unsigned char>(value[i + 2]))))
                return "\"%\" must begin a percent-encoded character";
        return {};
    }
    return {};
}

std::string runListTest(std::string_view test, std::string_view value) {
    if (test == "iso3166" || test == "iso3166999")
        return checkCode(test, value, "a country code (ISO 3166)");
    if (test == "iso3166alpha2")
        return checkCode(test, value, "a country code (ISO 3166 alpha-2)");
    if (test == "iso4217")
        return checkCode(test, value, "a currency code (ISO 4217)");
    if (test == "mediatype")
        return checkCode(test, value, "an AIDC media type");
    if (test == "packagetype")
        return checkCode(test, value, "a package type code");
    if (test == "importeridx")
        return value.size() == 1 && kCset64.find(value[0]) != std::string_view::npos
                   ? std::string()
                   : "importer index must be one of 0-9, A-Z, a-z, \"-\" or \"_\"";
    if (test == "iban")
        return checkIban(value);
    if (test == "posinseqslash")
        return checkPositionInSequence(value);
    if (test == "pieceoftotal")
        return checkPieceOfTotal(value);
    if (test == "couponposoffer")
        return checkCouponPosOffer(value);
    if (test == "couponcode")
        return checkCouponCode(value);
    if (test == "latitude" || test == "longitude")
        return checkCoordinate(test, value);
    return checkDigitsOnly(test, value);
}

std::string checkComponent(const TComponent& component, std::string_view part) {
    // Runs first, so that content tests see only characters of the component's type. The tests
    // then follow in table order until one reports a fault.
    auto fault = checkCharacters(component.Type, part);
    for (const auto& test : component.Tests) {
        if (!fault.empty())
            break;
        fault = runTest(test, part);
        if (fault.empty())
            fault = runListTest(test, part);
    }
    return fault;
}

std::string lengthFault(const TAiRule& rule, std::size_t length) {
    const int least = minValueLength(rule);
    const int most = maxValueLength(rule);
    std::string takes = least == most ? std::to_string(least)
                                      : std::to_string(least) + " to " + std::to_string(most);
    return "the value has " + std::to_string(length) + " characters, it takes " + takes;
}

} // namespace

const TAiRule* findRule(std::string_view ai) {
    if (ai.size() < 2 || ai.size() > 4 || !allDigits(ai))
        return nullptr;
    // The first matching row in table order wins. Digit texts of equal length compare like
    // numbers, so "3102" lies between "3100" and "3105"; the size test is what makes the
    // comparison valid.
    for (const auto& rule : rules())
        if (rule.First.size() == ai.size() && rule.First <= ai && ai <= rule.Last)
            return &rule;
    return nullptr;
}

std::string leadingAi(std::string_view text) {
    // Goes from short to long: in "0112" the "01" is found before "011" is tried. This relies on
    // no AI in the table being the beginning of another, as the longer one would not be reached.
    for (std::size_t length = 2; length <= 4 && length <= text.size(); ++length)
        if (findRule(text.substr(0, length)))
            return std::string(text.substr(0, length));
    return {};
}

bool matchesPattern(std::string_view ai, std::string_view pattern) {
    if (ai.size() != pattern.size())
        return false;
    for (std::size_t i = 0; i < ai.size(); ++i)
        if (pattern[i] != ai[i] && !(pattern[i] == 'n' && isDigit(ai[i])))
            return false;
    return true;
}

// Optional components count only towards the maximum: "N6 [X1]" takes 6 to 7 characters.
int minValueLength(const TAiRule& rule) {
    int length = 0;
    for (const auto& component : rule.Components)
        if (!component.Optional)
            length += component.MinLength;
    return length;
}

int maxValueLength(const TAiRule& rule) {
    int length = 0;
    for (const auto& component : rule.Components)
        length += component.MaxLength;
    return length;
}

std::string checkValue(const TAiRule& rule, std::string_view value) {
    if (value.size() < static_cast<std::size_t>(minValueLength(rule)) ||
        value.size() > static_cast<std::size_t>(maxValueLength(rule)))
        return lengthFault(rule, value.size());
    std::size_t at = 0;
    for (const auto& component : rule.Components) {
        // This ends the whole walk, so optional components belong behind the mandatory ones in a
        // rule.
        if (at == value.size() && component.Optional)
            break;
        // Each component takes as much as it can, leaving the rest to its successors. With "N6
        // [X1],hyphen" the value "230101-" is cut into "230101" and "-". As the total is within
        // the maximum, no characters are left over at the end.
        const std::size_t length =
            std::min(value.size() - at, static_cast<std::size_t>(component.MaxLength));
        // The check of the total does not cover this: with "N6 [N4]" a value of 8 digits lies
        // between 6 and 10, yet leaves only 2 for the second component.
        if (length < static_cast<std::size_t>(component.MinLength))
            return lengthFault(rule, value.size());
        auto fault = checkComponent(component, value.substr(at, length));
        if (!fault.empty())
            return fault;
        at += length;
    }
    return {};
}

// data must be non-empty and all digits; neither is tested here.
char mod10Of(std::string_view data) {
    int sum = 0;
    int weight = 3;
    // Walks leftwards from the digit before the last, with weights 3, 1, 3 and so on. For
    // "12345670" the sum is 21 + 6 + 15 + 4 + 9 + 2 + 3 = 60.
    for (std::size_t i = data.size() - 1; i-- > 0;) {
        sum += (data[i] - '0') * weight;
        weight = 4 - weight;
    }
    // The outer % 10 turns the 10 that a sum such as 60 gives into 0.
    return static_cast<char>('0' + (10 - sum % 10) % 10);
}

} // namespace gs1
