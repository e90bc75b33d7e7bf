// Language files: the line format, the choice of file, help file and menu
// items, and the shipped files.
#include "data/langids.h"
#include "data/language.h"
#include "tests/data/datatest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

namespace {

using datatest::TempDir;
using datatest::writeFile;

TEST(Language, EntryLinesKeepTheirTextExactly) {
    TLangStrings table;
    parseLanguageText("1=  Type = kind  \r\n"
                      "2=a=b=c\r\n"
                      "3=\r\n"
                      "4=Number: %s\n" // bare LF
                      "5=last line without line end",
                      table);
    EXPECT_EQ(table[1], "  Type = kind  ");
    EXPECT_EQ(table[2], "a=b=c");
    EXPECT_EQ(table[3], "");
    EXPECT_EQ(table[4], "Number: %s");
    EXPECT_EQ(table[5], "last line without line end");
}

TEST(Language, UnusableLinesChangeNothing) {
    TLangStrings table;
    table[7] = "kept";
    table[0] = "kept";
    parseLanguageText("// comment\r\n"
                      "7=text with // inside\r\n"
                      "=starts with equals\r\n"
                      "x=not a number\r\n"
                      " 7=space before the index\r\n"
                      "-1=negative\r\n"
                      "1001=beyond the table\r\n"
                      "99999999999999999999=overflow\r\n"
                      "no equals sign\r\n"
                      "\r\n",
                      table);
    EXPECT_EQ(table[7], "kept");
    EXPECT_EQ(table[0], "kept");
    for (std::size_t i = 1; i < table.size(); ++i) {
        if (i != 7) {
            EXPECT_TRUE(table[i].empty()) << i;
        }
    }
}

// A file written on Windows holds Windows-1252 bytes; each text is read on
// its own, so one file may even mix the two.
TEST(Language, TextsAreReadAsUtf8ElseWindows1252EachOnItsOwn) {
    TLangStrings table;
    parseLanguageText("5=Pr\xE4"
                      "fix: \r\n"
                      "9=\x84\xDC"
                      "ber\x93 \x96 \x85 \x80 \x9C \x99 \x92\r\n"
                      "10=Aide \xC3\xA0 la fran\xC3\xA7"
                      "aise\r\n"
                      "11=Kein Typ \x97 \xFC"
                      "berpr\xFC"
                      "fen\r\n",
                      table);
    EXPECT_EQ(table[5], "Präfix: ");
    EXPECT_EQ(table[9], "„Über“ – … € œ ™ ’");
    EXPECT_EQ(table[10], "Aide à la française");
    EXPECT_EQ(table[11], "Kein Typ — überprüfen");
}

TEST(Language, LaterLinesWinAndTheLastIndexIsUsable) {
    TLangStrings table;
    parseLanguageText("9=&About...\r\n1000=last\r\n9=A&bout\r\n", table);
    EXPECT_EQ(table[9], "A&bout");
    EXPECT_EQ(table[1000], "last");
}

TEST(Language, StripAcceleratorRemovesTheFirstAmpersandOnly) {
    EXPECT_EQ(stripAccelerator("&Deutsch"), "Deutsch");
    EXPECT_EQ(stripAccelerator("A&b&c"), "Ab&c");
    EXPECT_EQ(stripAccelerator("English"), "English");
}

class LanguageDir : public ::testing::Test {
  protected:
    void SetUp() override {
        writeFile(dir.file("English.lng"), "2=Number\r\n");
        writeFile(dir.file("Deutsch.lng"), "2=Nummer\r\n");
    }
    TempDir dir;
};

TEST_F(LanguageDir, NamesAndFallback) {
    struct Case {
        const char* name;
        const char* resolved;
    };
    const Case cases[] = {
        {"Deutsch", "Deutsch"},      {"&Deutsch", "Deutsch"},
#ifdef _WIN32
        {"Klingon", "English"},      {"deutsch", "deutsch"}, // Windows file names ignore case
#else
        {"Klingon", "English"},      {"deutsch", "English"}, // case matters on this file system
#endif
        {"../Deutsch", "English"},   {"sub/Deutsch", "English"},
        {"sub\\Deutsch", "English"}, {"..", "English"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TLangStrings table;
        std::string resolved;
        EXPECT_TRUE(loadLanguage(dir.appDir(), c.name, table, &resolved));
        EXPECT_EQ(resolved, c.resolved);
        EXPECT_EQ(table[2], resolved == "English" ? "Number" : "Nummer");
    }
}

TEST_F(LanguageDir, AFileOutsideTheFolderIsNeverRead) {
    // A language file one folder up must not be reachable by name.
    TempDir outside;
    writeFile(outside.file("Evil.lng"), "2=evil\r\n");
    const std::string name = "../" + outside.path().filename().string() + "/Evil";
    TLangStrings table;
    std::string resolved;
    ASSERT_TRUE(loadLanguage(dir.appDir(), name, table, &resolved));
    EXPECT_EQ(resolved, "English");
    EXPECT_EQ(table[2], "Number");
}

TEST_F(LanguageDir, NoEnglishFileFails) {
    std::filesystem::remove(dir.file("English.lng"));
    TLangStrings table;
    EXPECT_FALSE(loadLanguage(dir.appDir(), "Klingon", table));
    EXPECT_TRUE(loadLanguage(dir.appDir(), "Deutsch", table));
    // A folder named like a language file cannot be read either.
    std::filesystem::create_directory(dir.file("English.lng"));
    EXPECT_FALSE(loadLanguage(dir.appDir(), "English", table));
}

TEST_F(LanguageDir, AnEntryThatTheNewFileLacksKeepsItsText) {
    TLangStrings table;
    writeFile(dir.file("Deutsch.lng"), "1=Typ\r\n");
    ASSERT_TRUE(loadLanguage(dir.appDir(), "English", table));
    ASSERT_TRUE(loadLanguage(dir.appDir(), "Deutsch", table));
    EXPECT_EQ(table[1], "Typ");
    EXPECT_EQ(table[2], "Number");
}

// A language file of entries 0 to 53 only, applied first and after German:
// entries 0 to 53 follow the file (one it lacks keeps the text it had);
// every entry the program added takes English.lng's text, never German's
// and never none; the refinements of entries 0 to 53 are empty, so the
// entries they refine speak.
TEST(LanguageFiles, AFileOfTheFirstEntriesGetsEnglishForTheRest) {
    TempDir dir;
    for (const char* name : {"English.lng", "Deutsch.lng"})
        std::filesystem::copy_file(std::string(ZIN_RUNTIME_DIR) + name, dir.file(name));
    std::string mine;
    for (int i = 0; i <= 53; ++i)
        if (i != 2)
            mine += std::to_string(i) + "=Mine " + std::to_string(i) + "\r\n";
    writeFile(dir.file("Mine.lng"), mine);
    TLangStrings english, german;
    ASSERT_TRUE(loadLanguage(dir.appDir(), "English", english));
    ASSERT_TRUE(loadLanguage(dir.appDir(), "Deutsch", german));
    const std::vector<int> refinements{msg::kTypeLine, msg::kLanguageCode, msg::kPrefixKindLabel,
                                       msg::kPrefixIssuerLabel};
    for (const bool afterGerman : {false, true}) {
        SCOPED_TRACE(afterGerman ? "after Deutsch" : "first");
        TLangStrings table;
        if (afterGerman)
            table = german;
        ASSERT_TRUE(loadLanguage(dir.appDir(), "Mine", table));
        EXPECT_EQ(table[1], "Mine 1");
        EXPECT_EQ(table[53], "Mine 53");
        EXPECT_EQ(table[2], afterGerman ? german[2] : "");
        for (std::size_t i = kFirstAddedEntry; i < table.size(); ++i) {
            const bool refinement =
                std::find(refinements.begin(), refinements.end(), int(i)) != refinements.end();
            EXPECT_EQ(table[i], refinement ? "" : english[i]) << i;
        }
        // The menu items and the link's hints that a file of these entries
        // once left blank.
        for (const int entry : {80, 100, 102, 520, 570, 650, 730, 413, 414, 415})
            EXPECT_FALSE(table[static_cast<std::size_t>(entry)].empty()) << entry;
        EXPECT_EQ(table[80], english[80]);
    }
    // A file that defines an added entry or a refinement has its own word.
    writeFile(dir.file("Mine.lng"), mine + "80=Mein Bild\r\n340=Sorte : \r\n");
    TLangStrings table = german;
    ASSERT_TRUE(loadLanguage(dir.appDir(), "Mine", table));
    EXPECT_EQ(table[80], "Mein Bild");
    EXPECT_EQ(table[msg::kTypeLine], "Sorte : ");
    EXPECT_EQ(table[msg::kLanguageCode], "");
}

TEST_F(LanguageDir, HelpFileFollowsTheResolvedName) {
    EXPECT_EQ(helpFilePath(dir.appDir(), "Deutsch"), "");
    writeFile(dir.file("English.chm"), "help");
    EXPECT_EQ(helpFilePath(dir.appDir(), "Deutsch"), dir.file("English.chm"));
    writeFile(dir.file("Deutsch.chm"), "Hilfe");
    EXPECT_EQ(helpFilePath(dir.appDir(), "Deutsch"), dir.file("Deutsch.chm"));
    EXPECT_EQ(helpFilePath(dir.appDir(), "English"), dir.file("English.chm"));
}

TEST_F(LanguageDir, HelpGuideOfTheLanguageElseEnglish) {
    const auto guide = [this](const char* language) {
        return dir.file("help/" + std::string(language) + "/index.html");
    };
    EXPECT_EQ(helpGuidePath(dir.appDir(), "Deutsch"), "");
    std::filesystem::create_directories(dir.file("help/English"));
    writeFile(guide("English"), "<html>");
    std::filesystem::create_directories(dir.file("help/Dansk"));
    writeFile(guide("Dansk"), "<html>");
    // A folder without its index page is no guide.
    std::filesystem::create_directories(dir.file("help/Deutsch"));
    const struct {
        const char* name;
        std::string expected;
    } cases[] = {
        {"Deutsch", guide("English")},       {"Dansk", guide("Dansk")},
        {"English", guide("English")},       {"", guide("English")},
        {"../help/Dansk", guide("English")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(helpGuidePath(dir.appDir(), c.name), c.expected) << c.name;
}

TEST(LanguageMenu, ItemsFollowTheNameRules) {
    TempDir dir;
    for (const char* name :
         {"English.lng", "pt.br.lng", ".Hidden.lng", "notes.txt", "English.lng.bak", "Upper.LNG"})
        writeFile(dir.file(name), "");
    std::filesystem::create_directory(dir.file("Folder.lng"));
    auto items = languageMenuItems(dir.appDir());
    std::sort(items.begin(), items.end());
    EXPECT_EQ(items, (std::vector<std::string>{"English", "Folder", "Upper", "pt"}));
}

// Files copied from Windows: the extension in any letter case, and (where
// file names are bytes) a name in Windows-1252 as a Windows archive unpacks it.
TEST(LanguageMenu, FilesNamedOnWindowsAreListedAndRead) {
    TempDir dir;
    writeFile(dir.file("English.lng"), "2=Number\r\n");
    writeFile(dir.file("Deutsch.LNG"), "2=Nummer\r\n");
    writeFile(dir.file("Nederlands.Lng"), "2=Nummer NL\r\n");
    struct Case {
        std::string name;
        std::string resolved;
        std::string text;
    };
    std::vector<Case> cases = {
        {"Deutsch", "Deutsch", "Nummer"},
        {"Nederlands", "Nederlands", "Nummer NL"},
    };
    std::vector<std::string> expected = {"Deutsch", "English", "Nederlands"};
#ifndef _WIN32
    const std::string latin1 = "Fran\xE7"
                               "ais";
    writeFile(dir.file(latin1 + ".lng"), "2=Num\xE9ro\r\n");
    expected.insert(expected.begin() + 2, "Français");
    cases.push_back({"Français", "Français", "Numéro"});
    cases.push_back({latin1, latin1, "Numéro"});       // the raw name finds its file too
    cases.push_back({"deutsch", "English", "Number"}); // only the extension ignores case
#endif
    auto items = languageMenuItems(dir.appDir());
    std::sort(items.begin(), items.end());
    EXPECT_EQ(items, expected);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TLangStrings table;
        std::string resolved;
        EXPECT_TRUE(loadLanguage(dir.appDir(), c.name, table, &resolved));
        EXPECT_EQ(resolved, c.resolved);
        EXPECT_EQ(table[2], c.text);
    }
    // The fallback is found by the same rule.
    std::filesystem::rename(dir.file("English.lng"), dir.file("English.LNG"));
    TLangStrings table;
    EXPECT_TRUE(loadLanguage(dir.appDir(), "Klingon", table));
    EXPECT_EQ(table[2], "Number");
}

TEST(LanguageMenu, AtMostTwentyItemsAndDotFilesDoNotCount) {
    TempDir dir;
    for (int i = 0; i < 25; ++i)
        writeFile(dir.file("Lang" + std::to_string(i) + ".lng"), "");
    auto items = languageMenuItems(dir.appDir());
    EXPECT_EQ(items.size(), 20u);
    for (const auto& item : items)
        EXPECT_TRUE(item.starts_with("Lang")) << item;

    TempDir few;
    for (int i = 0; i < 30; ++i)
        writeFile(few.file(".dot" + std::to_string(i) + ".lng"), "");
    writeFile(few.file("Only.lng"), "");
    EXPECT_EQ(languageMenuItems(few.appDir()), std::vector<std::string>{"Only"});
    EXPECT_TRUE(languageMenuItems(few.file("missing") + "/").empty());
}

TEST(LanguageMenu, TheCheckMarkNeedsAnExactName) {
    const std::vector<std::string> items{"English", "Deutsch", "pt"};
    EXPECT_EQ(checkedLanguageItem(items, "Deutsch"), 1);
    EXPECT_EQ(checkedLanguageItem(items, "deutsch"), -1);
    EXPECT_EQ(checkedLanguageItem(items, "&Deutsch"), -1);
}

// A format pattern: the first "%s" takes the text, "%%" is a percent sign
// (so "%%s" is the text "%s"), other "%" signs stay as they are.
TEST(Language, FormatPatternFillsTheFirstPlaceholderOnly) {
    struct Case {
        const char* pattern;
        const char* result;
    };
    const Case cases[] = {
        {"Number: %s", "Number: 5449000000996"},
        {"Number", "Number"},
        {"%s and %s", "5449000000996 and %s"},
        {"100% %d %s %", "100% %d 5449000000996 %"},
        {"%", "%"},
        {"", ""},
        {"%%s", "%s"},
        {"%%%s", "%5449000000996"},
        {"100%% of <%s>", "100% of <5449000000996>"},
        {"%s: 100%%%%", "5449000000996: 100%%"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(formatPattern(c.pattern, "5449000000996"), c.result) << c.pattern;
}

// The language files shipped beside the executables.
TEST(ShippedLanguages, EveryRoleHasATextInEveryLanguage) {
    std::vector<int> roles{0, 1, 2, 3, 4, 5, 6, 7};
    for (int i = 9; i <= 16; ++i)
        roles.push_back(i);
    for (int i = 28; i <= 53; ++i)
        roles.push_back(i);
    const std::vector<int> hints{28, 29, 30, 31, 32, 33, 35, 38, 39,
                                 40, 41, 45, 46, 47, 48, 50, 52, 53};

    const auto items = languageMenuItems(ZIN_RUNTIME_DIR);
    for (const std::string language : {"English", "Deutsch", "Français"}) {
        SCOPED_TRACE(language);
        EXPECT_NE(std::find(items.begin(), items.end(), language), items.end());
        TLangStrings table;
        std::string resolved;
        ASSERT_TRUE(loadLanguage(ZIN_RUNTIME_DIR, language, table, &resolved));
        EXPECT_EQ(resolved, language);
        for (const int i : roles)
            EXPECT_FALSE(table[static_cast<std::size_t>(i)].empty()) << i;
        for (const int i : hints)
            EXPECT_NE(table[static_cast<std::size_t>(i)].find('|'), std::string::npos) << i;
        const std::string& pattern = table[4];
        EXPECT_EQ(pattern.find("%s"), pattern.rfind("%s"));
        EXPECT_EQ(std::count(pattern.begin(), pattern.end(), '%'), 1);
        EXPECT_NE(formatPattern(pattern, "5449000000996").find("5449000000996"), std::string::npos);
        EXPECT_NE(table[36].find("|*.bmp"), std::string::npos);
        // Texts keep their line ends out.
        for (const auto& text : table)
            EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos);
    }
    TLangStrings english;
    ASSERT_TRUE(loadLanguage(ZIN_RUNTIME_DIR, "English", english));
    EXPECT_EQ(english[36], "Bitmaps (*.bmp)|*.bmp");
}

// The description's labels end alike in each language: French puts a space
// before the colon in every one of them, the type line included, and the
// type line names the type as the type selector's label does.
TEST(ShippedLanguages, TheTypeLineIsSpacedAsTheOtherLabels) {
    for (const std::string language : {"English", "Deutsch", "Français"}) {
        SCOPED_TRACE(language);
        TLangStrings table;
        ASSERT_TRUE(loadLanguage(ZIN_RUNTIME_DIR, language, table));
        const std::string& country = table[msg::kCountryLine];
        const std::string end = country.ends_with(" : ") ? " : " : ": ";
        ASSERT_TRUE(country.ends_with(end)) << country;
        for (const int label : {msg::kInfoLine, msg::kIsbnLabel, msg::kIssnLabel, msg::kIsmnLabel})
            EXPECT_TRUE(table[static_cast<std::size_t>(label)].ends_with(end)) << label;
        EXPECT_EQ(table[msg::kTypeLine], table[msg::kTypeLabel] + end);
    }
}

// The guide of each language agrees with the program: its page on the
// window names every item of the menu as the language file captions it,
// the contents page links every page, the help project compiles every page
// and lists it in its contents, and there are pages on scaled screens and
// on zintarra-check.
std::string ReadWhole(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string WithoutEntities(std::string text) {
    for (const auto& [entity, plain] : std::vector<std::pair<std::string, std::string>>{
             {"&#39;", "'"}, {"&nbsp;", " "}, {"&quot;", "\""}, {"&amp;", "&"}})
        for (std::size_t at = text.find(entity); at != std::string::npos;
             at = text.find(entity, at))
            text.replace(at, entity.size(), plain);
    return text;
}

TEST(ShippedGuides, EachGuideAgreesWithTheProgram) {
    const std::filesystem::path help = ZIN_HELP_SOURCE;
    for (const std::string language : {"English", "Deutsch", "Français"}) {
        SCOPED_TRACE(language);
        TLangStrings table;
        ASSERT_TRUE(loadLanguage(ZIN_RUNTIME_DIR, language, table));
        const std::filesystem::path guide = help / std::filesystem::u8path(language);
        const std::string tray = WithoutEntities(ReadWhole(guide / "tray.html"));
        for (const int item :
             {msg::kOpenPictureItem, msg::kUseTrayIconItem, msg::kPrinterSetupItem,
              msg::kExportForPrintItem, msg::kCopyPictureItem, msg::kAboutItem, msg::kHelpItem}) {
            const std::string caption = stripAccelerator(table[static_cast<std::size_t>(item)]);
            EXPECT_NE(tray.find("<td>" + caption + "</td>"), std::string::npos) << caption;
        }
        std::string project, contents;
        for (const auto& entry : std::filesystem::directory_iterator(guide)) {
            if (entry.path().extension() == ".hhp")
                project = ReadWhole(entry.path());
            if (entry.path().extension() == ".hhc")
                contents = ReadWhole(entry.path());
        }
        const std::string index = ReadWhole(guide / "index.html");
        std::vector<std::string> pages;
        for (const auto& entry : std::filesystem::directory_iterator(guide))
            if (entry.path().extension() == ".html")
                pages.push_back(entry.path().filename().string());
        for (const std::string& page : pages) {
            SCOPED_TRACE(page);
            if (page != "index.html")
                EXPECT_NE(index.find("href=\"" + page + "\""), std::string::npos);
            EXPECT_NE(project.find("\n" + page), std::string::npos);
            EXPECT_NE(contents.find("value=\"" + page + "\""), std::string::npos);
        }
        for (const std::string page : {"hidpi.html", "checker.html"})
            EXPECT_NE(std::find(pages.begin(), pages.end(), page), pages.end()) << page;
    }
}

} // namespace

namespace {

// Texts longer than the cap are cut at it, never inside a UTF-8 character,
// and a Windows-1252 text is cut again after it is turned into UTF-8; the
// texts around a huge one are read as usual.
TEST(Language, LongTextsAreCutAtTheCapOnACharacterStart) {
    const std::size_t cap = kMaxLanguageTextBytes;
    struct TCase {
        const char* label;
        std::string text;     // in the file
        std::string expected; // in the table
    };
    const std::string euro = "\xE2\x82\xAC"; // three bytes in UTF-8
    const TCase cases[] = {
        {"ten megabytes of ASCII", std::string(10 << 20, 'a'), std::string(cap, 'a')},
        {"exactly the cap", std::string(cap, 'b'), std::string(cap, 'b')},
        {"a UTF-8 character across the cap", std::string(cap - 1, 'c') + euro + "tail",
         std::string(cap - 1, 'c')},
        {"Windows-1252, two UTF-8 bytes a character", std::string(cap, '\xE9'),
         [&] {
             std::string e;
             for (std::size_t i = 0; i < cap / 2; ++i)
                 e += "\xC3\xA9";
             return e;
         }()},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.label);
        TLangStrings table;
        parseLanguageText("1=before\r\n2=" + c.text + "\r\n3=after\r\n", table);
        EXPECT_EQ(table[2].size(), c.expected.size());
        EXPECT_EQ(table[2], c.expected);
        EXPECT_EQ(table[1], "before");
        EXPECT_EQ(table[3], "after");
    }
}

} // namespace
