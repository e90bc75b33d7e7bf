// The words of a reading's report, in the current language: apart from the
// decoding in scan.cpp, so that a program that only shows what its reader
// processes read (the window) links none of the decoders' libraries.
#include "imaging/scan/scan.h"

#include "data/langids.h"
#include "data/language.h"

#include <algorithm>
#include <cctype>

namespace scan {

// Detail holds the bare value for the sentence, put there by whoever made the report; the reader
// pool's default limits give "2048" for OutOfMemory, "30" for TimedOut and "512" for TempTooLarge.
// Without a default label, compilers can warn when a new reason has no case.
std::string reasonText(const TScanReport& report) {
    switch (report.Reason) {
    case TUnreadable::System:
        // Shown as it stands, with no sentence from the language around it.
        return report.Detail;
    case TUnreadable::Empty:
        return LangStrings[msg::kScanEmptyFile];
    case TUnreadable::TooLarge:
        return formatPattern(LangStrings[msg::kScanTooLarge], report.Detail);
    case TUnreadable::OutOfMemory:
        return formatPattern(LangStrings[msg::kReaderOutOfMemory], report.Detail);
    case TUnreadable::TimedOut:
        return formatPattern(LangStrings[msg::kReaderTimedOut], report.Detail);
    case TUnreadable::ReaderFault:
        return LangStrings[msg::kReaderFault];
    case TUnreadable::NotAFile:
        return LangStrings[msg::kScanNotAFile];
    case TUnreadable::InflatesTooMuch:
        return formatPattern(LangStrings[msg::kScanInflatesTooMuch], report.Detail);
    case TUnreadable::LinksNotAFile:
        return formatPattern(LangStrings[msg::kScanLinksNotAFile], report.Detail);
    case TUnreadable::NoReader:
        return formatPattern(LangStrings[msg::kReaderMissing], report.Detail);
    case TUnreadable::PostScriptError:
        return formatPattern(LangStrings[msg::kScanPostScriptError], report.Detail);
    case TUnreadable::TempTooLarge:
        return formatPattern(LangStrings[msg::kScanTempTooLarge], report.Detail);
    case TUnreadable::SvgTooLarge:
        return formatPattern(LangStrings[msg::kScanSvgTooLarge], report.Detail);
    case TUnreadable::NotAPicture:
    case TUnreadable::None:
        break;
    }
    return LangStrings[msg::kScanNotAPicture];
}

// The two notes are independent: either may stand alone, a space joins them when both apply, and
// the text is empty when neither does.
std::string notesText(const TScanReport& report) {
    std::string notes;
    if (report.LinksLeftOut > 0)
        notes =
            formatPattern(LangStrings[msg::kScanLinksLeftOut], std::to_string(report.LinksLeftOut));
    if (report.ReducedDpi > 0) {
        if (!notes.empty())
            notes += ' ';
        notes +=
            formatPattern(LangStrings[msg::kScanReducedDpi], std::to_string(report.ReducedDpi));
    }
    return notes;
}

std::string pagesNotReadText(const TScanReport& report) {
    if (report.PagesNotRead <= 0)
        return {};
    return formatPattern(LangStrings[msg::kScanPagesNotRead], std::to_string(report.PagesNotRead));
}

// For "C.PDF" and page 3 the line is the PDF text, ": C.PDF", the page text and "3". Page 0 or
// less adds no page, and an empty name adds no colon.
std::string sourceLine(const std::string& name, int page) {
    // A PDF or PostScript file is named as such; a language without that
    // text says "picture".
    const auto endsWith = [&name](std::string_view suffix) {
        // Compared from the end backwards, with the size checked first so that a name shorter than
        // the suffix is not overrun. Only the name's letters are lowered, so suffixes must be
        // given in lower case: "A.EPS" matches ".eps". The cast matters because tolower is
        // undefined for negative char values.
        return name.size() >= suffix.size() &&
               std::equal(suffix.rbegin(), suffix.rend(), name.rbegin(),
                          [](char a, char b) { return a == std::tolower(static_cast<uchar>(b)); });
    };
    // ".eps" needs its own test, as its last three characters are "eps", not ".ps".
    const bool postScript = endsWith(".ps") || endsWith(".eps");
    const std::string& named =
        LangStrings[postScript ? msg::kScanSourcePostScript : msg::kScanSourcePdf];
    // Without a PostScript ending, a page number alone marks a PDF, whatever the name ends in; a
    // ".pdf" name with page 0 gets the picture text.
    std::string line =
        (page > 0 || postScript) && !named.empty() ? named : LangStrings[msg::kScanSourceLine];
    if (!name.empty())
        line += ": " + name;
    // No space is put around the page text, so any spacing must come from the language string
    // itself.
    if (page > 0)
        line += LangStrings[msg::kScanPage] + std::to_string(page);
    return line;
}

} // namespace scan
