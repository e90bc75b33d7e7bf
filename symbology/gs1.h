// GS1 data: element strings of Application Identifiers (AIs) in their three
// written forms, checked by GS1's barcode syntax rules.
//
// The forms read:
//   bracketed        "(01)09506000134352(17)261231(10)ABC123"
//   human-readable   "(01) 09506000134352 (17) 261231 (10) ABC123"
//   Digital Link     "https://id.gs1.org/01/09506000134352/10/ABC123?17=261231"
//                    on any domain, with or without a path before the key.
// The rules (per AI: numeric or alphanumeric, fixed or variable length,
// character set, check digits, dates and the other content tests, required
// associations, exclusions, repeats, unknown AIs; for URIs the order of the
// path and the query) come from the AI table data/gs1ai.tsv, compiled in at
// build time.
//
// Plain C++, no Qt: the window, zintarra-check and the 2D drawing all call it.
#pragma once

#include "symbology/types.h"

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace gs1 {

// One AI and its value, as written (the value of (01) after correction).
struct TElement {
    std::string Ai;
    std::string Value;
};

enum class TGs1Verdict {
    Valid,     // every rule holds
    Corrected, // only the check digit of (01) was wrong; Elements carry the corrected one
    Failed,    // Message names the first fault
};

struct TGs1Data {
    bool DigitalLinkInput = false; // the text was a URI
    std::vector<TElement> Elements;
    TGs1Verdict Verdict = TGs1Verdict::Failed;
    // The first fault, naming the AI and the rule ("AI (17): month 13 does
    // not exist"); for Corrected, the check digit that was wrong; empty when
    // valid.
    std::string Message;
};

// Reads any of the three forms; surrounding blanks are ignored. Elements
// keep the order they were written in (for a URI: the path, then the query).
TGs1Data parseGs1(std::string_view text);

// Reads an element string as a GS1 symbol carries it (a reader's text after
// "]d2", "]Q3" or "]C1"): AIs of predefined length end after their length,
// the others at fnc1 or at the end; a leading fnc1 is skipped.
TGs1Data parseElementString(std::string_view text, char fnc1 = '\x1D');

// Whether a line is meant as GS1 data: it begins with "(", "http://" or
// "https://" (letters of the scheme in any case).
bool looksLikeGs1(std::string_view line);

// "(01)09506000134352(17)261231(10)ABC123", elements in their order.
std::string bracketed(const TGs1Data& data);

// "(01) 09506000134352 (17) 261231 (10) ABC123", the text printed under a
// symbol.
std::string humanReadable(const TGs1Data& data);

// The Digital Link URI on domain (scheme and host, optionally a path; a
// trailing "/" is dropped): the primary key first, its qualifiers in the
// table's order, the other AIs as query attributes in their order, values
// percent-encoded where needed, the GTIN in 14 digits. Empty when the data
// hold no primary key.
std::string digitalLink(const TGs1Data& data, std::string_view domain = "https://id.gs1.org");

// The element string carried by a GS1 symbol, without the leading FNC1:
// AIs of predefined length first, each AI of variable length followed by
// fnc1 unless it is the last. Feeds zint's GS1 mode (which takes the
// bracketed form of the same order) and compares with a reader's "]d2" text.
std::string elementString(const TGs1Data& data, char fnc1 = '\x1D');

// The same AIs in elementString's order, bracketed: what zint's GS1 mode
// takes as input.
std::string bracketedForSymbol(const TGs1Data& data);

// The (01) GTIN in 14 digits (corrected), or empty when there is none.
std::string gtin14(const TGs1Data& data);

// One line per element for people: the AI's title in the language of
// strings, and its value made readable (dates written out with the month's
// name, weights with their unit and decimal point): ("Expiry date",
// "31 December 2026"), ("Batch/lot", "ABC123"). AIs without a translated
// title use the table's title.
std::vector<std::pair<std::string, std::string>> describe(const TGs1Data& data,
                                                          const TLangStrings& strings);

// Message in the language of strings: the checks' messages that the
// language files carry, with the same AIs and values; any other message as
// written.
std::string localMessage(const TGs1Data& data, const TLangStrings& strings);

} // namespace gs1
