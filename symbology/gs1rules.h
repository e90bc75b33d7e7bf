// The AI table read into rules, and the checks of single values against
// them: format, character set and content tests. The checks across the
// elements of one message (associations, exclusions, repeats) and the
// written forms are in symbology/gs1.cpp.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace gs1 {

// One part of an AI's value: "N14,csum" is a numeric part of 14 digits
// whose check digit is tested.
struct TComponent {
    char Type = 'N'; // N digits, X character set 82, Y set 39, Z set 64
    int MinLength = 1;
    int MaxLength = 1;
    bool Optional = false;
    std::vector<std::string> Tests; // "csum", "yymmd0", "iso3166", ...
};

// "req=01+21,02": Alternatives[i] is a group of AI patterns that must all
// be present; one group of each requirement suffices.
struct TRequirement {
    std::vector<std::vector<std::string>> Alternatives;
};

struct TAiRule {
    std::string First;          // "3100"
    std::string Last;           // "3105"; equal to First for one AI
    bool Predefined = false;    // its length is predefined: no FNC1 after it
    bool DataAttribute = false; // allowed in a Digital Link query
    std::vector<TComponent> Components;
    std::vector<TRequirement> Requirements;
    std::vector<std::string> Exclusions; // AI patterns, "n" any digit
    bool PrimaryKey = false;
    std::vector<std::vector<std::string>> QualifierSequences; // "22,10,21|235"
    std::string Title;
};

// The rule of ai, or nullptr when the table has none.
const TAiRule* findRule(std::string_view ai);

// The AI at the start of an element string: the shortest prefix of 2 to 4
// digits that the table knows; empty when none is.
std::string leadingAi(std::string_view text);

// Whether ai matches an AI pattern of the table ("310n" matches "3102").
bool matchesPattern(std::string_view ai, std::string_view pattern);

// Total length a value of the rule may have.
int minValueLength(const TAiRule& rule);
int maxValueLength(const TAiRule& rule);

// Checks value against the rule's format and tests. Empty when it passes,
// else the fault without the AI ("month 13 does not exist").
std::string checkValue(const TAiRule& rule, std::string_view value);

// The modulo-10 check digit that the digits of data (all but the last)
// call for; the last digit is ignored.
char mod10Of(std::string_view data);

} // namespace gs1
