#include "cli/scanner.h"

#include "data/langids.h"
#include "data/language.h"

TScanner::TScanner(TBatchChecker& checker, TEmit take)
    : checker_(checker), emit_(std::move(take)),
      queue_([this](const TScanQueue::TRead& read) { return write(read); }) {}

TScanner::TProgressLink::TProgressLink(TScanner& scanner, TProgress& progress) : scanner_(scanner) {
    scanner_.queue_.setProgress(&progress);
}

TScanner::TProgressLink::~TProgressLink() {
    scanner_.queue_.setProgress(nullptr);
}

bool TScanner::scanFile(std::string_view file, std::optional<std::string_view> expected,
                        std::uint64_t doneAfter, std::string_view line) {
    return queue_.push(std::string(file),
                       expected ? std::optional<std::string>(*expected) : std::nullopt, doneAfter,
                       std::string(line));
}

bool TScanner::write(const TScanQueue::TRead& read) {
    const scan::TScanReport& report = read.Report;
    TScanFields fields{read.File, {}, {}, read.Expected};
    if (report.Status == scan::TScanStatus::NotFound)
        return emit_(checker_.unread("not-found",
                                     formatPattern(LangStrings[msg::kScanNotFound], read.File),
                                     fields),
                     read.Line);
    if (report.Status != scan::TScanStatus::Found)
        return emit_(checker_.unread("unreadable", scan::reasonText(report), fields), read.Line);
    for (const scan::TScannedSymbol& symbol : report.Symbols) {
        page_ = symbol.Page > 0 ? std::to_string(symbol.Page) : std::string();
        position_ = std::to_string(symbol.X) + "," + std::to_string(symbol.Y);
        fields.Page = page_;
        fields.Position = position_;
        if (!emit_(checker_.checkRead(symbol, fields), read.Line))
            return false;
    }
    return true;
}
