// A list of numbers as the window keeps it: every row's own fields packed
// into chunks of text, and one result byte per row. The full record of a
// row is made again by the checker when it is needed, so a list of a
// million lines takes a few tens of bytes per line.
#pragma once

#include "cli/record.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class TBatchChecker;

// The result of a row's check, as the filter and the summary count it.
enum class TListResult : std::uint8_t { Valid, Corrected, Failed };

// The result of a record's result field.
TListResult listResultOf(std::string_view result);

// Whether a field looks like a GTIN: 8 to 14 digits, spaces and hyphens
// between them allowed.
bool looksLikeGtin(std::string_view field);

// The column (from 1) whose values look most like GTINs; ties go to the
// leftmost, and 1 when none does.
int gtinColumn(std::span<const std::vector<std::string>> rows);

// Whether the first row is a header: none of its fields looks like a GTIN
// and one holds a letter, while a later row holds a GTIN-like field.
bool looksLikeHeader(std::span<const std::vector<std::string>> rows);

// Rows of a list, in the order they were read. A chunk is filled by the
// reader and then handed over whole; nothing in it changes but the result
// bytes.
struct TListChunk {
    // Each row's fields, one after the other: the length (a varint, times
    // two, plus one when a spreadsheet stored the field as a number), then
    // its bytes.
    std::string Text;
    std::vector<std::uint32_t> Start; // where each row begins in Text
    std::vector<std::uint32_t> Line;  // the input line each row begins on, from 1
    std::vector<std::uint8_t> Cut;    // the row was a cut over-long line
    std::vector<TListResult> Result;
    int Columns = 0; // the most fields of a row

    std::size_t rows() const { return Line.size(); }
    // Adds a row; numberStored has a bit for each field (from the first)
    // that a spreadsheet stored as a number.
    void add(std::uint32_t line, std::span<const std::string_view> fields, bool cut,
             std::uint64_t numberStored = 0);
    // The row's fields; stored tells which a spreadsheet stored as numbers.
    void fields(std::size_t row, std::vector<std::string_view>& out,
                std::uint64_t* stored = nullptr) const;
    std::size_t bytes() const;
};

// A whole list: its chunks, its header, the column checked, and values
// edited in the window.
class TListData {
  public:
    std::vector<std::string> Header; // the input's header fields; empty without one
    int Column = 1;                  // the column checked, from 1
    char Separator = ',';            // the input's field separator
    bool Spreadsheet = false;        // read from an .xlsx file

    void append(std::unique_ptr<TListChunk> chunk);
    void clear();
    std::size_t rows() const { return rows_; }
    // The most fields of any row.
    int columns() const { return columns_; }

    std::uint32_t line(std::size_t row) const;
    TListResult result(std::size_t row) const;
    void setResult(std::size_t row, TListResult result);
    // The row's fields, an edited value in the checked column.
    void fields(std::size_t row, std::vector<std::string_view>& out,
                std::uint64_t* stored = nullptr) const;
    // The value checked: the checked column's field (edited or not).
    std::string_view value(std::size_t row) const;
    bool cut(std::size_t row) const;
    // Whether the checked column's field was stored as a number.
    bool numberStored(std::size_t row) const;
    // A new value for the row's checked column (kept for that column when
    // another is checked later); the result is then checked again by the
    // caller.
    void edit(std::size_t row, std::string value);
    // The row checked: its value checked again, its result byte set.
    const TRecord& check(std::size_t row, TBatchChecker& checker);
    // The names of the columns: the header's, else column1, column2, ...
    std::vector<std::string> columnNames() const;
    // Bytes held, for the benchmark's memory per line.
    std::size_t bytes() const;

  private:
    const TListChunk& chunkOf(std::size_t row, std::size_t& at) const;

    std::vector<std::unique_ptr<TListChunk>> chunks_;
    std::vector<std::size_t> firstRow_; // of each chunk
    std::size_t rows_ = 0;
    int columns_ = 0;
    std::map<std::pair<std::size_t, int>, std::string> edited_; // by row and column
    mutable std::vector<std::string_view> scratch_;
};
