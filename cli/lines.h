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

// Reads a file descriptor line by line through one buffer. A line longer
// than MaxLine is handed out cut to its first MaxLine bytes, marked as cut,
// and the rest of it is skipped, so memory stays bounded whatever the input.
class TLineReader {
  public:
    TLineReader(int fd, std::size_t MaxLine);

    enum class TRead { Line, End, Error };
    // The next line without its LF. The view stays valid until the next call.
    // After Error, error() holds the errno value.
    TRead next(std::string_view& line, bool& cut);

    int error() const { return error_; }
    std::uint64_t bytesConsumed() const { return consumed_; }

  private:
    bool fill();

    int fd_;
    std::size_t maxLine_;
    std::unique_ptr<char[]> buffer_; // not cleared: only what is read is looked at
    std::size_t capacity_;
    std::size_t begin_ = 0;   // first byte not yet handed out
    std::size_t scanned_ = 0; // bytes from begin_ known to hold no LF
    std::size_t end_ = 0;
    bool eof_ = false;
    bool skipping_ = false; // inside the rest of a cut line
    int error_ = 0;
    std::uint64_t consumed_ = 0;
};

// The line without a trailing CR and without the spaces around it.
std::string_view trimLine(std::string_view line);

// The field separator of CSV or TSV input, chosen by the first line: TAB
// when it holds one, else a semicolon when it holds one and no comma (CSV
// as German or French spreadsheets write it), else a comma.
char separatorFor(std::string_view firstLine);

// The Column-th field (from 1) of a line, without the spaces around it; a
// CSV field in double quotes is unquoted (a doubled quote stands for one).
// Empty when the line has fewer fields. scratch holds an unquoted field.
std::string_view fieldOf(std::string_view line, int Column, char separator, std::string& scratch);

// Every field of a line, as fieldOf takes them out. The views point into
// line or into scratch, which holds the unquoted fields.
void splitFields(std::string_view line, char separator, std::vector<std::string_view>& fields,
                 std::deque<std::string>& scratch);
