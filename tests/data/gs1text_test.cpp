// GS1 data described in the shipped languages: every GS1 entry has its
// text, and describe() writes titles, dates, weights and times with them.
#include "data/language.h"
#include "symbology/gs1.h"
#include "symbology/gs1text.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using TLines = std::vector<std::pair<std::string, std::string>>;

TLangStrings languageTable(const std::string& language) {
    TLangStrings table;
    EXPECT_TRUE(loadLanguage(ZIN_RUNTIME_DIR, language, table));
    return table;
}

TEST(Gs1Text, EveryEntryHasItsTextInEveryLanguage) {
    std::vector<int> entries;
    for (int i = 0; i < 12; ++i)
        entries.push_back(msg::kGs1MonthFirst + i);
    for (int i : {msg::kGs1DatePattern, msg::kGs1MonthYearPattern, msg::kGs1DecimalSeparator,
                  msg::kGs1DateTimePattern})
        entries.push_back(i);
    for (int i = 0; i < msg::kGs1TitleCount; ++i)
        entries.push_back(msg::kGs1TitleFirst + i);
    for (const std::string language : {"English", "Deutsch", "Français"}) {
        SCOPED_TRACE(language);
        const auto table = languageTable(language);
        for (int i : entries)
            EXPECT_FALSE(table[static_cast<std::size_t>(i)].empty()) << i;
        EXPECT_NE(table[msg::kGs1DatePattern].find("{day}"), std::string::npos);
        EXPECT_NE(table[msg::kGs1DateTimePattern].find("{time}"), std::string::npos);
    }
}

TEST(Gs1Text, DescribeWritesEachElementForPeople) {
    const auto data = gs1::parseGs1("(01)09506000134352(17)261231(15)270100(3103)001250(10)ABC123"
                                    "(7003)2612311430(422)276(99)X");
    ASSERT_EQ(data.Verdict, gs1::TGs1Verdict::Valid) << data.Message;
    const struct {
        const char* Language;
        TLines Lines;
    } cases[] = {
        {"English",
         {{"GTIN", "09506000134352"},
          {"Expiry date", "31 December 2026"},
          {"Best before", "January 2027"},
          {"Net weight", "1.250 kg"},
          {"Batch/lot", "ABC123"},
          {"Expiry date and time", "31 December 2026, 14:30"},
          {"Country of origin", "276"},
          {"Company's internal information", "X"}}},
        {"Deutsch",
         {{"GTIN", "09506000134352"},
          {"Verfallsdatum", "31. Dezember 2026"},
          {"Mindestens haltbar bis", "Januar 2027"},
          {"Nettogewicht", "1,250 kg"},
          {"Charge/Los", "ABC123"},
          {"Verfallsdatum und -uhrzeit", "31. Dezember 2026, 14:30 Uhr"},
          {"Ursprungsland", "276"},
          {"Unternehmensinterne Information", "X"}}},
        {"Français",
         {{"GTIN", "09506000134352"},
          {"Date limite d'utilisation", "31 décembre 2026"},
          {"À consommer de préférence avant", "janvier 2027"},
          {"Poids net", "1,250 kg"},
          {"Lot", "ABC123"},
          {"Date et heure limites d'utilisation", "31 décembre 2026 à 14:30"},
          {"Pays d'origine", "276"},
          {"Information interne de l'entreprise", "X"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Language);
        EXPECT_EQ(gs1::describe(data, languageTable(c.Language)), c.Lines);
    }
}

TEST(Gs1Text, WithoutTextsTheTableTitlesAndValuesAsWritten) {
    const TLangStrings empty{};
    const auto valid = gs1::parseGs1("(253)9506000134352ABC(8200)http://example.com");
    ASSERT_EQ(valid.Verdict, gs1::TGs1Verdict::Failed) << "(8200) needs (01)";
    EXPECT_EQ(gs1::describe(valid, empty),
              (TLines{{"GDTI", "9506000134352ABC"}, {"PRODUCT URL", "http://example.com"}}));
    const auto dated = gs1::parseGs1("(01)09506000134352(17)261231");
    EXPECT_EQ(gs1::describe(dated, empty),
              (TLines{{"GTIN", "09506000134352"}, {"USE BY or EXPIRY", "31 December 2026"}}));
}

} // namespace
