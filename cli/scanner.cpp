/*
 * Turns the reports that the read queue delivers into records and hands them to emit_. scanFile
 * queues a file; the queue calls write for it during that call, a later one or finish, on the
 * caller's thread. A file without symbols gets one record from write itself, while writeSymbols
 * has the checker build one per symbol and marked extend its message. The texts of the record in
 * hand live in members that the next symbol or file overwrites, so emit_ must be done with a
 * record when it returns.
 */
#include "cli/scanner.h"

#include "cli/imaging.h"

#include "data/langids.h"
#include "data/language.h"
#include "imaging/preflight/figures.h"

#include <cstdio>

namespace {

// The sign is judged on the rounded text, not on the value: -0.04 at one decimal prints as "-0.0"
// and becomes "0.0", while -0.06 prints as "-0.1" and keeps its sign.
std::string fixed(double value, int decimals) {
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::string out(text);
    // No "-0.0": a figure that rounds to zero has no sign.
    if (out[0] == '-' && out.find_first_not_of("-0.") == std::string::npos)
        out.erase(0, 1);
    return out;
}

// The print check's fields of one symbol: empty figures where it could
// not be measured, findings then naming why.
void preflightTexts(const preflight::TFigures& f,
                    std::array<std::string, kPreflightFieldCount>& texts) {
    // Relies on the print check's fields standing together in TField: fMagnification is slot 0,
    // fXMm slot 1, fVerdict slot 13.
    const auto at = [&texts](TField field) -> std::string& {
        return texts[static_cast<size_t>(field - fMagnification)];
    };
    // The same strings serve symbol after symbol, so without this an unmeasured symbol would show
    // the figures of the one before it.
    for (std::string& text : texts)
        text.clear();
    at(fFindings) = f.Measured ? preflight::findingsText(f) : f.Problem;
    if (!f.Measured)
        return;
    at(fMagnification) = fixed(f.Magnification, 1);
    at(fXMm) = fixed(f.XMm, 3);
    at(fBarHeightMm) = fixed(f.BarHeightMm, 2);
    at(fTruncation) = fixed(f.Truncation, 1);
    at(fQuietLeft) = fixed(f.QuietLeft, 1);
    at(fQuietRight) = fixed(f.QuietRight, 1);
    at(fBarGainMm) = fixed(f.BarGainMm, 3);
    at(fSymbolContrast) = fixed(f.SymbolContrast, 1);
    at(fMinEdgeContrast) = fixed(f.MinEdgeContrast, 1);
    at(fModulation) = fixed(f.Modulation, 1);
    at(fDefects) = fixed(f.Defects, 1);
    at(fDecodability) = fixed(f.Decodability, 1);
    at(fVerdict) = preflight::signName(f.Verdict);
}

} // namespace

namespace {

scan::TReaderLimits limitsOf(const TOptions& options) {
    scan::TReaderLimits limits;
    // Widened before the shift, as 2048 MiB is already 2^31 bytes and does not fit an int.
    limits.MemoryBytes = qint64(options.ReaderMemoryMiB) << 20;
    limits.TimeoutSeconds = options.ReaderTimeoutSeconds;
    return limits;
}

scan::TScanOptions scanOptionsOf(const TOptions& options) {
    scan::TScanOptions scanOptions;
    scanOptions.MaxPages = options.MaxPages;
    return scanOptions;
}

} // namespace

// The queue's callback holds this, so the scanner has to stay at one address for as long as the
// queue lives.
TScanner::TScanner(TBatchChecker& checker, TEmit take, const TOptions& options)
    : checker_(checker), emit_(std::move(take)), maxPages_(options.MaxPages),
      queue_([this](const TScanQueue::TRead& read) { return write(read); }, limitsOf(options),
             scanOptionsOf(options)) {}

TScanner::TProgressLink::TProgressLink(TScanner& scanner, TProgress& progress) : scanner_(scanner) {
    scanner_.queue_.setProgress(&progress);
}

// The queue looks at its progress pointer whenever it waits for or finishes a file, so the pointer
// must be cleared before the progress object can go.
TScanner::TProgressLink::~TProgressLink() {
    scanner_.queue_.setProgress(nullptr);
}

bool TScanner::scanFile(std::string_view file, std::optional<std::string_view> expected,
                        std::uint64_t doneAfter, std::string_view line) {
    // The views are copied because the job may be written long after the caller's buffers have
    // changed. False can stem from an earlier file that this push caused to be written.
    return queue_.push(std::string(file),
                       expected ? std::optional<std::string>(*expected) : std::nullopt, doneAfter,
                       std::string(line));
}

void TScanner::checkPrint(double dpi) {
    checkPrint_ = true;
    // Starts from the options in force, so the page limit set by the constructor survives. Worker
    // threads read these options without a lock, hence the call has to come before the first file.
    scan::TScanOptions options = queue_.options();
    options.Preflight = true;
    options.Dpi = dpi;
    queue_.setOptions(options);
}

bool TScanner::write(const TScanQueue::TRead& read) {
    const scan::TScanReport& report = read.Report;
    TScanFields fields{read.File, {}, {}, read.Expected};
    // Pictures an SVG links to left out, a page read at a reduced
    // resolution: each record of the file says so.
    note_ = imaging().NotesText(report);
    bool written;
    if (report.Status == scan::TScanStatus::NotFound) {
        message_ = formatPattern(LangStrings[msg::kScanNotFound], read.File);
        if (!note_.empty())
            message_ += ' ' + note_;
        written = emit_(checker_.unread("not-found", message_, fields), read.Line);
    } else if (report.Status != scan::TScanStatus::Found) {
        // "The file NAME cannot be read: " and the reason.
        message_ = formatPattern(LangStrings[msg::kScanCannotRead], read.File);
        message_ += imaging().ReasonText(report);
        written = emit_(checker_.unread("unreadable", message_, fields), read.Line);
    } else
        written = writeSymbols(read, fields);
    // A stopped run emits nothing more. Otherwise this record comes in addition to those above:
    // with a limit of 50 pages it names page 51.
    if (!written || report.PagesNotRead <= 0)
        return written;
    // The pages after the page limit, on the first of them.
    page_ = std::to_string(maxPages_ + 1);
    TScanFields rest{read.File, page_, {}, read.Expected};
    return emit_(checker_.unread("unreadable", imaging().PagesNotReadText(report), rest),
                 read.Line);
}

// A place read as two numbers: the record of the number kept says which
// other number was read there, after the check's own message; then the
// file's note, where it has one.
const TRecord& TScanner::marked(const TRecord& record, const scan::TScannedSymbol& symbol) {
    if (symbol.OtherNumber.empty() && note_.empty())
        return record;
    // Copied out first, since the record holds only a view of the message. The parts are then
    // joined by single spaces, and an empty part adds none.
    uncertain_ = record[fMessage];
    for (const std::string& more :
         {symbol.OtherNumber.empty()
              ? std::string()
              : formatPattern(LangStrings[msg::kScanUncertain], symbol.OtherNumber),
          note_}) {
        if (more.empty())
            continue;
        if (!uncertain_.empty())
            uncertain_ += ' ';
        uncertain_ += more;
    }
    // Copies the views, not their texts. The new message is set once uncertain_ is complete,
    // because appending can move its buffer. The result holds until the next call.
    uncertainRecord_ = record;
    uncertainRecord_[fMessage] = uncertain_;
    return uncertainRecord_;
}

bool TScanner::writeSymbols(const TScanQueue::TRead& read, TScanFields& fields) {
    const scan::TScanReport& report = read.Report;
    for (const scan::TScannedSymbol& symbol : report.Symbols) {
        page_ = symbol.Page > 0 ? std::to_string(symbol.Page) : std::string();
        position_ = std::to_string(symbol.X) + "," + std::to_string(symbol.Y);
        fields.Page = page_;
        fields.Position = position_;
        if (checkPrint_) {
            // A copy, as the report is const and the judgement on the number is added to the
            // figures. That has to happen before the texts and PreflightFailed are taken from
            // them.
            preflight::TFigures figures = symbol.Figures;
            const bool mismatch = read.Expected && !expectedMatches(*read.Expected, symbol.Number);
            if (figures.Measured)
                preflight::judgeNumber(figures, symbol.Type, symbol.Number, mismatch);
            preflightTexts(figures, preflight_);
            // Renewed for each symbol, because assigning to the strings can move their buffers and
            // leave the old views dangling.
            for (size_t i = 0; i < preflightViews_.size(); ++i)
                preflightViews_[i] = preflight_[i];
            fields.Preflight = &preflightViews_;
            fields.PreflightFailed = figures.Verdict == preflight::TSign::Fail || !figures.Measured;
        }
        if (!emit_(marked(checker_.checkRead(symbol, fields), symbol), read.Line))
            return false;
    }
    return true;
}
