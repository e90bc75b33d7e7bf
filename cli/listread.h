// Reading a list file for the window: CSV, TSV or text through the reader
// of zintarra-check, or the first sheet of an .xlsx file; every row checked
// by the batch checker as it is read.
#pragma once

#include "cli/listdata.h"
#include "data/status.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class TBatchChecker;

// Whether a path names a spreadsheet (.xlsx), read as one.
bool isSpreadsheetPath(const std::string& path);
// Whether a path names a list the window opens (.csv, .tsv, .txt, .xlsx).
bool isListPath(const std::string& path);

struct TListReadOptions {
    std::string Path;
    std::optional<bool> Header; // none: detected from the first rows
    int Column = 0;             // from 1; 0: the column that looks most like GTINs
};

// What reading found out before the rows: the header, the column checked,
// the separator.
struct TListShape {
    std::vector<std::string> Header; // empty without a header line
    int Column = 1;
    char Separator = ',';
    bool Spreadsheet = false;
};

// Where the rows go as they are read.
class TListReadSink {
  public:
    virtual ~TListReadSink() = default;
    virtual void shape(const TListShape& shape) = 0;
    // A chunk of rows, each checked.
    virtual void chunk(std::unique_ptr<TListChunk> chunk) = 0;
    // Polled between rows: true stops reading.
    virtual bool cancelled() = 0;
    // Bytes of the file read so far, of total (0 when unknown).
    virtual void progress(std::uint64_t done, std::uint64_t total) = 0;
};

// Reads the list, checking every row. Empty lines are no rows (the line
// numbers still count them). A failed read names the file and the reason.
TStatus readList(const TListReadOptions& options, TBatchChecker& checker, TListReadSink& sink);

// Checks the rows again after the column checked changed; progress in rows.
void recheckList(TListData& data, TBatchChecker& checker, TListReadSink& sink,
                 std::vector<TListResult>& results);
