/*
 * Reads a list file row by row, checks the chosen column of each row and hands the results to a
 * sink in chunks. Text and spreadsheet input both go through TRowCollector, which holds back the
 * first rows until it can settle the header and the column. The sink therefore gets the shape
 * once, before the first chunk. A cancelled read returns a status without an error and keeps back
 * the rows not yet handed over, so the caller has to know from the sink that it was stopped.
 */
#include "cli/listread.h"

#include "cli/checker.h"
#include "cli/input.h"
#include "cli/lines.h"
#include "cli/sysio.h"
#include "cli/xlsxread.h"

#include <algorithm>
#include <cerrno>
#include <deque>

namespace {

// Longest line looked at, as zintarra-check cuts them.
constexpr std::size_t kMaxLine = 1 << 20;
// Rows read before the header and the column are decided.
constexpr std::size_t kSampleRows = 100;
// A chunk is handed over at this many rows or bytes of text.
constexpr std::size_t kChunkRows = 1 << 16;
// The size is tested after a row is added, so a chunk may pass this by one row. The limit also
// keeps Text within reach of the 32-bit offsets in Start.
constexpr std::size_t kChunkBytes = 64 << 20;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string lowerSuffix(const std::string& path) {
    const std::size_t dot = path.find_last_of('.');
    const std::size_t slash = path.find_last_of("/\\");
    // A dot before the last slash belongs to a folder: "lists.v2/data" has no suffix, while
    // "a/List.CSV" gives "csv".
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
        return {};
    std::string suffix = path.substr(dot + 1);
    std::transform(suffix.begin(), suffix.end(), suffix.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return suffix;
}

// A row as read, owned, kept while the header and column are decided.
struct TPendingRow {
    std::uint32_t Line = 0;
    std::vector<std::string> Fields;
    bool Cut = false;
    std::uint64_t NumberStored = 0;
};

// Turns rows into checked chunks for the sink; the first rows wait until
// the header and the column are known.
class TRowCollector {
  public:
    // The options, checker and sink are kept by reference and must outlive the collector.
    TRowCollector(const TListReadOptions& options, TBatchChecker& checker, TListReadSink& sink,
                  char separator, bool spreadsheet)
        : options_(options), checker_(checker), sink_(sink) {
        shape_.Separator = separator;
        shape_.Spreadsheet = spreadsheet;
    }

    void add(std::uint32_t line, std::span<const std::string_view> fields, bool cut,
             std::uint64_t stored) {
        if (!decided_) {
            // The fields are copied because the caller reuses its views for the next row.
            pending_.push_back({line, {fields.begin(), fields.end()}, cut, stored});
            if (pending_.size() >= kSampleRows)
                decide();
            // The hundredth row was already put by decide together with the other waiting rows;
            // going on would add it twice.
            return;
        }
        put(line, fields, cut, stored);
    }

    void finish() {
        // Lists of fewer than 100 rows are decided here. An empty list is too, so its shape still
        // reaches the sink.
        if (!decided_)
            decide();
        if (chunk_ && chunk_->rows() > 0)
            sink_.chunk(std::move(chunk_));
    }

  private:
    void decide();
    void put(std::uint32_t line, std::span<const std::string_view> fields, bool cut,
             std::uint64_t stored);

    const TListReadOptions& options_;
    TBatchChecker& checker_;
    TListReadSink& sink_;
    TListShape shape_;
    bool decided_ = false;
    std::vector<TPendingRow> pending_;
    std::unique_ptr<TListChunk> chunk_;
};

void TRowCollector::decide() {
    decided_ = true;
    std::vector<std::vector<std::string>> sample;
    for (const TPendingRow& row : pending_)
        sample.push_back(row.Fields);
    // A header setting in the options wins over the detection, even when the first row holds a
    // GTIN.
    const bool header = options_.Header.value_or(looksLikeHeader(sample));
    std::size_t first = 0;
    if (header && !pending_.empty()) {
        shape_.Header = pending_.front().Fields;
        first = 1;
    }
    // The header is left out of the count, as a header forced by the options may itself look like
    // a GTIN.
    const std::span<const std::vector<std::string>> body(sample.begin() + first, sample.end());
    shape_.Column = options_.Column > 0 ? options_.Column : gtinColumn(body);
    // The shape goes out before the waiting rows, since put may hand over a chunk, and put needs
    // the column set just above.
    sink_.shape(shape_);
    std::vector<std::string_view> views;
    for (std::size_t i = first; i < pending_.size(); ++i) {
        // These views point into pending_, which may be cleared only after put has copied the text
        // into the chunk.
        views.assign(pending_[i].Fields.begin(), pending_[i].Fields.end());
        put(pending_[i].Line, views, pending_[i].Cut, pending_[i].NumberStored);
    }
    pending_.clear();
}

void TRowCollector::put(std::uint32_t line, std::span<const std::string_view> fields, bool cut,
                        std::uint64_t stored) {
    if (!chunk_)
        chunk_ = std::make_unique<TListChunk>();
    chunk_->add(line, fields, cut, stored);
    // The same choice as in TListData::value: a cut line is checked by its start, and a row too
    // short for the column is checked as an empty value.
    const auto index = cut ? 0 : static_cast<std::size_t>(shape_.Column - 1);
    const std::string_view value = index < fields.size() ? fields[index] : std::string_view();
    chunk_->Result.back() = listResultOf(checker_.check(value, cut)[fResult]);
    // Moving the chunk out leaves chunk_ null, so the next row starts a new one and finish does
    // not send this one again.
    if (chunk_->rows() >= kChunkRows || chunk_->Text.size() >= kChunkBytes)
        sink_.chunk(std::move(chunk_));
}

// Reads the text list at fd through the reader of zintarra-check.
TStatus readTextList(const TListReadOptions& options, int fd, TBatchChecker& checker,
                     TListReadSink& sink) {
    const std::uint64_t total = sysio::regularFileSize(fd);
    TLineReader lines(fd, kMaxLine);
    TRecordReader reader(lines, kMaxLine);
    char separator = 0;
    std::unique_ptr<TRowCollector> collector;
    std::vector<std::string_view> fields;
    std::deque<std::string> scratch;
    std::string_view record;
    bool cut = false;
    for (std::uint64_t rows = 0;; ++rows) {
        // Taken before the read, so that a record running over several lines gets the number of
        // its first.
        const std::uint64_t line = reader.lines() + 1;
        const TLineReader::TRead read = reader.next(record, cut, separator, true);
        if (read == TLineReader::TRead::Error)
            return TStatus::failed(systemError(options.Path, lines.error()));
        // Made only after the first read, but before the test for the end, so an empty file gets a
        // shape too.
        if (!collector)
            collector = std::make_unique<TRowCollector>(options, checker, sink, separator, false);
        if (read == TLineReader::TRead::End)
            break;
        std::string_view value = trimLine(record);
        // The byte order mark is dropped only at the start of the file; otherwise it would stick
        // to the first field and spoil a GTIN or a header name there.
        if (line == 1 && value.starts_with(kByteOrderMark))
            value = trimLine(value.substr(kByteOrderMark.size()));
        // A cut line is kept even if its start is all blanks, because it stands for a line with
        // more text in it.
        if (value.empty() && !cut)
            continue;
        if (cut)
            fields.assign(1, record);
        else
            splitFields(value, separator, fields, scratch);
        collector->add(static_cast<std::uint32_t>(line), fields, cut, 0);
        // True for the first record, then every 4096th, so a cancel is not noticed at once.
        if (rows % 4096 == 0) {
            sink.progress(lines.bytesConsumed(), total);
            if (sink.cancelled())
                return {};
        }
    }
    collector->finish();
    sink.progress(lines.bytesConsumed(), total);
    return {};
}

TStatus readSpreadsheetList(const TListReadOptions& options, TBatchChecker& checker,
                            TListReadSink& sink) {
    std::vector<TSheetRow> rows;
    // The whole sheet is in memory before the first row is checked, so the progress below counts
    // rows and not bytes.
    if (TStatus read = readFirstSheet(options.Path, rows); !read)
        return read;
    TRowCollector collector(options, checker, sink, ',', true);
    std::vector<std::string_view> fields;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const TSheetRow& row = rows[i];
        // all_of is true for no cells as well, so rows without cells are skipped like rows of
        // empty ones. The rows kept hold their own line numbers.
        if (std::all_of(row.Cells.begin(), row.Cells.end(),
                        [](const std::string& cell) { return cell.empty(); }))
            continue;
        fields.assign(row.Cells.begin(), row.Cells.end());
        collector.add(row.Line, fields, false, row.NumberStored);
        if (i % 4096 == 0) {
            sink.progress(i, rows.size());
            if (sink.cancelled())
                return {};
        }
    }
    collector.finish();
    sink.progress(rows.size(), rows.size());
    return {};
}

} // namespace

bool isSpreadsheetPath(const std::string& path) {
    return lowerSuffix(path) == "xlsx";
}

bool isListPath(const std::string& path) {
    const std::string suffix = lowerSuffix(path);
    return suffix == "csv" || suffix == "tsv" || suffix == "txt" || suffix == "xlsx";
}

TStatus readList(const TListReadOptions& options, TBatchChecker& checker, TListReadSink& sink) {
    if (isSpreadsheetPath(options.Path))
        return readSpreadsheetList(options, checker, sink);
    const int fd = sysio::openForReading(options.Path);
    // errno is read straight after the failed open, before another call can change it.
    if (fd < 0)
        return TStatus::failed(systemError(options.Path, errno));
    TStatus status = readTextList(options, fd, checker, sink);
    sysio::closeFile(fd);
    return status;
}

void recheckList(TListData& data, TBatchChecker& checker, TListReadSink& sink,
                 std::vector<TListResult>& results) {
    // New entries start as Valid, the enum's zero value. After a cancel the entries past the last
    // checked row are not results, so the caller must not use them.
    results.resize(data.rows());
    std::vector<std::string_view> fields;
    const auto index = static_cast<std::size_t>(data.Column - 1);
    for (std::size_t row = 0; row < data.rows(); ++row) {
        // Reads into a local vector and not through data.value, which would write the list's
        // shared scratch space. The list itself is left unchanged; the new results go only to the
        // vector.
        data.fields(row, fields);
        const bool cut = data.cut(row);
        const std::size_t at = cut ? 0 : index;
        const std::string_view value = at < fields.size() ? fields[at] : std::string_view();
        results[row] = listResultOf(checker.check(value, cut)[fResult]);
        if (row % 4096 == 0) {
            sink.progress(row, data.rows());
            if (sink.cancelled())
                return;
        }
    }
    sink.progress(data.rows(), data.rows());
}
