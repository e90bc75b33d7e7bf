/*
 * Turns GS1 text into a list of AI and value pairs, checks the list against the rules that
 * findRule returns, and writes it out again in the other forms. parseGs1 sends a URI to the
 * Digital Link reader and other text to the bracket reader, while parseElementString reads a
 * symbol's text; all of them end in checkElements unless reading failed. One TGs1Data passes
 * through the stages by reference, and a non-empty Message is the signal that stops the next
 * stage. The writers at the end read only Elements and ignore Verdict, so a caller that wants
 * checked output must look at Verdict first.
 */
#include "symbology/gs1.h"

#include "symbology/gs1rules.h"

#include <algorithm>
#include <cctype>

namespace gs1 {
namespace {

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Empty text gives false, where all_of alone would give true. That makes "()" fail as an AI and
// lets an empty query key count as no AI.
bool allDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), isDigit);
}

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

// Only text is folded to lower case, so prefix must be given in lower case or its letters never
// match.
bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    return true;
}

std::string aiName(std::string_view ai) {
    return "AI (" + std::string(ai) + ")";
}

// The first fault wins: once a failure has a message, later calls change nothing, so checks may go
// on after a fault. A fresh TGs1Data is already Failed but has no message, which is why the
// message is tested too.
void fail(TGs1Data& data, std::string message) {
    if (data.Verdict != TGs1Verdict::Failed || data.Message.empty()) {
        data.Verdict = TGs1Verdict::Failed;
        data.Message = std::move(message);
    }
}

// "(01)0950...(17)261231" and "(01) 0950... (17) 261231": an AI is a run
// of digits in brackets; its value runs to the next such bracket.
bool parseBracketed(std::string_view text, TGs1Data& data) {
    std::size_t at = 0;
    while (at < text.size()) {
        if (text[at] != '(')
            return fail(data, "bracketed data must begin with \"(\" and an AI"), false;
        const auto close = text.find(')', at);
        const auto ai = close == std::string_view::npos ? std::string_view()
                                                        : text.substr(at + 1, close - at - 1);
        // A missing ")" leaves ai empty, so this one test refuses an unclosed bracket, "()" and
        // letters in the brackets.
        if (!allDigits(ai))
            return fail(data,
                        "\"" + std::string(text.substr(at, 6)) + "\" is not an AI in brackets"),
                   false;
        std::size_t next = close + 1;
        for (;;) {
            // A "(" ends the value only when digits and a ")" follow it. In "(10)A(B)C(17)261231"
            // the bracket before B is passed over, the one before 17 stops the search, and the
            // value of (10) is "A(B)C".
            next = text.find('(', next);
            if (next == std::string_view::npos)
                break;
            const auto end = text.find(')', next);
            if (end != std::string_view::npos && end > next + 1 &&
                allDigits(text.substr(next + 1, end - next - 1)))
                break;
            ++next;
        }
        // Trimming is what lets the human-readable form share this reader; blanks inside a value
        // stay. When no further AI follows, next is npos and the oversized count is cut by substr
        // to the end of the text.
        const auto value = trimmed(text.substr(close + 1, next - close - 1));
        data.Elements.push_back({std::string(ai), std::string(value)});
        at = next == std::string_view::npos ? text.size() : next;
    }
    return true;
}

int hexValue(char c) {
    if (isDigit(c))
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Percent-decodes text; false when a "%" is not followed by two hex digits.
bool percentDecoded(std::string_view text, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Both hex digits must lie inside the text, so "%4" at the very end fails here before
        // anything is read past it.
        if (i + 2 >= text.size())
            return false;
        const int high = hexValue(text[i + 1]);
        const int low = hexValue(text[i + 2]);
        if (high < 0 || low < 0)
            return false;
        // "%2F" gives 2 * 16 + 15 = 47, the "/" character. A "+" is not treated as a blank; it
        // stays as it is.
        out += static_cast<char>(high * 16 + low);
        i += 2;
    }
    return true;
}

std::string percentEncoded(std::string_view text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += c;
        } else {
            // The byte is written as its two hex halves: "/" is 47, so 47 >> 4 is 2 and 47 & 15 is
            // 15, giving "%2F". A slash in a batch number therefore can't split the path of a URI.
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        }
    }
    return out;
}

bool isAiSegment(std::string_view segment) {
    return findRule(segment) != nullptr;
}

bool looksCompressed(std::string_view segment) {
    return segment.size() >= 8 && std::all_of(segment.begin(), segment.end(), [](char c) {
               return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
           });
}

// The index of the primary key in the path segments, read from the end in
// (AI, value) pairs; -1 when there is none.
int primaryKeyIndex(const std::vector<std::string_view>& segments) {
    int key = -1;
    // Counting from the end keeps AIs and values apart, so a value of "01" is not taken for a key.
    // In "shop/01/09506000134352/10/ABC123" i is 3 and then 1, and the key is at 1. The walk stops
    // at the first segment that is no AI, which allows any path before the key; it goes on past a
    // key, so the earliest one in the unbroken run is returned.
    for (int i = static_cast<int>(segments.size()) - 2; i >= 0; i -= 2) {
        const auto* rule = findRule(segments[static_cast<std::size_t>(i)]);
        if (!rule)
            break;
        if (rule->PrimaryKey)
            key = i;
    }
    return key;
}

std::vector<std::string_view> pathSegments(std::string_view path) {
    std::vector<std::string_view> segments;
    std::size_t start = 0;
    // The "<=" yields an empty last segment after a trailing slash, and one empty segment for an
    // empty path. The result thus has at least one entry, which failWithoutKey needs for back().
    while (start <= path.size()) {
        auto end = path.find('/', start);
        if (end == std::string_view::npos)
            end = path.size();
        segments.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return segments;
}

// Why a path holds no primary key, as precisely as the path shows it.
void failWithoutKey(const std::vector<std::string_view>& segments, TGs1Data& data) {
    // Tested first because a trailing slash shifts the pairs by one: in "01/09506000134352/" the
    // GTIN stands where an AI is expected, and the later messages would mislead.
    if (segments.size() > 1 && segments.back().empty())
        return fail(data, "Digital Link: the path ends with a slash");
    const std::string_view last = segments.back();
    // A compressed URI's path ends in one segment of base64url characters;
    // digits alone are a value, such as a GTIN after a word for it.
    if (looksCompressed(last) && !isAiSegment(last) && !allDigits(last))
        return fail(data, "Digital Link: compressed URIs are not supported");
    // A word in the key's place before digits: "/gtin/04006381333931".
    if (segments.size() > 1 && allDigits(last) && !isAiSegment(segments[segments.size() - 2]) &&
        !segments[segments.size() - 2].empty())
        return fail(data, "Digital Link: \"" + std::string(segments[segments.size() - 2]) +
                              "\" in the path is not a GS1 key such as /01/");
    fail(data, "Digital Link: the path holds no primary key such as /01/ and a GTIN");
}

bool parseLinkPath(std::string_view path, TGs1Data& data) {
    const auto segments = pathSegments(path);
    const int key = primaryKeyIndex(segments);
    if (key < 0)
        return failWithoutKey(segments, data), false;
    std::string value;
    // Every AI from the key onward has a rule, since primaryKeyIndex walked over all of them to
    // reach the key. The pairs also end exactly at the last segment.
    for (auto i = static_cast<std::size_t>(key); i + 1 < segments.size(); i += 2) {
        // Decoding comes after the split at slashes, so a "%2F" becomes part of the value and not
        // a separator.
        if (!percentDecoded(segments[i + 1], value))
            return fail(data, aiName(segments[i]) + ": wrong percent-encoding in the URI"), false;
        // A GTIN-8, -12 or -13 as the key stands for its 14-digit form.
        const auto length = value.size();
        // "4006381333931" has 13 digits and gets one zero, an 8-digit key gets six. correctGtin
        // acts only on 14 digits, so the padding must happen before the checks. Other lengths are
        // left as written for checkValue to judge.
        if (i == static_cast<std::size_t>(key) && segments[i] == "01" && allDigits(value) &&
            (length == 8 || length == 12 || length == 13))
            value.insert(0, 14 - length, '0');
        data.Elements.push_back({std::string(segments[i]), value});
    }
    return true;
}

bool parseLinkQuery(std::string_view query, TGs1Data& data) {
    std::size_t start = 0;
    std::string value;
    while (start < query.size()) {
        auto end = query.find('&', start);
        if (end == std::string_view::npos)
            end = query.size();
        const auto pair = query.substr(start, end - start);
        // Moved on before the key is looked at, so that skipping an attribute with continue still
        // advances the loop.
        start = end + 1;
        const auto equals = pair.find('=');
        const auto key = pair.substr(0, equals);
        if (!allDigits(key))
            continue; // other attributes (linkType, context, ...) are not GS1 data
        // The order matters: without "=" the second test would compute its offset from npos. "17="
        // passes with an empty value, which is left to checkValue.
        if (equals == std::string_view::npos || !percentDecoded(pair.substr(equals + 1), value))
            return fail(data, aiName(key) + ": wrong percent-encoding or no value in the URI"),
                   false;
        data.Elements.push_back({std::string(key), value});
    }
    return true;
}

// Checks that the path's AIs after the key are qualifiers of it in one of
// its orders, and that the query holds only data attributes.
void checkLinkStructure(const TGs1Data& data, std::size_t pathElements, TGs1Data& result) {
    // Needs the key as the first element and a rule for it; parseLinkPath guarantees both when it
    // succeeds. data and result may be the same object, because fail touches only Verdict and
    // Message.
    const auto* key = findRule(data.Elements.front().Ai);
    std::vector<std::string> qualifiers;
    for (std::size_t i = 1; i < pathElements; ++i)
        qualifiers.push_back(data.Elements[i].Ai);
    // In order: the qualifiers are a subsequence of one of the key's sequences.
    bool ordered = qualifiers.empty();
    for (const auto& sequence : key->QualifierSequences) {
        // One pass per sequence, with matched moving on only when the next wanted qualifier turns
        // up. Against 22, 10, 21 the path 10, 21 reaches 2 of 2 and passes, while 21, 10 stops at
        // 1 of 2 and doesn't.
        std::size_t matched = 0;
        for (const auto& ai : sequence)
            if (matched < qualifiers.size() && qualifiers[matched] == ai)
                ++matched;
        ordered = ordered || matched == qualifiers.size();
    }
    if (!ordered)
        fail(result, "Digital Link: the qualifiers after " + aiName(data.Elements.front().Ai) +
                         " are not in the order " + aiName(data.Elements.front().Ai) + " allows");
    for (std::size_t i = pathElements; i < data.Elements.size(); ++i) {
        const auto& ai = data.Elements[i].Ai;
        // An AI without a rule is let through here; checkElements reports it as unknown.
        const auto* rule = findRule(ai);
        if (rule && !rule->DataAttribute)
            fail(result, aiName(ai) + ": not allowed as a Digital Link attribute in the query");
        const bool qualifier = std::any_of(
            key->QualifierSequences.begin(), key->QualifierSequences.end(),
            [&](const auto& sequence) {
                return std::find(sequence.begin(), sequence.end(), ai) != sequence.end();
            });
        // A qualifier that stands in the path as well is not refused here. checkRepeats then drops
        // the second one if the values agree, or fails if they differ.
        if (qualifier && std::find(qualifiers.begin(), qualifiers.end(), ai) == qualifiers.end())
            fail(result, aiName(ai) + ": a qualifier of " + aiName(data.Elements.front().Ai) +
                             " belongs in the path, not in the query");
    }
}

void parseDigitalLink(std::string_view text, TGs1Data& data) {
    data.DigitalLinkInput = true;
    const auto scheme = text.find("://");
    auto rest = text.substr(scheme + 3);
    // The fragment goes first, so that a "/" or "?" behind "#" is not read as path or query.
    // Without a "#" the whole rest is kept.
    rest = rest.substr(0, rest.find('#'));
    const auto slash = rest.find('/');
    if (slash == std::string_view::npos || slash == 0)
        return fail(data, "Digital Link: the URI has no host or no path");
    const auto question = rest.find('?');
    const auto path =
        rest.substr(slash + 1, question == std::string_view::npos ? std::string_view::npos
                                                                  : question - slash - 1);
    if (!parseLinkPath(path, data))
        return;
    // Taken before the query is read: elements below this index came from the path, those from it
    // onward from the query. checkLinkStructure has no other way to tell them apart.
    const std::size_t pathElements = data.Elements.size();
    if (question != std::string_view::npos && !parseLinkQuery(rest.substr(question + 1), data))
        return;
    checkLinkStructure(data, pathElements, data);
}

bool matchesAny(std::string_view ai, const std::vector<std::string>& patterns) {
    return std::any_of(patterns.begin(), patterns.end(),
                       [&](const std::string& pattern) { return matchesPattern(ai, pattern); });
}

// Compares through matchesPattern, so a rule may ask for a whole family of AIs such as "310n" and
// be met by any one of them.
bool present(const TGs1Data& data, std::string_view pattern) {
    return std::any_of(data.Elements.begin(), data.Elements.end(), [&](const TElement& element) {
        return matchesPattern(element.Ai, pattern);
    });
}

std::string alternativeText(const std::vector<std::string>& group) {
    std::string text;
    for (const auto& ai : group)
        text += (text.empty() ? "(" : " with (") + ai + ")";
    return text;
}

// Gives text such as "(01), (02) with (37) or (8006)": commas between alternatives, "or" before
// the last, "with" inside a group. localArgument searches for these joining words with the bracket
// after them, so a change of wording here must be made there too.
std::string requirementText(const TRequirement& requirement) {
    std::string text;
    const auto& alternatives = requirement.Alternatives;
    for (std::size_t i = 0; i < alternatives.size(); ++i) {
        if (i > 0)
            text += i + 1 == alternatives.size() ? " or " : ", ";
        text += alternativeText(alternatives[i]);
    }
    return text;
}

// Uses each rule without a null test, so it may run only after checkElements has found a rule for
// every element. An AI is not compared with itself, so a pattern in its exclusions that covers its
// own family doesn't refuse it.
void checkAssociations(TGs1Data& data) {
    for (const auto& element : data.Elements) {
        const auto* rule = findRule(element.Ai);
        for (const auto& other : data.Elements)
            if (other.Ai != element.Ai && matchesAny(other.Ai, rule->Exclusions))
                return fail(data, aiName(element.Ai) + " cannot appear with (" + other.Ai + ")");
        for (const auto& requirement : rule->Requirements) {
            // One group that is present in full is enough; half of one group and half of another
            // are not.
            const bool met = std::any_of(
                requirement.Alternatives.begin(), requirement.Alternatives.end(),
                [&](const std::vector<std::string>& group) {
                    return std::all_of(group.begin(), group.end(),
                                       [&](const std::string& ai) { return present(data, ai); });
                });
            if (!met)
                return fail(data, aiName(element.Ai) + " needs " + requirementText(requirement));
        }
    }
}

// Drops repeats of an AI with the same value; fails on one with another.
void checkRepeats(TGs1Data& data) {
    // The first occurrence keeps its place. On a conflict Elements is left as it was, repeats
    // included, because it is replaced only at the end.
    std::vector<TElement> unique;
    for (const auto& element : data.Elements) {
        const auto same = std::find_if(unique.begin(), unique.end(),
                                       [&](const TElement& seen) { return seen.Ai == element.Ai; });
        if (same == unique.end())
            unique.push_back(element);
        else if (same->Value != element.Value)
            return fail(data, aiName(element.Ai) + " appears twice with different values");
    }
    data.Elements = std::move(unique);
}

// Corrects the check digit of (01) when only it is wrong; true when it did.
bool correctGtin(TElement& element) {
    // Values of any other shape are left alone, so that checkValue names their real fault.
    // "09506000134351" becomes "09506000134352": the weighted sum of the first 13 digits is 78,
    // and 2 brings it to 80.
    if (element.Ai != "01" || element.Value.size() != 14 || !allDigits(element.Value))
        return false;
    const char expected = mod10Of(element.Value);
    if (element.Value.back() == expected)
        return false;
    element.Value.back() = expected;
    return true;
}

// Runs from single values to the whole set: known AI, correction and value test for each element,
// then repeats, then associations. Message must be empty on entry, since a message already there
// would be taken for a fault of checkRepeats.
void checkElements(TGs1Data& data) {
    if (data.Elements.empty())
        return fail(data, "no GS1 data");
    std::string correction;
    for (auto& element : data.Elements) {
        const auto* rule = findRule(element.Ai);
        if (!rule)
            return fail(data, aiName(element.Ai) + ": unknown AI");
        // Copied before correctGtin changes the element in place, because the message quotes the
        // old check digit.
        const std::string written = element.Value;
        if (correctGtin(element))
            correction = aiName(element.Ai) + ": check digit " + written.back() +
                         " is wrong, corrected to " + element.Value.back();
        // The corrected value is tested, not the written one. A correction stays in Elements even
        // when a later fault makes the whole data fail.
        const auto fault = checkValue(*rule, element.Value);
        if (!fault.empty())
            return fail(data, aiName(element.Ai) + ": " + fault);
    }
    // After the corrections, so a GTIN written once with a wrong check digit and once with the
    // right one counts as a plain repeat.
    checkRepeats(data);
    if (!data.Message.empty())
        return;
    checkAssociations(data);
    if (!data.Message.empty())
        return;
    // The correction is held back until now because a non-empty Message would have stopped the
    // checks above as a fault.
    data.Verdict = correction.empty() ? TGs1Verdict::Valid : TGs1Verdict::Corrected;
    data.Message = correction;
}

// An AI without a rule counts as variable in length, so in a symbol it gets a separator after it.
bool predefinedLength(const std::string& ai) {
    const auto* rule = findRule(ai);
    return rule && rule->Predefined;
}

// The elements in a symbol's order: predefined-length AIs first.
std::vector<TElement> symbolOrder(const TGs1Data& data) {
    // The partition is stable: (10), (17), (01) becomes (17), (01), (10), with the two of
    // predefined length still in the order they were given.
    std::vector<TElement> ordered = data.Elements;
    std::stable_partition(ordered.begin(), ordered.end(),
                          [](const TElement& element) { return predefinedLength(element.Ai); });
    return ordered;
}

} // namespace

TGs1Data parseGs1(std::string_view text) {
    TGs1Data data;
    text = trimmed(text);
    if (startsWithNoCase(text, "http://") || startsWithNoCase(text, "https://"))
        parseDigitalLink(text, data);
    else
        parseBracketed(text, data);
    // The readers' results need no test of their own, since a reader that fails leaves a message.
    // Running the checks after that would judge a partly read list.
    if (data.Message.empty())
        checkElements(data);
    return data;
}

// Works by cutting AI, value and separator off the front of text until nothing is left. Elements
// read before a fault stay in the result.
TGs1Data parseElementString(std::string_view text, char fnc1) {
    TGs1Data data;
    if (!text.empty() && text.front() == fnc1)
        text.remove_prefix(1);
    while (!text.empty()) {
        const auto ai = leadingAi(text);
        if (ai.empty()) {
            fail(data, "\"" + std::string(text.substr(0, 4)) + "\" does not begin with a known AI");
            return data;
        }
        text.remove_prefix(ai.size());
        const auto* rule = findRule(ai);
        // A value of predefined length is cut by count and needs no separator. Any other value
        // runs to the next fnc1, and with none left find gives npos.
        std::size_t length =
            rule->Predefined ? static_cast<std::size_t>(maxValueLength(*rule)) : text.find(fnc1);
        // Brings npos or a value cut short back to what is left; remove_prefix below must not go
        // past the end. A value that is too short is then judged by checkElements.
        length = std::min(length, text.size());
        data.Elements.push_back({ai, std::string(text.substr(0, length))});
        text.remove_prefix(length);
        // Skipped after values of both kinds, so a separator behind a value of predefined length
        // does no harm.
        if (!text.empty() && text.front() == fnc1)
            text.remove_prefix(1);
    }
    checkElements(data);
    return data;
}

// Looks only at the start of the line. A true result doesn't mean that parseGs1 will accept it.
bool looksLikeGs1(std::string_view line) {
    line = trimmed(line);
    return (!line.empty() && line.front() == '(') || startsWithNoCase(line, "http://") ||
           startsWithNoCase(line, "https://");
}

std::string bracketed(const TGs1Data& data) {
    std::string text;
    for (const auto& element : data.Elements)
        text += "(" + element.Ai + ")" + element.Value;
    return text;
}

std::string humanReadable(const TGs1Data& data) {
    std::string text;
    for (const auto& element : data.Elements)
        text += (text.empty() ? "(" : " (") + element.Ai + ") " + element.Value;
    return text;
}

std::string elementString(const TGs1Data& data, char fnc1) {
    std::string text;
    const auto ordered = symbolOrder(data);
    for (std::size_t i = 0; i < ordered.size(); ++i) {
        text += ordered[i].Ai + ordered[i].Value;
        // A reader finds the end of a variable value only by this separator, so batch and serial
        // give "10ABC123", fnc1, "21XYZ". The last value ends with the text.
        if (i + 1 < ordered.size() && !predefinedLength(ordered[i].Ai))
            text += fnc1;
    }
    return text;
}

std::string bracketedForSymbol(const TGs1Data& data) {
    // Only Elements is filled in; bracketed reads nothing else.
    TGs1Data ordered;
    ordered.Elements = symbolOrder(data);
    return bracketed(ordered);
}

std::string gtin14(const TGs1Data& data) {
    for (const auto& element : data.Elements)
        if (element.Ai == "01")
            return element.Value;
    return {};
}

std::string digitalLink(const TGs1Data& data, std::string_view domain) {
    while (!domain.empty() && domain.back() == '/')
        domain.remove_suffix(1);
    // The first primary key in element order becomes the key, and any other one ends up in the
    // query. Without a key there is no URI to build, hence the empty result.
    const auto key =
        std::find_if(data.Elements.begin(), data.Elements.end(), [](const TElement& e) {
            const auto* rule = findRule(e.Ai);
            return rule && rule->PrimaryKey;
        });
    if (key == data.Elements.end())
        return {};
    const auto* keyRule = findRule(key->Ai);
    std::vector<std::string> path;
    std::size_t best = 0;
    for (const auto& sequence : keyRule->QualifierSequences) {
        std::vector<std::string> found;
        for (const auto& qualifier : sequence)
            if (present(data, qualifier))
                found.push_back(qualifier);
        // The sequence that covers most of the AIs at hand wins, and on a tie the earlier one.
        // Qualifiers outside the chosen sequence are written as query attributes.
        if (found.size() > best) {
            best = found.size();
            path = found;
        }
    }
    std::string uri = std::string(domain) + "/" + key->Ai + "/" + percentEncoded(key->Value);
    // The outer loop follows the sequence, not the data, so batch and serial come out in the order
    // checkLinkStructure accepts however they were entered.
    for (const auto& qualifier : path)
        for (const auto& element : data.Elements)
            if (element.Ai == qualifier)
                uri += "/" + element.Ai + "/" + percentEncoded(element.Value);
    char separator = '?';
    for (const auto& element : data.Elements) {
        // The key is recognised by its address and the qualifiers by their AI, so that nothing
        // already in the path is repeated in the query.
        if (&element == &*key || std::find(path.begin(), path.end(), element.Ai) != path.end())
            continue;
        uri += separator + element.Ai + "=" + percentEncoded(element.Value);
        separator = '&';
    }
    return uri;
}

} // namespace gs1
