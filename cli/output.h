// Writing result records as TSV, CSV or JSON lines through one large buffer.
#pragma once

#include "cli/options.h"
#include "cli/record.h"

#include <array>
#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// A buffered writer on a file descriptor, or into a string in memory. After
// a failed write every later write is dropped and error() holds the errno
// value.
class TOutput {
  public:
    explicit TOutput(int fd, std::size_t capacity = 1 << 17);
    // Each flush appends to memory (a block of records made on a worker
    // thread, written later in input order).
    explicit TOutput(std::string& memory, std::size_t capacity = 1 << 17);
    ~TOutput();
    TOutput(const TOutput&) = delete;
    TOutput& operator=(const TOutput&) = delete;

    void put(char c) {
        if (used_ == capacity_)
            flush();
        buffer_[used_++] = c;
    }
    void append(std::string_view text);
    // Room for n more bytes, to be written straight by the caller and then
    // committed with commit(); nullptr when n exceeds the whole buffer.
    char* reserve(std::size_t n);
    void commit(const char* end) { used_ = static_cast<std::size_t>(end - buffer_.get()); }
    bool flush();
    int error() const { return error_; }

  private:
    int fd_;
    std::string* memory_ = nullptr;
    std::unique_ptr<char[]> buffer_; // not cleared: only what is written is sent
    std::size_t capacity_;
    std::size_t used_ = 0;
    int error_ = 0;
};

// The fields a run writes without --fields: the scan fields only with
// --scan, expected only with --expect, modules only with --modules.
struct TFieldChoice {
    bool Scan = false;      // file, page, position
    bool Expected = false;  // expected
    bool Modules = false;   // modules
    bool Preflight = false; // magnification to verdict
};
std::vector<TField> defaultFields(TFieldChoice choice);

// Writes records in one format, the chosen fields only, in their order.
// Every field is written in UTF-8: one that is not valid UTF-8 is read as
// Windows-1252.
class TRecordWriter {
  public:
    TRecordWriter(TOutput& out, TOutputFormat format, const std::vector<TField>& fields);
    // The separator of CSV fields: a comma unless set (a list saved back
    // keeps its own, often a semicolon).
    void setCsvSeparator(char separator) { csvSeparator_ = separator; }
    // The header line of TSV and CSV; nothing for JSON. leading: names of
    // columns written before the record's fields (--keep-columns).
    void writeHeader(std::span<const std::string_view> leading = {});
    // The names of the leading columns as writeHeader takes them, writing
    // nothing (a writer on a worker thread, whose header another wrote).
    void setLeadingNames(std::span<const std::string_view> leading) {
        leadingNames_.assign(leading.begin(), leading.end());
    }
    // leading: the input line's own fields, written before the record's.
    // plain: fields known to hold printable ASCII only, not looked at again.
    void write(const TRecord& record, std::span<const std::string_view> leading = {},
               TFieldMask plain = 0);

  private:
    const TRecord& asUtf8(const TRecord& record);
    bool writeAsciiTsvRecord(const TRecord& record, TFieldMask plain);
    void writeJsonNumbers(int index, std::string_view name, std::string_view text);
    void writeLeading(std::span<const std::string_view> leading);
    void writeField(int index, std::string_view name, std::string_view text);
    void writeTsvField(std::string_view text);
    void writeCsvField(std::string_view text);
    void writeJsonString(std::string_view text);
    std::string_view field(const TRecord& record, int i) const {
        return record[static_cast<size_t>(fields_[static_cast<size_t>(i)])];
    }

    TOutput& out_;
    TOutputFormat format_;
    char csvSeparator_ = ',';
    std::vector<int> fields_; // written fields, in order
    int fieldCount_ = 0;
    std::vector<std::string> leadingNames_; // JSON names of the leading columns
    std::array<std::string, kFieldCount> converted_;
    std::vector<std::string> convertedLeading_;
    TRecord convertedRecord_{};
};
