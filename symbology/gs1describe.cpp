// GS1 data described for people: each AI's title in the language of the
// message table, its value made readable (dates with the month's name,
// weights and amounts with their decimal point).
#include "symbology/gs1.h"
#include "symbology/gs1rules.h"
#include "symbology/gs1text.h"

#include <array>
#include <regex>
#include <string>

namespace gs1 {
namespace {

// The AIs whose titles the language files carry, in entry order from
// msg::kGs1TitleFirst; "n" stands for any digit, the first match counts.
constexpr std::array<const char*, msg::kGs1TitleCount> kGs1TitleAis = {
    "00",  "01",  "02",  "10",  "11",   "12",   "13",   "15",   "16", "17",   "20",
    "21",  "22",  "235", "240", "30",   "310n", "320n", "330n", "37", "392n", "393n",
    "400", "410", "414", "422", "7003", "7006", "8008", "8200", "90", "9n"};

// The unit of the measures that have one here.
const char* unitOf(std::string_view ai) {
    // The unit carries its own leading blank because it is appended straight to the number; a
    // measure without a unit gets an empty string and so no trailing blank.
    if (matchesPattern(ai, "310n") || matchesPattern(ai, "330n"))
        return " kg";
    if (matchesPattern(ai, "320n"))
        return " lb";
    return "";
}

// An empty entry means that the language has no text for it, and the English fallback is used. The
// index is not checked, so it must lie inside strings.
std::string entry(const TLangStrings& strings, int index, std::string_view fallback) {
    const auto& text = strings[static_cast<std::size_t>(index)];
    return text.empty() ? std::string(fallback) : text;
}

// The search goes on behind the inserted value, so a value that contains the key is not replaced
// again and the loop ends. The key must not be empty, as it would match everywhere.
void replaceAll(std::string& text, std::string_view key, std::string_view value) {
    for (auto at = text.find(key); at != std::string::npos; at = text.find(key, at + value.size()))
        text.replace(at, key.size(), value);
}

// "261231" or "20261231" as "31 December 2026"; day 00 as "December 2026".
std::string readableDate(std::string_view digits, const TLangStrings& strings) {
    const bool fourDigitYear = digits.size() == 8;
    const std::string year =
        fourDigitYear ? std::string(digits.substr(0, 4)) : "20" + std::string(digits.substr(0, 2));
    // Month and day are the last four digits in both forms, so counting from the end serves six
    // and eight digits alike: "261231" gives 2 and "20261231" gives 4.
    const auto at = digits.size() - 4;
    // The month must be 1 to 12, because it indexes kMonths and the language entries below.
    // describe ensures this by passing on only values that checkValue accepts.
    const int month = std::stoi(std::string(digits.substr(at, 2)));
    const int day = std::stoi(std::string(digits.substr(at + 2, 2)));
    static constexpr std::array<const char*, 12> kMonths = {
        "January", "February", "March",     "April",   "May",      "June",
        "July",    "August",   "September", "October", "November", "December"};
    // A pattern from the language file decides the order of the parts, so a language may put the
    // year or the month first. Day 00 takes the pattern without a day, and the {day} replacement
    // then finds nothing.
    std::string text = day == 0 ? entry(strings, msg::kGs1MonthYearPattern, "{month} {year}")
                                : entry(strings, msg::kGs1DatePattern, "{day} {month} {year}");
    replaceAll(text, "{day}", std::to_string(day));
    replaceAll(text, "{month}",
               entry(strings, msg::kGs1MonthFirst + month - 1,
                     kMonths[static_cast<std::size_t>(month - 1)]));
    replaceAll(text, "{year}", year);
    return text;
}

// "1230" as "12:30", "123045" as "12:30:45".
std::string readableTime(std::string_view digits) {
    std::string text;
    // Takes two digits at a time, with a colon before each pair but the first. Hours alone, such
    // as "12", stay without a colon.
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
        text += (i ? ":" : "") + std::string(digits.substr(i, 2));
    return text;
}

// "001250" with 3 decimals as "1.250".
std::string withDecimals(std::string_view digits, int decimals, const TLangStrings& strings) {
    // Splits before the last decimals digits and strips the zeros in front, keeping one if nothing
    // else is left: "000250" with 3 decimals is "000" and "250", which gives "0.250".
    std::string whole(digits.substr(0, digits.size() - static_cast<std::size_t>(decimals)));
    const auto first = whole.find_first_not_of('0');
    whole = first == std::string::npos ? "0" : whole.substr(first);
    if (decimals == 0)
        return whole;
    return whole + entry(strings, msg::kGs1DecimalSeparator, ".") +
           std::string(digits.substr(digits.size() - static_cast<std::size_t>(decimals)));
}

bool isDateTest(const std::string& test) {
    return test == "yymmdd" || test == "yymmd0" || test == "yyyymmdd" || test == "yyyymmd0";
}

// The value of a valid element, readable.
std::string readableValue(const TAiRule& rule, const TElement& element,
                          const TLangStrings& strings) {
    const auto& ai = element.Ai;
    const auto& value = element.Value;
    const auto& first = rule.Components.front();
    // The first component alone decides whether the value is read as a date. This comes before the
    // tests on the AI's digits, so a date AI of four digits is not taken for a measure.
    if (first.Type == 'N' && !first.Tests.empty() && isDateTest(first.Tests.front())) {
        const auto dateLength = static_cast<std::size_t>(first.MaxLength);
        std::string text = readableDate(std::string_view(value).substr(0, dateLength), strings);
        // "2612311230" with a date of six digits leaves "1230", and the result is "31 December
        // 2026, 12:30".
        if (value.size() > dateLength) {
            std::string withTime = entry(strings, msg::kGs1DateTimePattern, "{date}, {time}");
            replaceAll(withTime, "{date}", text);
            replaceAll(withTime, "{time}",
                       readableTime(std::string_view(value).substr(dateLength)));
            text = withTime;
        }
        return text;
    }
    // In the measures and amounts below, the fourth digit of the AI is the number of decimals:
    // 3103 with "001250" reads "1.250 kg". Other AIs of four digits get a number here too, but it
    // isn't used.
    const int decimals = ai.size() == 4 ? ai[3] - '0' : 0;
    if (ai.size() == 4 && (ai[0] == '3' && ai[1] >= '1' && ai[1] <= '6'))
        return withDecimals(value, decimals, strings) + unitOf(ai);
    if (matchesPattern(ai, "392n") || matchesPattern(ai, "390n"))
        return withDecimals(value, decimals, strings);
    // The first three digits are the currency code and must come off before the decimals are
    // placed: 3932 with "978001250" reads "12.50 (978)".
    if (matchesPattern(ai, "393n") || matchesPattern(ai, "391n"))
        return withDecimals(value.substr(3), decimals, strings) + " (" + value.substr(0, 3) + ")";
    return value;
}

std::string titleOf(const TAiRule* rule, std::string_view ai, const TLangStrings& strings) {
    // The position in kGs1TitleAis is also the offset of the language entry, so both lists must
    // change together. "90" has to stay before "9n", which would match it as well.
    for (std::size_t i = 0; i < kGs1TitleAis.size(); ++i)
        if (matchesPattern(ai, kGs1TitleAis[i])) {
            // The first match settles it even when its entry is empty; the search then stops and
            // the rule's own title is used, not the title of a wider pattern.
            const auto& title = strings[static_cast<std::size_t>(msg::kGs1TitleFirst) + i];
            if (!title.empty())
                return title;
            break;
        }
    return rule ? rule->Title : "AI (" + std::string(ai) + ")";
}

// The checks' messages as written in Message, %1, %2, ... standing for
// their AIs and values; in the order of the entries from
// msg::kGs1MessageFirst.
constexpr std::array<const char*, msg::kGs1MessageCount> kGs1Messages = {
    "AI (%1): month %2 does not exist",
    "AI (%1): day %2 does not exist in month %3 of %4",
    "AI (%1): day 00 is not allowed in this date",
    "AI (%1): check digit %2 is wrong, it should be %3",
    "AI (%1): check digit %2 is wrong, corrected to %3",
    "AI (%1): the value has %2 characters, it takes %3",
    "AI (%1): %2 is not a digit",
    "AI (%1): %2 is not allowed (character set %3)",
    "AI (%1) needs %2",
    "AI (%1) cannot appear with (%2)",
    "AI (%1) appears twice with different values",
    "AI (%1): unknown AI",
    "AI (%1): a qualifier of AI (%2) belongs in the path, not in the query",
    "AI (%1): not allowed as a Digital Link attribute in the query",
    "Digital Link: the qualifiers after AI (%1) are not in the order AI (%1) allows",
    "Digital Link: compressed URIs are not supported",
    "Digital Link: the path holds no primary key such as /01/ and a GTIN",
    "AI (%1): wrong percent-encoding in the URI",
    "AI (%1): \"%2\" is not a country code (ISO 3166)",
    "AI (%1): \"%2\" is not a currency code (ISO 4217)",
    "no GS1 data",
    "Digital Link: the URI has no host or no path",
    "AI (%1): check character pair %2 is wrong, it should be %3",
};

// Messages of the Digital Link path with entries of their own.
constexpr std::array<std::pair<const char*, int>, 2> kGs1LinkMessages = {{
    {"Digital Link: the path ends with a slash", msg::kGs1LinkTrailingSlash},
    {"Digital Link: \"%1\" in the path is not a GS1 key such as /01/", msg::kGs1LinkNotAKey},
}};

// The pattern as a regular expression: %N a group, a repeated %N the same
// text again.
std::regex messageExpression(std::string_view pattern) {
    // "AI (%1): %2 is not a digit" becomes "AI \((.+?)\): (.+?) is not a digit". Groups are
    // numbered by where they first appear, so a pattern must introduce %1, %2 and %3 in that
    // order, or localMessage would put the arguments in the wrong places.
    std::string expression;
    std::array<bool, 10> seen{};
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '%' && i + 1 < pattern.size()) {
            // The character after "%" must be a digit, as it indexes seen. A number met before
            // becomes a back-reference, so both places must hold the same text.
            const auto n = static_cast<std::size_t>(pattern[++i] - '0');
            expression += seen[n] ? "\\" + std::to_string(n) : "(.+?)";
            seen[n] = true;
        } else if (std::string_view("\\^$.|?*+()[]{}").find(c) != std::string_view::npos) {
            expression += '\\';
            expression += c;
        } else {
            expression += c;
        }
    }
    return std::regex(expression);
}

// An argument in the message's language: the words joining AIs in a
// requirement, and those of a range of lengths ("1 to 20").
std::string localArgument(std::string argument, const TLangStrings& strings) {
    // The joining words are first swapped for single control characters and only then for the
    // translations. Otherwise a translation put in for one word could be searched again for the
    // other. The bracket in the search keeps the same words elsewhere in an argument untouched.
    replaceAll(argument, " with (", "\x01(");
    replaceAll(argument, " or (", "\x02(");
    replaceAll(argument, "\x01", entry(strings, msg::kGs1JoinWith, " with "));
    replaceAll(argument, "\x02", entry(strings, msg::kGs1JoinOr, " or "));
    // Anchored at both ends, so only an argument that is nothing but a range is translated, such
    // as "1 to 20".
    static const std::regex kRange("^([0-9]+) to ([0-9]+)$");
    return std::regex_replace(argument, kRange,
                              "$1" + entry(strings, msg::kGs1JoinTo, " to ") + "$2");
}

} // namespace

// Works backwards from the finished English text: finds the pattern that matches the whole
// message, takes its arguments out and puts them into the translated pattern. A check whose
// wording changes without its pattern in the tables above is shown in English.
std::string localMessage(const TGs1Data& data, const TLangStrings& strings) {
    // Each message's expression and its entry.
    static const std::vector<std::pair<std::regex, int>> kExpressions = [] {
        std::vector<std::pair<std::regex, int>> expressions;
        for (std::size_t i = 0; i < kGs1Messages.size(); ++i)
            expressions.emplace_back(messageExpression(kGs1Messages[i]),
                                     msg::kGs1MessageFirst + static_cast<int>(i));
        for (const auto& [pattern, entry] : kGs1LinkMessages)
            expressions.emplace_back(messageExpression(pattern), entry);
        return expressions;
    }();
    std::smatch match;
    for (const auto& [expression, entry] : kExpressions) {
        const auto& local = strings[static_cast<std::size_t>(entry)];
        // A pattern without a translation is passed over, and the search goes on to the later
        // ones. If none fits, the message is returned as written.
        if (local.empty() || !std::regex_match(data.Message, match, expression))
            continue;
        std::string text = local;
        // Group 0 is the whole message, so the count ends at 1. A message without arguments has
        // only that group; n then starts at 0 and the loop doesn't run.
        for (std::size_t n = match.size() - 1; n >= 1; --n)
            replaceAll(text, "%" + std::to_string(n), localArgument(match[n].str(), strings));
        return text;
    }
    return data.Message;
}

std::vector<std::pair<std::string, std::string>> describe(const TGs1Data& data,
                                                          const TLangStrings& strings) {
    std::vector<std::pair<std::string, std::string>> lines;
    const bool checked = data.Verdict != TGs1Verdict::Failed;
    for (const auto& element : data.Elements) {
        const auto* rule = findRule(element.Ai);
        // The value is checked again because readableValue converts digits and indexes by month,
        // which needs a valid value. Failed data, an unknown AI or a bad value is shown as
        // written, still with its title.
        const bool readable = checked && rule && checkValue(*rule, element.Value).empty();
        lines.emplace_back(titleOf(rule, element.Ai, strings),
                           readable ? readableValue(*rule, element, strings) : element.Value);
    }
    return lines;
}

} // namespace gs1
