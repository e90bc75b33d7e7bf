// GS1 verdicts against independent oracles: bwip-js (which lints element
// strings and Digital Link URIs by GS1's syntax dictionary) and
// digital-link.js (which checks URIs by GS1's Digital Link grammar).
//
// The cases are generated from the AI table: for every AI a valid message
// (the AI with the AIs it needs), and variants that break one rule each:
// a character outside the AI's set, a wrong length, its content test (check
// digit, date, code list, ...), a missing associated AI, an excluded AI, a
// repeat with another value; values on both sides of each bound of a date,
// time, coordinate or piece of a total; unknown AIs; and Digital Link URIs written by
// digitalLink() with variants that break the path order, put qualifiers or
// non-attributes in the query, shorten the GTIN, percent-encode or compress.
//
// The oracles run from ZIN_NODE_MODULES (./dev installs them there).
#include "symbology/gs1.h"
#include "symbology/gs1rules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using gs1::TGs1Verdict;

struct TCase {
    std::string Text;
    std::string Rule; // what the case exercises, for the report
};

using TMessage = std::vector<gs1::TElement>;

std::string text(const TMessage& message) {
    gs1::TGs1Data data;
    data.Elements = message;
    return gs1::bracketed(data);
}

// A concrete AI for a table pattern: "31nn" -> "3100".
std::string concrete(std::string pattern) {
    std::replace(pattern.begin(), pattern.end(), 'n', '0');
    return pattern;
}

std::string withCheckDigit(std::string digits) {
    digits.back() = gs1::mod10Of(digits);
    return digits;
}

// The GMN-style check character pair for data, computed as the standard
// describes it (weights are primes, sum mod 1021, two characters of a
// 32-character set).
std::string withCheckPair(const std::string& data) {
    static const std::string kCset82 =
        "!\"%&'()*+,-./0123456789:;<=>?ABCDEFGHIJKLMNOPQRSTUVWXYZ_abcdefghijklmnopqrstuvwxyz";
    static const std::string kPair = "23456789ABCDEFGHJKLMNPQRSTUVWXYZ";
    static const int kPrimes[] = {2, 3, 5, 7, 11, 13, 17, 19, 23, 29, 31, 37, 41, 43, 47, 53, 59};
    unsigned sum = 0;
    for (std::size_t i = 0; i < data.size(); ++i)
        sum += static_cast<unsigned>(kCset82.find(data[i])) *
               static_cast<unsigned>(kPrimes[data.size() - 1 - i]);
    sum %= 1021;
    return data + kPair[sum >> 5] + kPair[sum & 31];
}

// A valid part for one component with its first content test.
std::string validPart(const gs1::TComponent& component) {
    const std::string test = component.Tests.empty() ? "" : component.Tests.front();
    static const std::map<std::string, std::string> kFixed = {
        {"yymmd0", "261231"},
        {"yymmdd", "261231"},
        {"yyyymmdd", "20261231"},
        {"yyyymmd0", "20261200"},
        {"hh", "12"},
        {"mi", "30"},
        {"ss", "45"},
        {"hhmi", "1230"},
        {"iso3166", "276"},
        {"iso3166999", "999"},
        {"iso3166alpha2", "DE"},
        {"iso4217", "978"},
        {"iso5218", "1"},
        {"mediatype", "01"},
        {"packagetype", "1A"},
        {"importeridx", "A"},
        {"iban", "GB82WEST12345698765432"},
        {"latitude", "0450000000"},
        {"longitude", "0900000000"},
        {"winding", "1"},
        {"zero", "0"},
        {"yesno", "1"},
        {"hyphen", "-"},
        {"posinseqslash", "1/2"},
        {"couponposoffer", "001234561234560123456"},
        {"couponcode", "0123456123456151101233261231"}};
    if (const auto found = kFixed.find(test); found != kFixed.end())
        return found->second;
    if (test == "pieceoftotal")
        return "01" + std::string(static_cast<std::size_t>(component.MinLength) - 3, '0') + "2";
    if (test == "csumalpha")
        return withCheckPair("9506ABC");
    const std::size_t length =
        static_cast<std::size_t>(std::min(std::max(component.MinLength, 5), component.MaxLength));
    std::string part;
    static const std::string kDigits = "9506000134352718";
    static const std::string kLetters = "A1B2C3D4E5F6G7H8I9";
    for (std::size_t i = 0; i < length; ++i)
        part += component.Type == 'N' ? kDigits[i % kDigits.size()] : kLetters[i % kLetters.size()];
    const bool companyPrefix = std::find(component.Tests.begin(), component.Tests.end(),
                                         "gcppos1") != component.Tests.end();
    if (companyPrefix && component.Type != 'N')
        part.replace(0, std::min<std::size_t>(4, part.size()), "9506");
    if (test == "csum")
        part = withCheckDigit(part);
    return part;
}

std::string validValue(const gs1::TAiRule& rule) {
    std::string value;
    for (const auto& component : rule.Components)
        if (!component.Optional)
            value += validPart(component);
    return value;
}

bool excludes(const std::string& a, const std::string& b) {
    const auto* rule = gs1::findRule(a);
    return std::any_of(rule->Exclusions.begin(), rule->Exclusions.end(),
                       [&](const std::string& pattern) { return gs1::matchesPattern(b, pattern); });
}

bool conflicts(const TMessage& message, const std::string& ai) {
    return std::any_of(message.begin(), message.end(), [&](const gs1::TElement& element) {
        return element.Ai != ai && (excludes(element.Ai, ai) || excludes(ai, element.Ai));
    });
}

bool contains(const TMessage& message, const std::string& pattern) {
    return std::any_of(message.begin(), message.end(), [&](const gs1::TElement& element) {
        return gs1::matchesPattern(element.Ai, pattern);
    });
}

// Adds ai with a valid value and, first, the AIs it needs (the first
// alternative of each requirement that fits); false when none fits.
bool addWithPartners(TMessage& message, const std::string& ai, int depth) {
    const auto* rule = gs1::findRule(ai);
    if (!rule || depth > 4 || conflicts(message, ai))
        return false;
    if (!contains(message, ai))
        message.push_back({ai, validValue(*rule)});
    for (const auto& requirement : rule->Requirements) {
        bool met = false;
        for (const auto& group : requirement.Alternatives) {
            TMessage attempt = message;
            if (std::all_of(group.begin(), group.end(), [&](const std::string& p) {
                    return contains(attempt, p) || addWithPartners(attempt, concrete(p), depth + 1);
                })) {
                message = attempt;
                met = true;
                break;
            }
        }
        if (!met)
            return false;
    }
    return true;
}

// A variant of value that breaks its first content test, or empty.
std::string brokenContent(const gs1::TAiRule& rule, const std::string& value) {
    const auto& first = rule.Components.front();
    const std::string test = first.Tests.empty() ? "" : first.Tests.front();
    std::string broken = value;
    if (test == "csum" || test == "csumalpha") {
        auto& digit = broken[static_cast<std::size_t>(first.MaxLength) - 1];
        digit = digit == '9' ? '0' : (digit == 'Z' ? 'Y' : static_cast<char>(digit + 1));
    } else if (test == "yymmd0" || test == "yymmdd") {
        broken.replace(2, 2, "13");
    } else if (test == "yyyymmdd") {
        broken.replace(6, 2, "00");
    } else if (test == "hh") {
        broken.replace(0, 2, "24");
    } else if (test == "iso3166" || test == "iso4217") {
        broken.replace(0, 3, "001");
    } else if (test == "iso3166alpha2") {
        broken.replace(0, 2, "QQ");
    } else if (test == "nonzero" || test == "posinseqslash" || test == "yesno") {
        broken.replace(0, 1, test == "posinseqslash" ? "3" : (test == "yesno" ? "2" : "0000"));
    } else if (test == "pieceoftotal" || test == "zero" || test == "latitude") {
        broken.replace(0, 1, "9");
    } else {
        return {};
    }
    return broken;
}

// A variant of value with a character outside the first component's set.
std::string brokenCharacters(const gs1::TAiRule& rule, const std::string& value) {
    const char type = rule.Components.front().Type;
    std::string broken = value;
    broken[0] = type == 'N' ? 'A' : (type == 'X' ? '#' : (type == 'Y' ? 'a' : '+'));
    return broken;
}

std::string tooLong(const gs1::TAiRule& rule, const std::string& value) {
    std::string longer = value;
    const char filler = rule.Components.back().Type == 'N' ? '1' : 'A';
    longer.append(static_cast<std::size_t>(gs1::maxValueLength(rule)) - value.size() + 1, filler);
    return longer;
}

void addVariants(std::vector<TCase>& cases, const TMessage& valid, const std::string& ai) {
    const auto* rule = gs1::findRule(ai);
    const auto at = static_cast<std::size_t>(
        std::find_if(valid.begin(), valid.end(), [&](const auto& e) { return e.Ai == ai; }) -
        valid.begin());
    auto variant = [&](const std::string& value, const std::string& why) {
        TMessage changed = valid;
        changed[at].Value = value;
        cases.push_back({text(changed), why + " of (" + ai + ")"});
    };
    const std::string value = valid[at].Value;
    variant(brokenCharacters(*rule, value), "character set");
    variant(tooLong(*rule, value), "length");
    if (const auto broken = brokenContent(*rule, value); !broken.empty())
        variant(broken, "content test");
    if (!rule->Requirements.empty())
        cases.push_back({"(" + ai + ")" + value, "required association of (" + ai + ")"});
    if (!rule->Exclusions.empty()) {
        const std::string other = concrete(rule->Exclusions.front());
        if (const auto* otherRule = gs1::findRule(other); otherRule && other != ai) {
            TMessage changed = valid;
            changed.push_back({other, validValue(*otherRule)});
            cases.push_back({text(changed), "exclusion of (" + ai + ")"});
        }
    }
}

std::vector<std::string> everyTableAi() {
    std::vector<std::string> ais;
    for (int length = 2; length <= 4; ++length) {
        const int end = length == 2 ? 100 : (length == 3 ? 1000 : 10000);
        for (int n = 0; n < end; ++n) {
            char buffer[8];
            std::snprintf(buffer, sizeof buffer, "%0*d", length, n);
            const auto* rule = gs1::findRule(buffer);
            if (rule && (rule->First == buffer || rule->Last == buffer))
                ais.emplace_back(buffer);
        }
    }
    return ais;
}

// Parts on both sides of each bound a content test sets: the last hour,
// minute and second and the first that does not exist, the first and last
// day of a month and the day after, month 12 and 13, 29 February, the ends
// of latitude and longitude.
const std::map<std::string, std::vector<std::string>> kBoundParts = {
    {"hh", {"00", "23", "24"}},
    {"mi", {"00", "59", "60"}},
    {"ss", {"00", "59", "60"}},
    {"hhmi", {"0000", "2359", "2400", "2360"}},
    {"yymmdd",
     {"260101", "260100", "261231", "261232", "261301", "261131", "240229", "250229", "000229"}},
    {"yymmd0", {"261200", "261231", "261232", "261301", "260431", "240229", "250229"}},
    {"yyyymmdd",
     {"20260101", "20260100", "20261231", "20261232", "20261301", "20240229", "20250229",
      "21000229", "20000229"}},
    {"yyyymmd0", {"20261200", "20261231", "20261232", "20261301"}},
    {"latitude", {"0000000000", "1800000000", "1800000001"}},
    {"longitude", {"0000000000", "3600000000", "3600000001"}},
};

// The bound parts of a component: from the table above, or for a piece of
// a total (each half of the digits) the piece equal to the total, one past
// it, piece 0 and total 0.
std::vector<std::string> boundParts(const gs1::TComponent& component) {
    std::vector<std::string> parts;
    for (const std::string& test : component.Tests) {
        if (const auto found = kBoundParts.find(test); found != kBoundParts.end())
            parts.insert(parts.end(), found->second.begin(), found->second.end());
        if (test == "pieceoftotal") {
            const std::string zeros(static_cast<std::size_t>(component.MinLength) / 2 - 1, '0');
            for (const char* piece : {"22", "32", "12", "02", "10"})
                parts.push_back(zeros + piece[0] + zeros + piece[1]);
        }
    }
    return parts;
}

// The valid message with each bound part in place of its component's part
// (the components before it present, optional ones too; those after it
// as the valid value has them).
void addBounds(std::vector<TCase>& cases, const TMessage& valid, const std::string& ai) {
    const auto& components = gs1::findRule(ai)->Components;
    const auto at = static_cast<std::size_t>(
        std::find_if(valid.begin(), valid.end(), [&](const auto& e) { return e.Ai == ai; }) -
        valid.begin());
    for (std::size_t k = 0; k < components.size(); ++k) {
        for (const std::string& part : boundParts(components[k])) {
            std::string value;
            for (std::size_t i = 0; i < components.size(); ++i)
                if (i == k)
                    value += part;
                else if (i < k || !components[i].Optional)
                    value += validPart(components[i]);
            TMessage changed = valid;
            changed[at].Value = value;
            cases.push_back({text(changed), "bound of (" + ai + ")"});
        }
    }
}

std::vector<TCase> elementStringCases() {
    std::vector<TCase> cases;
    for (const auto& ai : everyTableAi()) {
        TMessage valid;
        if (!addWithPartners(valid, ai, 0))
            continue;
        cases.push_back({text(valid), "valid message with (" + ai + ")"});
        addVariants(cases, valid, ai);
        addBounds(cases, valid, ai);
    }
    const std::vector<TCase> extra = {
        {"(01)09506000134353", "check digit of (01) corrected"},
        {"(01)09506000134353(17)261231(10)ABC", "check digit of (01) corrected"},
        {"(01)09506000134352(10)A(10)B", "repeat with another value"},
        {"(01)09506000134352(10)A(10)A", "repeat with the same value"},
        {"(01)09506000134352(17)240229", "29 February of a leap year"},
        {"(01)09506000134352(17)250229", "29 February of another year"},
        {"(01)09506000134352(17)000229", "29 February 2000"},
        {"(01)09506000134352(17)261200", "day 00 where allowed"},
        {"(01)09506000134352(7006)261200", "day 00 where not allowed"},
        {"(01)09506000134352(17)260431", "31 April"},
        {"(01)09506000134352(23)1", "unknown AI (23)"},
        {"(01)09506000134352(2400)1", "unknown AI (2400)"},
        {"(01)09506000134352(3106)001000", "unknown AI (3106)"},
        {"(01)09506000134352(9999)1", "unknown AI (9999)"},
        {"(01)09506000134352(10)ABC€", "character outside set 82"},
        {"(01)09506000134352(10)AB C", "space inside a value"},
        {"(8010)9506#-/AZ(8011)1", "set 39 punctuation"},
        {"(00)106141412345678908(8030)AbC-_0=", "set 64 padding"},
        {"(00)106141412345678908(8030)AbC-_0===", "set 64 padding too long"},
        {"(8110)01234561234561511012332612314261130", "coupon starting before it expires"},
        {"(8110)01234561234561511012332612314270101", "coupon expiring before it starts"},
        {"(8110)0123456123456151101233261231", "coupon with an expiry date"},
        {"(8110)01234561234561511012332612317", "coupon with excess data"},
        {"(8110)0123456123456051101233261231", "coupon with save value length 0"},
        {"(8110)012345612345615110123111101239", "coupon with a second purchase"},
        {"(8110)012345612345615110123111101230123456", "coupon with a second purchase prefix"},
        {"(8110)01234561234561511012321101230123456", "coupon with a third purchase"},
        {"(8110)0123456123456151101235012345690100", "coupon with serial and save value code"},
        {"(8110)01234561234561511012361123456793100", "coupon with a bad save value code"},
        {"(8110)01234561234561511012361123456790100", "coupon with a retailer"},
    };
    cases.insert(cases.end(), extra.begin(), extra.end());
    return cases;
}

void addLinkVariants(std::vector<TCase>& cases, const std::string& link) {
    const auto query = link.find('?');
    if (query != std::string::npos) {
        cases.push_back({link + "&linkType=gs1:pip", "Digital Link: other query attributes"});
        cases.push_back({link.substr(0, query) + "?" + link.substr(query + 1) + "&99=A%20B",
                         "Digital Link: percent-encoded space"});
    }
    cases.push_back({link.substr(0, query) +
                         (query == std::string::npos ? "?" : link.substr(query) + "&") + "21=X",
                     "Digital Link: non-attribute in the query"});
}

std::vector<TCase> digitalLinkCases() {
    std::vector<TCase> cases;
    for (const auto& ai : everyTableAi()) {
        const auto* rule = gs1::findRule(ai);
        if (!rule->PrimaryKey)
            continue;
        TMessage valid;
        if (!addWithPartners(valid, ai, 0))
            continue;
        auto sequences = rule->QualifierSequences;
        sequences.emplace_back(); // the key alone
        for (const auto& sequence : sequences) {
            gs1::TGs1Data data;
            data.Elements = valid;
            for (const auto& qualifier : sequence) {
                TMessage attempt = data.Elements;
                if (addWithPartners(attempt, qualifier, 1))
                    data.Elements = attempt;
            }
            // A URI carries other AIs only as data attributes.
            const bool attributesOnly = std::all_of(
                data.Elements.begin() + 1, data.Elements.end(), [&](const gs1::TElement& e) {
                    return gs1::findRule(e.Ai)->DataAttribute ||
                           std::find(sequence.begin(), sequence.end(), e.Ai) != sequence.end();
                });
            if (!attributesOnly)
                continue;
            const auto link = gs1::digitalLink(data, "https://example.com/shop");
            cases.push_back({link, "Digital Link with key (" + ai + ")"});
            addLinkVariants(cases, link);
        }
    }
    const std::string gtin = "https://id.gs1.org/01/09506000134352";
    const std::vector<TCase> extra = {
        {gtin + "/22/A/10/B/21/C?17=261231", "Digital Link: qualifiers in order"},
        {gtin + "/21/C/10/B", "Digital Link: qualifiers out of order"},
        {gtin + "/10/B/22/A", "Digital Link: qualifiers out of order"},
        {gtin + "/235/X", "Digital Link: second qualifier sequence"},
        {gtin + "/10/B/235/X", "Digital Link: sequences mixed"},
        {gtin + "?10=B", "Digital Link: qualifier in the query"},
        {gtin + "?17=261331", "Digital Link: bad date in the query"},
        {gtin + "?3103=001250&17=261231", "Digital Link: attributes"},
        {gtin + "?4330=000100", "Digital Link: attribute lacking its association"},
        {"https://id.gs1.org/01/9506000134352", "Digital Link: GTIN-13 in the path"},
        {"https://id.gs1.org/01/12345670", "Digital Link: GTIN-8 in the path"},
        {"https://id.gs1.org/01/1234567", "Digital Link: GTIN too short"},
        {"https://id.gs1.org/01/09506000134353", "Digital Link: check digit of (01) corrected"},
        {"https://example.com/a/b/01/09506000134352/21/12%2F3",
         "Digital Link: path before the key"},
        {gtin + "/10/AB%2FC", "Digital Link: percent-encoded slash"},
        {gtin + "/10/A%20B", "Digital Link: percent-encoded space"},
        {"https://id.gs1.org/AQnYUc1gmiA", "Digital Link: compressed"},
        {"https://id.gs1.org/ARHKVAdpQg", "Digital Link: compressed"},
        {gtin + "/", "Digital Link: trailing slash"},
        {"https://id.gs1.org/", "Digital Link: no path"},
        {gtin + "?9=A", "Digital Link: unknown AI in the query"},
        {"https://id.gs1.org/00/106141412345678908?02=09506000134352&37=5", "Digital Link: SSCC"},
    };
    cases.insert(cases.end(), extra.begin(), extra.end());
    return cases;
}

bool haveNode() {
    return std::system("node --version >/dev/null 2>&1") == 0;
}

// The oracles' output lines for the cases, in order.
std::vector<std::string> runOracles(const std::vector<TCase>& cases) {
    const auto dir = std::filesystem::temp_directory_path();
    const auto input = dir / ("zin_gs1_cases_" + std::to_string(::getpid()) + ".txt");
    const auto output = dir / ("zin_gs1_verdicts_" + std::to_string(::getpid()) + ".txt");
    {
        std::ofstream out(input);
        for (const auto& c : cases)
            out << c.Text << "\n";
    }
    const std::string command = "node '" ZIN_GS1_ORACLE_SCRIPT "' '" ZIN_NODE_MODULES "' < '" +
                                input.string() + "' > '" + output.string() + "'";
    const int status = std::system(command.c_str());
    std::vector<std::string> lines;
    std::ifstream in(output);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    std::filesystem::remove(input);
    std::filesystem::remove(output);
    EXPECT_EQ(status, 0) << command;
    return lines;
}

bool agreesWithBwip(const gs1::TGs1Data& ours, const std::string& bwip) {
    const bool correctable = bwip.rfind("GS1badChecksum AI 01:", 0) == 0;
    switch (ours.Verdict) {
    case TGs1Verdict::Valid:
        return bwip == "OK";
    case TGs1Verdict::Corrected:
        return correctable;
    default:
        return bwip != "OK" && !correctable;
    }
}

const char* verdictName(TGs1Verdict verdict) {
    return verdict == TGs1Verdict::Valid
               ? "valid"
               : (verdict == TGs1Verdict::Corrected ? "corrected" : "failed");
}

// digital-link.js checks a URI against the Digital Link grammar of its
// time and the key's check digit, not the syntax dictionary: it accepts
// compressed URIs (which we refuse), does not know newer AIs such as (235)
// or (7040), and does not check dates or associations. Its verdicts are
// reported beside ours, and asserted where it checks the same thing: a
// GTIN key with the classic qualifiers, its check digit and their order.
void reportDigitalLinkJs(const std::vector<TCase>& cases,
                         const std::vector<std::string>& verdicts) {
    int uris = 0;
    int agreeing = 0;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        if (cases[i].Text.rfind("http", 0) != 0)
            continue;
        const auto ours = gs1::parseGs1(cases[i].Text);
        const bool valid = verdicts[i].substr(verdicts[i].find('\t') + 1) == "valid";
        ++uris;
        agreeing += valid == (ours.Verdict == TGs1Verdict::Valid) ? 1 : 0;
        static const std::set<std::string> kSameRule = {
            "Digital Link: qualifiers in order", "Digital Link: qualifiers out of order",
            "Digital Link: check digit of (01) corrected", "Digital Link: GTIN too short",
            "Digital Link: attributes"};
        if (kSameRule.count(cases[i].Rule))
            EXPECT_EQ(valid, ours.Verdict == TGs1Verdict::Valid) << cases[i].Text;
    }
    std::printf("Digital Link URIs against digital-link.js: %d of %d verdicts alike\n", agreeing,
                uris);
}

TEST(Gs1Oracles, VerdictsAgreeWithBwipJsOnEveryGeneratedCase) {
    if (!haveNode())
        GTEST_SKIP() << "node is not installed (Debian nodejs)";
    ASSERT_TRUE(std::filesystem::exists(ZIN_NODE_MODULES "/bwip-js"))
        << "the oracles are missing from " ZIN_NODE_MODULES "; ./dev test installs them";
    auto cases = elementStringCases();
    const auto links = digitalLinkCases();
    cases.insert(cases.end(), links.begin(), links.end());
    const auto verdicts = runOracles(cases);
    ASSERT_EQ(verdicts.size(), cases.size());
    std::map<std::string, int> counts;
    std::map<std::string, std::pair<int, int>> rules; // rule kind: (valid, not valid)
    int disagreements = 0;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const auto ours = gs1::parseGs1(cases[i].Text);
        const auto bwip = verdicts[i].substr(0, verdicts[i].find('\t'));
        ++counts[verdictName(ours.Verdict)];
        auto& kind = rules[cases[i].Rule.substr(0, cases[i].Rule.find(" of ("))];
        ++(ours.Verdict == TGs1Verdict::Valid ? kind.first : kind.second);
        // The generator's valid messages are valid, so their variants break one rule each.
        if (cases[i].Rule.rfind("valid message", 0) == 0 ||
            cases[i].Rule.rfind("Digital Link with", 0) == 0)
            EXPECT_EQ(ours.Verdict, TGs1Verdict::Valid) << cases[i].Text << ": " << ours.Message;
        if (!agreesWithBwip(ours, bwip)) {
            ++disagreements;
            ADD_FAILURE() << cases[i].Rule << ": " << cases[i].Text
                          << "\n  ours: " << verdictName(ours.Verdict) << " " << ours.Message
                          << "\n  bwip-js: " << bwip;
        }
    }
    std::printf("GS1 cases against bwip-js: %zu cases (%d valid, %d corrected, %d failed), "
                "%d disagreements\n",
                cases.size(), counts["valid"], counts["corrected"], counts["failed"],
                disagreements);
    reportDigitalLinkJs(cases, verdicts);
    for (const auto& [kind, verdictCounts] : rules)
        std::printf("  %-55s %4d valid %4d not valid\n", kind.c_str(), verdictCounts.first,
                    verdictCounts.second);
    EXPECT_GE(cases.size(), 150U);
    EXPECT_GE(counts["valid"], 50);
    EXPECT_GE(counts["failed"], 100);
    EXPECT_EQ(disagreements, 0);
}

} // namespace
