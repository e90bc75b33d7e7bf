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
    for (int i = 0; i < msg::kGs1MessageCount; ++i)
        entries.push_back(msg::kGs1MessageFirst + i);
    entries.push_back(msg::kGs1JoinOr);
    entries.push_back(msg::kGs1JoinWith);
    entries.push_back(msg::kGs1JoinTo);
    const auto english = languageTable("English");
    for (const std::string language : {"English", "Deutsch", "Français"}) {
        SCOPED_TRACE(language);
        const auto table = languageTable(language);
        for (int i : entries)
            EXPECT_FALSE(table[static_cast<std::size_t>(i)].empty()) << i;
        EXPECT_NE(table[msg::kGs1DatePattern].find("{day}"), std::string::npos);
        // Every message keeps the English one's placeholders.
        for (int i = msg::kGs1MessageFirst; i < msg::kGs1MessageFirst + msg::kGs1MessageCount; ++i)
            for (const char* placeholder : {"%1", "%2", "%3", "%4"})
                EXPECT_EQ(table[static_cast<std::size_t>(i)].find(placeholder) == std::string::npos,
                          english[static_cast<std::size_t>(i)].find(placeholder) ==
                              std::string::npos)
                    << i << " " << placeholder;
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

TEST(Gs1Text, MessagesInTheLanguageWithTheirAisAndValues) {
    const struct {
        const char* Input;
        const char* English;
        const char* Deutsch;
        const char* Francais;
    } cases[] = {
        {"(01)09506000134352(17)261331", "AI (17): month 13 does not exist",
         "AI (17): Monat 13 gibt es nicht", "AI (17) : le mois 13 n'existe pas"},
        {"(01)09506000134352(17)260230", "AI (17): day 30 does not exist in month 02 of 2026",
         "AI (17): Tag 30 gibt es im Monat 02 von 2026 nicht",
         "AI (17) : le jour 30 n'existe pas dans le mois 02 de 2026"},
        {"(7004)1", "AI (7004) needs (01) with (10)", "AI (7004) braucht (01) mit (10)",
         "AI (7004) exige (01) avec (10)"},
        {"(30)1", "AI (30) needs (01) or (02)", "AI (30) braucht (01) oder (02)",
         "AI (30) exige (01) ou (02)"},
        {"(01)09506000134352(10)ABCDEFGHIJKLMNOPQRSTU",
         "AI (10): the value has 21 characters, it takes 1 to 20",
         "AI (10): Der Wert hat 21 Zeichen, erlaubt sind 1 bis 20",
         "AI (10) : la valeur a 21 caractères, il en faut 1 à 20"},
        {"https://id.gs1.org/01/09506000134352/21/X/10/Y",
         "Digital Link: the qualifiers after AI (01) are not in the order AI (01) allows",
         "Digital Link: Die Qualifikatoren nach AI (01) stehen nicht in der Reihenfolge, die AI "
         "(01) erlaubt",
         "Digital Link : les qualificatifs après l'AI (01) ne sont pas dans l'ordre que l'AI (01) "
         "permet"},
        {"(01)09506000134353", "AI (01): check digit 3 is wrong, corrected to 2",
         "AI (01): Prüfziffer 3 ist falsch, korrigiert zu 2",
         "AI (01) : le chiffre de contrôle 3 est faux, corrigé en 2"},
        // The Digital Link path's faults named as they are.
        {"https://id.gs1.org/gtin/04006381333931",
         "Digital Link: \"gtin\" in the path is not a GS1 key such as /01/",
         "Digital Link: „gtin“ im Pfad ist kein GS1-Schlüssel wie /01/",
         "Digital Link : « gtin » dans le chemin n'est pas une clé GS1 comme /01/"},
        {"https://id.gs1.org/01/09506000134352/", "Digital Link: the path ends with a slash",
         "Digital Link: Der Pfad endet mit einem Schrägstrich",
         "Digital Link : le chemin se termine par une barre oblique"},
        // A message the files do not carry stays as written.
        {"(8110)01234561234561511012332612314270101",
         "AI (8110): the coupon expires before it starts",
         "AI (8110): the coupon expires before it starts",
         "AI (8110): the coupon expires before it starts"},
    };
    const auto english = languageTable("English");
    const auto deutsch = languageTable("Deutsch");
    const auto francais = languageTable("Français");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Input);
        const auto data = gs1::parseGs1(c.Input);
        EXPECT_EQ(data.Message, c.English);
        EXPECT_EQ(gs1::localMessage(data, english), c.English);
        EXPECT_EQ(gs1::localMessage(data, deutsch), c.Deutsch);
        EXPECT_EQ(gs1::localMessage(data, francais), c.Francais);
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
