// Reading the input line by line with bounded memory, and taking the number
// out of a line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Reads a file descriptor line by line through one buffer. A line ends at
// LF, at CR LF, or at a lone CR (text files of old Mac programs). Input that
// begins with a UTF-16 byte order mark (little- or big-endian, as Excel's
// "Unicode text" is) is read in UTF-16 units and each line handed out in
// UTF-8; other input is handed out byte for byte. A line longer than MaxLine
// bytes of input is handed out cut to its first MaxLine bytes, marked as
// cut, and the rest of it is skipped, so memory stays bounded whatever the
// input.
class TLineReader {
  public:
    TLineReader(int fd, std::size_t MaxLine);

    enum class TRead { Line, End, Error };
    // The next line without its line end. The view stays valid until the
    // next call. After Error, error() holds the errno value.
    TRead next(std::string_view& line, bool& cut);

    int error() const { return error_; }
    // Bytes of input read up to the end of the last line handed out.
    std::uint64_t bytesConsumed() const { return consumed_; }

  private:
    enum class TEncoding { Bytes, Utf16Le, Utf16Be };

    bool fill();
    bool start();
    std::size_t unit() const { return encoding_ == TEncoding::Bytes ? 1 : 2; }
    // Bytes from begin_ that hold whole units.
    std::size_t whole() const { return (end_ - begin_) / unit() * unit(); }
    unsigned unitAt(std::size_t at) const;
    std::size_t findLineEnd(std::size_t from, std::size_t to) const;
    void consume(std::size_t count);
    std::string_view text(std::size_t from, std::size_t count);
    enum class TStep { Again, Done, Error };
    TStep skipLf();
    TStep skipRest();

    int fd_;
    std::size_t maxLine_;
    std::unique_ptr<char[]> buffer_; // not cleared: only what is read is looked at
    std::size_t capacity_;
    std::size_t begin_ = 0;   // first byte not yet handed out
    std::size_t scanned_ = 0; // bytes from begin_ known to hold no line end
    std::size_t end_ = 0;
    bool eof_ = false;
    bool started_ = false;  // the byte order mark looked for
    bool skipping_ = false; // inside the rest of a cut line
    bool afterCr_ = false;  // the last line ended at a CR: an LF next belongs to it
    TEncoding encoding_ = TEncoding::Bytes;
    std::string decoded_; // a UTF-16 line in UTF-8
    int error_ = 0;
    std::uint64_t consumed_ = 0;
};

// Whether a CSV line ends inside a quoted field (one that begins with a
// double quote after any spaces), so that its record goes on after the line
// break. TSV fields are never quoted.
bool endsInQuotes(std::string_view line, char separator);

// Reads records of CSV or TSV input: a line, or with joining on, the lines
// of a record whose quoted field holds line breaks (the lines as the line
// reader hands them out, joined by LF), up to MaxRecord bytes; a record
// longer than that is handed out cut like an over-long line.
class TRecordReader {
  public:
    TRecordReader(TLineReader& reader, std::size_t MaxRecord)
        : reader_(reader), maxRecord_(MaxRecord) {}

    // As TLineReader::next; separator decides what is quoted, and when 0 is
    // chosen by the line read (separatorFor). The view stays valid until the
    // next call.
    TLineReader::TRead next(std::string_view& record, bool& cut, char& separator, bool join);
    // The input lines read so far.
    std::uint64_t lines() const { return lines_; }

  private:
    TLineReader& reader_;
    std::size_t maxRecord_;
    std::string joined_;
    std::uint64_t lines_ = 0;
};

// The line without a trailing CR and without the spaces around it.
std::string_view trimLine(std::string_view line);

// The field separator of CSV or TSV input, chosen by the first line: TAB
// when it holds one, else a semicolon when it holds one and no comma (CSV
// as German or French spreadsheets write it), else a comma.
char separatorFor(std::string_view firstLine);

// The Column-th field (from 1) of a line, without the spaces around it; a
// CSV field in double quotes is unquoted (a doubled quote stands for one).
// Empty when the line has fewer fields; missing then receives how many it
// has (it is left alone otherwise). scratch holds an unquoted field.
std::string_view fieldOf(std::string_view line, int Column, char separator, std::string& scratch,
                         int* missing = nullptr);

// Every field of a line, as fieldOf takes them out. The views point into
// line or into scratch, which holds the unquoted fields.
void splitFields(std::string_view line, char separator, std::vector<std::string_view>& fields,
                 std::deque<std::string>& scratch);
