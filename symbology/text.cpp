/*
 * Recognises UTF-8 and converts text between it and Windows-1252. utf8SequenceLength holds the
 * rules for a well-formed sequence, and isUtf8 and utf8ToWindows1252 step through text with it;
 * decodeSequence relies on a length it has approved. Text that fails the check as a whole is read
 * as Windows-1252, one character for each byte. Runs of ASCII are skipped in bulk by asciiPrefix
 * before the slower checks.
 */
#include "symbology/text.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace {

// Code points of the bytes 80 to 9F; the rest of the code page is Latin-1.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98-9F
};
// The bytes the code page leaves unassigned stand for themselves.
static_assert(kHighControls[0x01] == 0x81 && kHighControls[0x0D] == 0x8D &&
              kHighControls[0x0F] == 0x8F && kHighControls[0x10] == 0x90 &&
              kHighControls[0x1D] == 0x9D);

// A code point below U+10000 (all that Windows-1252 holds) as UTF-8.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        // The upper 4 bits go into the lead byte and 6 into each of the other two: U+20AC becomes
        // E2 82 AC.
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

// The code point of a well-formed sequence of the given length.
char32_t decodeSequence(std::string_view bytes, std::size_t length) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    // Indexed by the length, 1 to 4, and removes the length marker from the lead byte. Entry 0
    // only fills the place, so a length of 0 must not get here.
    static constexpr std::array<unsigned char, 5> kLeadMask = {0, 0x7F, 0x1F, 0x0F, 0x07};
    char32_t c = byte(0) & kLeadMask[length];
    // For E2 82 AC the value grows from 2 to 0x82 and then to 0x20AC.
    for (std::size_t i = 1; i < length; ++i)
        c = c << 6 | (byte(i) & 0x3F);
    return c;
}

std::optional<char> windows1252Byte(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    // Finds the byte by its place in the table: U+20AC is entry 0 and gives 80. The code point
    // U+0080 is not in the table and so has no byte.
    for (std::size_t i = 0; i < kHighControls.size(); ++i)
        if (kHighControls[i] == c)
            return static_cast<char>(0x80 + i);
    return std::nullopt;
}

// Length of the leading run of ASCII bytes, by far the most common text of
// the data files and number lists, taken eight bytes at a time.
std::size_t asciiPrefix(std::string_view bytes) {
    constexpr std::uint64_t kHighBits = 0x8080808080808080u;
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t word;
        // Copying avoids an unaligned read. Byte order does not matter, since the mask only asks
        // whether any of the eight bytes has its top bit set.
        std::memcpy(&word, bytes.data() + i, sizeof word);
        if (word & kHighBits)
            break;
    }
    // Finds the exact end inside the word that stopped the loop, and covers the last bytes when
    // fewer than eight remain.
    while (i < bytes.size() && static_cast<unsigned char>(bytes[i]) < 0x80)
        ++i;
    return i;
}

} // namespace

// Returns 0 for empty input as well as for a malformed or cut-off sequence, so a caller that must
// tell them apart tests for empty first.
std::size_t utf8SequenceLength(std::string_view bytes) {
    if (bytes.empty())
        return 0;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(bytes[i]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return 1;
    std::size_t length;
    unsigned char low = 0x80, high = 0xBF; // bounds of the second byte
    // C0 and C1 are left out because they could only start overlong forms of ASCII; they fall
    // through to 0 like stray continuation bytes.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0; // no overlong forms
        else if (lead == 0xED)
            high = 0x9F; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        // A lower second byte would encode a code point below U+10000, which belongs in three
        // bytes.
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F; // nothing above U+10FFFF
    } else {
        return 0;
    }
    // The size is tested first, so that the bytes read here and in the loop below exist.
    if (bytes.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF)
            return 0;
    return length;
}

// Empty text counts as UTF-8. Each turn removes at least one whole sequence or returns, so the
// loop ends.
bool isUtf8(std::string_view bytes) {
    for (;;) {
        bytes.remove_prefix(asciiPrefix(bytes));
        if (bytes.empty())
            return true;
        const std::size_t length = utf8SequenceLength(bytes);
        if (length == 0)
            return false;
        bytes.remove_prefix(length);
    }
}

std::size_t characterCount(std::string_view text) {
    const std::size_t ascii = asciiPrefix(text);
    // Pure ASCII and text that is not UTF-8 both have one character for each byte.
    if (ascii == text.size() || !isUtf8(text.substr(ascii)))
        return text.size();
    std::size_t count = ascii;
    // Counts each byte that is not a continuation byte, which is one for each sequence: E2 82 AC
    // adds 1. This holds only because isUtf8 has passed the text.
    for (const char c : text.substr(ascii))
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++count;
    return count;
}

// UTF-8 wins where bytes could be read either way: C3 A9 stays one character and is not converted
// as two.
std::string textToUtf8(std::string_view text) {
    return isUtf8(text) ? std::string(text) : windows1252ToUtf8(text);
}

std::string windows1252ToUtf8(std::string_view bytes) {
    std::string out;
    // A first estimate only: a byte from 80 upwards becomes two or three bytes, and the string
    // grows if there are many of them.
    out.reserve(bytes.size() + bytes.size() / 2);
    for (const char b : bytes) {
        const auto byte = static_cast<unsigned char>(b);
        if (byte >= 0x80 && byte < 0xA0)
            appendUtf8(out, kHighControls[byte - 0x80]);
        else
            appendUtf8(out, byte);
    }
    return out;
}

// Gives nothing at all, not a partial text, if one sequence is malformed or has no byte in the
// code page. Output of windows1252ToUtf8 comes back byte for byte, the unassigned bytes included.
std::optional<std::string> utf8ToWindows1252(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    while (!utf8.empty()) {
        const std::size_t length = utf8SequenceLength(utf8);
        if (length == 0)
            return std::nullopt;
        const auto byte = windows1252Byte(decodeSequence(utf8, length));
        if (!byte)
            return std::nullopt;
        out.push_back(*byte);
        utf8.remove_prefix(length);
    }
    return out;
}
