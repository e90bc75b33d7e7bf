/*
 * Turns a decoded text table into registration groups, and cuts 13-digit numbers into hyphenated
 * ISBN, ISSN and ISMN forms. Loading decodes the file, parses it line by line and drops unusable
 * lines singly, so one bad line costs no other. A lookup then goes from the number to its group,
 * from the group to a range, and from the range to the hyphen positions. The ISSN and ISMN forms
 * need no loaded table. Nothing here verifies the EAN-13 check digit; callers get forms for any 13
 * digits with a fitting prefix.
 */
#include "data/publications.h"

#include "data/compress.h"
#include "data/fileio.h"
#include "data/textfile.h"

#include <algorithm>
#include <array>

namespace {

// True for empty text, so callers test the length themselves where it matters.
bool allDigits(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool isEan13(std::string_view number) {
    return number.size() == 13 && allDigits(number);
}

// "LOW-HIGH,LOW-HIGH,...": pairs of equal digit count, LOW not above HIGH.
// An unusable pair is left out.
std::vector<TIsbnGroup::TRange> parseRanges(std::string_view text) {
    std::vector<TIsbnGroup::TRange> ranges;
    while (!text.empty()) {
        const auto comma = text.find(',');
        const std::string_view pair = text.substr(0, comma);
        // The pair is cut off before it is judged, so each continue below still moves on and the
        // loop ends.
        text.remove_prefix(comma == std::string_view::npos ? text.size() : comma + 1);
        const auto dash = pair.find('-');
        if (dash == std::string_view::npos)
            continue;
        const std::string_view low = pair.substr(0, dash);
        const std::string_view high = pair.substr(dash + 1);
        // With equal digit counts, text order is numeric order; "20-699" is dropped because the
        // lengths differ.
        if (low.empty() || low.size() != high.size() || !allDigits(low) || !allDigits(high) ||
            low > high)
            continue;
        ranges.push_back({std::string(low), std::string(high)});
    }
    return ranges;
}

void parseGroupLine(std::string_view line, TIsbnRanges& table) {
    const auto tab1 = line.find('\t');
    if (tab1 == std::string_view::npos)
        return;
    const auto tab2 = line.find('\t', tab1 + 1);
    if (tab2 == std::string_view::npos)
        return;
    const std::string_view key = line.substr(0, tab1);
    // Five characters is the shortest key, such as "978-0"; the size test also makes key[3] valid.
    if (key.size() < 5 || key[3] != '-')
        return;
    TIsbnGroup group;
    group.Prefix = key.substr(0, 3);
    group.Group = key.substr(4);
    // At most five group digits leave at least four of the nine body digits for registrant and
    // publication.
    if ((group.Prefix != "978" && group.Prefix != "979") || !allDigits(group.Group) ||
        group.Group.size() > 5)
        return;
    group.Agency = line.substr(tab1 + 1, tab2 - tab1 - 1);
    group.Ranges = parseRanges(line.substr(tab2 + 1));
    table.Groups.push_back(std::move(group));
}

// The first match in table order wins. The body is the nine digits between prefix and check digit.
const TIsbnGroup* findGroup(const TIsbnRanges& table, std::string_view ean13) {
    const std::string_view prefix = ean13.substr(0, 3);
    const std::string_view body = ean13.substr(3, 9);
    for (const TIsbnGroup& group : table.Groups)
        if (group.Prefix == prefix && body.starts_with(group.Group))
            return &group;
    return nullptr;
}

// Length of the registrant that the group's ranges give the digits after the
// group, or 0 when none fits or it would leave no publication digit.
size_t registrantLength(const TIsbnGroup& group, std::string_view rest) {
    for (const TIsbnGroup::TRange& range : group.Ranges) {
        const size_t length = range.Low.size();
        // An equal length would use up all the digits and leave none for the publication.
        if (length >= rest.size())
            continue;
        const std::string_view head = rest.substr(0, length);
        if (head >= range.Low && head <= range.High)
            return length;
    }
    return 0;
}

} // namespace

TIsbnRanges parseIsbnRanges(std::string_view text) {
    TIsbnRanges table;
    forEachLine(text, [&](std::string_view line) {
        if (!line.starts_with('#'))
            parseGroupLine(line, table);
    });
    return table;
}

// A refused FIFO or device leaves ranges as passed in; a failure after decoding leaves it empty.
TStatus loadIsbnRanges(const std::string& AppDir, TIsbnRanges& ranges) {
    const std::string path = AppDir + "isbnranges.par";
    // A FIFO or a device in the file's place is refused before it is opened.
    if (const std::string problem = regularFileProblem(path); problem == kNotARegularFile)
        return TStatus::failed(path, "the ISBN range table cannot be read: " + problem);
    std::string text;
    DecompressFile(path, {}, text);
    ranges = parseIsbnRanges(text);
    // The parsed result decides: text without a usable group fails, whatever the reason.
    if (ranges.Groups.empty())
        return TStatus::failed(path, "the ISBN range table cannot be read");
    return {};
}

char isbn10CheckDigit(std::string_view nineDigits) {
    int sum = 0;
    for (size_t i = 0; i < nineDigits.size() && i < 9; ++i)
        sum += (nineDigits[i] - '0') * static_cast<int>(10 - i);
    // The outer modulo turns 11 into 0 when the sum divides evenly. For 030640615 the sum is 130,
    // the remainder 9 and the digit 2.
    const int check = (11 - sum % 11) % 11;
    return check == 10 ? 'X' : static_cast<char>('0' + check);
}

// Fills the result in stages, so an early return keeps what is known: Isbn alone without a group,
// Agency too when no range fits.
TIsbnForms isbnForms(const TIsbnRanges& ranges, std::string_view ean13) {
    TIsbnForms forms;
    if (!isEan13(ean13) || !(ean13.starts_with("978") || ean13.starts_with("979")) ||
        ean13.starts_with("9790"))
        return forms;
    forms.Isbn = true;
    const TIsbnGroup* group = findGroup(ranges, ean13);
    if (!group)
        return forms;
    forms.Agency = group->Agency;
    // For 9780306406157 in group "0" this is "30640615"; a range 200-699 splits it into 306 and
    // 40615.
    const std::string_view rest = ean13.substr(3 + group->Group.size(), 9 - group->Group.size());
    const size_t length = registrantLength(*group, rest);
    if (length == 0)
        return forms;
    forms.Assigned = true;
    const std::string parts = group->Group + '-' + std::string(rest.substr(0, length)) + '-' +
                              std::string(rest.substr(length)) + '-';
    forms.Isbn13 = group->Prefix + '-' + parts + ean13[12];
    // ISBN-10 has no prefix, so only 978 numbers have one, with a check digit of its own.
    if (group->Prefix == "978")
        forms.Isbn10 = parts + isbn10CheckDigit(ean13.substr(3, 9));
    return forms;
}

// The variant is cleared first, so a rejected number leaves no old digits in it.
std::string issnOf(std::string_view ean13, std::string* variant) {
    if (variant)
        variant->clear();
    if (!isEan13(ean13) || !ean13.starts_with("977"))
        return {};
    const std::string_view digits = ean13.substr(3, 7);
    int sum = 0;
    // Weights run from 8 down to 2: 0317847 gives 120, remainder 10, check digit 1.
    for (size_t i = 0; i < digits.size(); ++i)
        sum += (digits[i] - '0') * static_cast<int>(8 - i);
    const int check = (11 - sum % 11) % 11;
    if (variant)
        variant->assign(ean13.substr(10, 2));
    return std::string(digits.substr(0, 4)) + '-' + std::string(digits.substr(4)) +
           (check == 10 ? 'X' : static_cast<char>('0' + check));
}

std::string ismnOf(std::string_view ean13) {
    if (!isEan13(ean13) || !ean13.starts_with("9790"))
        return {};
    // Publisher lengths of ISO 10957 by the first digits after 979-0.
    struct TPublisherRange {
        size_t Length;
        std::string_view Low;
        std::string_view High;
    };
    // The rows split the numbers by first digit (0, 1-3, 4-6, 7-8, 9), so no two can match the
    // same number.
    static constexpr std::array<TPublisherRange, 5> kPublishers = {{
        {3, "000", "099"},
        {4, "1000", "3999"},
        {5, "40000", "69999"},
        {6, "700000", "899999"},
        {7, "9000000", "9999999"},
    }};
    // Eight digits shared by publisher and title: "23067118" matches the four-digit row and
    // becomes 2306-7118.
    const std::string_view rest = ean13.substr(4, 8);
    for (const TPublisherRange& range : kPublishers) {
        const std::string_view head = rest.substr(0, range.Length);
        if (head >= range.Low && head <= range.High)
            return "M-" + std::string(head) + '-' + std::string(rest.substr(range.Length)) + '-' +
                   ean13[12];
    }
    return {};
}
