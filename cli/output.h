// Writing result records as TSV, CSV or JSON lines through one large buffer.
#pragma once

#include "cli/options.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// A buffered writer on a file descriptor. After a failed write every later
// write is dropped and error() holds the errno value.
class TOutput {
  public:
    explicit TOutput(int fd, std::size_t capacity = 1 << 20);
    ~TOutput();
    TOutput(const TOutput&) = delete;
    TOutput& operator=(const TOutput&) = delete;

    void put(char c) {
        if (used_ == buffer_.size())
            flush();
        buffer_[used_++] = c;
    }
    void append(std::string_view text);
    // Room for n more bytes, to be written straight by the caller and then
    // committed with commit(); nullptr when n exceeds the whole buffer.
    char* reserve(std::size_t n);
    void commit(const char* end) { used_ = static_cast<std::size_t>(end - buffer_.data()); }
    bool flush();
    int error() const { return error_; }

  private:
    int fd_;
    std::vector<char> buffer_;
    std::size_t used_ = 0;
    int error_ = 0;
};

// The fields of one record, in output order. A run writes some of them:
// the scan fields only with --scan, expected only with --expect, modules
// only with --modules; modules stays last.
enum TField : int {
    fFile,
    fInput,
    fResult,
    fNumber,
    fType,
    fPrefixName,
    fPrefixInfo,
    fProduct,
    fMessage,
    fAddOn,
    fLookup,
    fIsbn,
    fIsbn10,
    fIssn,
    fIsmn,
    fPage,
    fPosition,
    fExpected,
    fModules,
};
inline constexpr int FieldCount = 19;
inline constexpr std::array<std::string_view, FieldCount> FieldNames = {
    "file",    "input",   "result",   "number",   "type",   "prefix_name", "prefix_info",
    "product", "message", "addon",    "lookup",   "isbn",   "isbn10",      "issn",
    "ismn",    "page",    "position", "expected", "modules"};
static_assert(FieldNames[fModules] == "modules" && fModules == FieldCount - 1);
using TRecord = std::array<std::string_view, FieldCount>;

// Which fields a run writes.
struct TFieldChoice {
    bool Scan = false;     // file, page, position
    bool Expected = false; // expected
    bool Modules = false;  // modules
};

// Writes records in one format, the chosen fields only. Every field is
// written in UTF-8: one that is not valid UTF-8 is read as Windows-1252.
class TRecordWriter {
  public:
    TRecordWriter(TOutput& out, TOutputFormat format, TFieldChoice choice);
    // The header line of TSV and CSV; nothing for JSON.
    void writeHeader();
    void write(const TRecord& record);

  private:
    const TRecord& asUtf8(const TRecord& record);
    bool writeAsciiTsvRecord(const TRecord& record);
    void writeTsvField(std::string_view text);
    void writeCsvField(std::string_view text);
    void writeJsonString(std::string_view text);
    std::string_view field(const TRecord& record, int i) const {
        return record[static_cast<size_t>(fields_[static_cast<size_t>(i)])];
    }

    TOutput& out_;
    TOutputFormat format_;
    std::array<int, FieldCount> fields_{}; // written fields, in order
    int fieldCount_ = 0;
    std::array<std::string, FieldCount> converted_;
    TRecord convertedRecord_{};
};
