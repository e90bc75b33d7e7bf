// Reading the symbols of picture and PDF files for zintarra-check: a few
// files at a time (see TScanQueue), a record for each symbol, or one for a
// file without any, in the order of the files.
#pragma once

#include "cli/checker.h"
#include "cli/options.h"
#include "cli/scanqueue.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class TProgress;

class TScanner {
  public:
    // Takes each record as it is made, with the list line that named the
    // file (empty for an argument); false stops the run.
    using TEmit = std::function<bool(const TRecord& record, std::string_view line)>;

    // options: the reader's limits and the PDF page limit.
    TScanner(TBatchChecker& checker, TEmit take, const TOptions& options = {});

    // While it lives, waiting for a file reports to progress how far its
    // reading has come.
    class TProgressLink {
      public:
        TProgressLink(TScanner& scanner, TProgress& progress);
        ~TProgressLink();
        TProgressLink(const TProgressLink&) = delete;
        TProgressLink& operator=(const TProgressLink&) = delete;

      private:
        TScanner& scanner_;
    };

    // Each file's records as soon as it is read, none read ahead: for names
    // typed at a terminal.
    void answerAtOnce() { queue_.setAhead(0); }
    // Every symbol gets the print check's fields; dpi (0: none) stands for
    // the resolution of scans that do not give theirs.
    void checkPrint(double dpi);

    // False once emit stopped the run. doneAfter: where the progress stands
    // once the file is written. line: the list line naming the file.
    bool scanFile(std::string_view file, std::optional<std::string_view> expected,
                  std::uint64_t doneAfter, std::string_view line = {});
    // Writes the records of the files still being read.
    bool finish() { return queue_.drain(); }

  private:
    bool write(const TScanQueue::TRead& read);
    bool writeSymbols(const TScanQueue::TRead& read, TScanFields& fields);
    const TRecord& marked(const TRecord& record, const scan::TScannedSymbol& symbol);

    TBatchChecker& checker_;
    TEmit emit_;
    int maxPages_;
    std::string page_;
    std::string position_;
    bool checkPrint_ = false;
    std::array<std::string, kPreflightFieldCount> preflight_;
    TPreflightTexts preflightViews_{};
    std::string message_;
    std::string uncertain_; // the message of a record read uncertainly
    std::string note_;      // what every record of the file read says after its message
    TRecord uncertainRecord_{};
    // Last: destroyed first, so reading still under way stops before the
    // rest goes.
    TScanQueue queue_;
};
