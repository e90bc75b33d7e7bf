// Reading text from files and input: UTF-8 when valid, else Windows-1252,
// with glibc's iconv as the independent table of the code page.
#include "symbology/text.h"

#include <gtest/gtest.h>

#include <string>

#if __has_include(<iconv.h>)
#include <iconv.h>
#define ZIN_HAVE_ICONV 1
#endif

namespace {

#ifdef ZIN_HAVE_ICONV
// One Windows-1252 byte as UTF-8 by iconv; empty where iconv knows no
// character for it.
std::string iconvWindows1252(unsigned char byte) {
    iconv_t cd = iconv_open("UTF-8", "WINDOWS-1252");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return {};
    char in[1] = {static_cast<char>(byte)};
    char out[8];
    char* inPtr = in;
    char* outPtr = out;
    std::size_t inLeft = 1, outLeft = sizeof out;
    const std::size_t done = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (done == static_cast<std::size_t>(-1))
        return {};
    return std::string(out, static_cast<std::size_t>(outPtr - out));
}

#endif

TEST(Text, Windows1252MatchesIconv) {
#ifndef ZIN_HAVE_ICONV
    GTEST_SKIP() << "no iconv on this system to compare with";
#else
    iconv_t probe = iconv_open("UTF-8", "WINDOWS-1252");
    if (probe == reinterpret_cast<iconv_t>(-1))
        GTEST_SKIP() << "iconv has no WINDOWS-1252 table here";
    iconv_close(probe);
    int compared = 0;
    for (int b = 0; b < 256; ++b) {
        const auto byte = static_cast<unsigned char>(b);
        const std::string theirs = iconvWindows1252(byte);
        if (!theirs.empty()) {
            EXPECT_EQ(windows1252ToUtf8(std::string(1, static_cast<char>(byte))), theirs)
                << "byte " << b;
            ++compared;
        }
    }
    // Only the five unassigned bytes may lack an answer from iconv.
    EXPECT_GE(compared, 251);
#endif
}

TEST(Text, EveryWindows1252ByteIsOneCharacterAndSurvivesTheWayBack) {
    std::string all;
    for (int b = 0; b < 256; ++b) {
        const char byte = static_cast<char>(b);
        all.push_back(byte);
        const std::string utf8 = windows1252ToUtf8(std::string(1, byte));
        EXPECT_TRUE(isUtf8(utf8)) << b;
        EXPECT_EQ(characterCount(utf8), 1u) << b;
    }
    EXPECT_EQ(utf8ToWindows1252(windows1252ToUtf8(all)), all);
    // The unassigned bytes stand for the control characters of their number.
    EXPECT_EQ(windows1252ToUtf8("\x81\x9D"), "\xC2\x81\xC2\x9D");
}

TEST(Text, EachFieldIsUtf8WhenValidElseWindows1252) {
    struct Case {
        const char* label;
        std::string bytes;
        bool utf8;
        std::size_t characters;
        std::string asUtf8;
    };
    const Case cases[] = {
        {"empty", "", true, 0, ""},
        {"ASCII", "5449000000996", true, 13, "5449000000996"},
        {"UTF-8 letters", "\xC3\x84\xC3\x84\xC3\x84\xC3\x84", true, 4, "ÄÄÄÄ"},
        {"UTF-8 euro and CJK", "5 \xE2\x82\xAC \xE6\x97\xA5", true, 5, "5 € 日"},
        {"four-byte sequence", "\xF0\x9F\x98\x80", true, 1, "😀"},
        {"Windows-1252 letters", "\xC4\xC4\xC4\xC4", false, 4, "ÄÄÄÄ"},
        {"Windows-1252 punctuation", "\x84Gut\x93 \x96 \x85 \x80 \x9C \x99 \x92", false, 17,
         "„Gut“ – … € œ ™ ’"},
        {"overlong slash", "\xC0\xAF", false, 2, "À¯"},
        {"surrogate", "\xED\xA0\x80", false, 3, "í\u00A0€"},
        {"above U+10FFFF", "\xF4\x90\x80\x80", false, 4, "ô\xC2\x90€€"},
        {"cut sequence", "C\xC3", false, 2, "CÃ"},
        {"stray continuation", "\xA9 2007", false, 6, "© 2007"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(isUtf8(c.bytes), c.utf8);
        EXPECT_EQ(characterCount(c.bytes), c.characters);
        EXPECT_EQ(textToUtf8(c.bytes), c.asUtf8);
    }
}

TEST(Text, OnlyCharactersOfTheCodePageGoIntoWindows1252) {
    EXPECT_EQ(utf8ToWindows1252("Caf\xC3\xA9 \xE2\x80\x93 Kr\xC3\xA4mer\xE2\x80\x99s \xE2\x82\xAC"),
              "Caf\xE9 \x96 Kr\xE4mer\x92s \x80");
    EXPECT_EQ(utf8ToWindows1252("plain"), "plain");
    EXPECT_FALSE(utf8ToWindows1252("\xE6\x97\xA5\xE6\x9C\xAC").has_value()); // 日本
    EXPECT_FALSE(utf8ToWindows1252("\xCE\xA9").has_value());                 // Ω
    // U+0080 is no character of the code page (0x80 is the euro sign).
    EXPECT_FALSE(utf8ToWindows1252("\xC2\x80").has_value());
    EXPECT_FALSE(utf8ToWindows1252("\xFF").has_value()); // not UTF-8 at all
}

} // namespace
