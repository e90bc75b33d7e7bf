#include "cli/lines.h"

#include "cli/sysio.h"

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace {

// Bytes asked of the system per read (small enough to stay in the
// processor's cache); the buffer holds one cut line more.
constexpr std::size_t kReadSize = 1 << 17;

// The first LF in [from, end), or null. Lines of numbers are short: a word
// of eight bytes at a time finds most ends without a call to memchr.
const void* findLineFeed(const char* from, const char* end) {
    constexpr std::uint64_t kOnes = 0x0101010101010101, kTopBits = 0x8080808080808080;
    constexpr std::uint64_t kLineFeeds = kOnes * '\n';
    const bool littleEndian = std::endian::native == std::endian::little;
    for (int words = 0; littleEndian && words < 4 && end - from >= 8; ++words, from += 8) {
        std::uint64_t word;
        std::memcpy(&word, from, 8);
        word ^= kLineFeeds; // a zero byte where the LF is
        const std::uint64_t zero = (word - kOnes) & ~word & kTopBits;
        if (zero != 0)
            return from + std::countr_zero(zero) / 8; // the lowest address: little-endian
    }
    return std::memchr(from, '\n', static_cast<std::size_t>(end - from));
}

std::string_view trimSpaces(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

} // namespace

TLineReader::TLineReader(int fd, std::size_t MaxLine)
    : fd_(fd), maxLine_(MaxLine),
      buffer_(std::make_unique_for_overwrite<char[]>(MaxLine + kReadSize)),
      capacity_(MaxLine + kReadSize) {}

bool TLineReader::fill() {
    if (begin_ > 0) {
        std::memmove(buffer_.get(), buffer_.get() + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
    }
    for (;;) {
        const std::ptrdiff_t n = sysio::readSome(fd_, buffer_.get() + end_, capacity_ - end_);
        if (n > 0) {
            end_ += static_cast<std::size_t>(n);
            return true;
        }
        if (n == 0) {
            eof_ = true;
            return true;
        }
        if (errno != EINTR) {
            error_ = errno;
            return false;
        }
    }
}

TLineReader::TRead TLineReader::next(std::string_view& line, bool& cut) {
    cut = false;
    for (;;) {
        if (skipping_) {
            const char* data = buffer_.get();
            const void* lf = std::memchr(data + begin_, '\n', end_ - begin_);
            if (lf) {
                const std::size_t at =
                    static_cast<std::size_t>(static_cast<const char*>(lf) - data);
                consumed_ += at + 1 - begin_;
                begin_ = at + 1;
                skipping_ = false;
            } else {
                consumed_ += end_ - begin_;
                begin_ = end_ = 0;
                if (eof_)
                    return TRead::End;
                if (!fill())
                    return TRead::Error;
                continue;
            }
        }

        const char* data = buffer_.get();
        const std::size_t from = begin_ + scanned_;
        if (const void* lf = findLineFeed(data + from, data + end_)) {
            const std::size_t at = static_cast<std::size_t>(static_cast<const char*>(lf) - data);
            line = std::string_view(data + begin_, at - begin_);
            consumed_ += at + 1 - begin_;
            begin_ = at + 1;
            scanned_ = 0;
            return TRead::Line;
        }
        scanned_ = end_ - begin_;
        if (scanned_ >= maxLine_) {
            // The view stays in place until the next call, which skips on.
            line = std::string_view(data + begin_, maxLine_);
            cut = true;
            consumed_ += maxLine_;
            begin_ += maxLine_;
            scanned_ = 0;
            skipping_ = true;
            return TRead::Line;
        }
        if (eof_) {
            if (begin_ == end_)
                return TRead::End;
            line = std::string_view(data + begin_, end_ - begin_);
            consumed_ += end_ - begin_;
            begin_ = end_;
            scanned_ = 0;
            return TRead::Line;
        }
        if (!fill())
            return TRead::Error;
    }
}

std::string_view trimLine(std::string_view line) {
    if (!line.empty() && line.back() == '\r')
        line.remove_suffix(1);
    return trimSpaces(line);
}

char separatorFor(std::string_view firstLine) {
    if (firstLine.find('\t') != std::string_view::npos)
        return '\t';
    // Spreadsheets in the languages that write a decimal comma separate
    // their CSV fields with semicolons.
    if (firstLine.find(';') != std::string_view::npos &&
        firstLine.find(',') == std::string_view::npos)
        return ';';
    return ',';
}

namespace {

// The field that begins at start, without the spaces around it and unquoted
// into scratch when quoted; next becomes where the field after it begins,
// npos after the last.
std::string_view fieldAt(std::string_view line, std::size_t start, char separator,
                         std::string& scratch, std::size_t& next) {
    // Where this field ends: at the separator after it, outside quotes.
    std::size_t pos = start;
    while (pos < line.size() && line[pos] == ' ')
        ++pos;
    const bool quoted = separator != '\t' && pos < line.size() && line[pos] == '"';
    std::size_t end;
    if (quoted) {
        end = pos + 1;
        while (end < line.size()) {
            if (line[end] == '"') {
                if (end + 1 < line.size() && line[end + 1] == '"') {
                    end += 2;
                    continue;
                }
                ++end;
                break;
            }
            ++end;
        }
        end = std::min(line.find(separator, end), line.size());
    } else {
        end = std::min(line.find(separator, start), line.size());
    }
    next = end >= line.size() ? std::string_view::npos : end + 1;
    if (!quoted)
        return trimSpaces(line.substr(start, end - start));
    scratch.clear();
    for (std::size_t i = pos + 1; i < end; ++i) {
        if (line[i] == '"') {
            if (i + 1 < end && line[i + 1] == '"') {
                scratch += '"';
                ++i;
                continue;
            }
            break; // the closing quote; what follows it is ignored
        }
        scratch += line[i];
    }
    return trimSpaces(scratch);
}

} // namespace

std::string_view fieldOf(std::string_view line, int Column, char separator, std::string& scratch) {
    std::size_t start = 0;
    for (int field = 1;; ++field) {
        std::size_t next = 0;
        const std::string_view value = fieldAt(line, start, separator, scratch, next);
        if (field == Column)
            return value;
        if (next == std::string_view::npos)
            return {};
        start = next;
    }
}

void splitFields(std::string_view line, char separator, std::vector<std::string_view>& fields,
                 std::deque<std::string>& scratch) {
    fields.clear();
    std::size_t start = 0;
    for (std::size_t field = 0; start != std::string_view::npos; ++field) {
        if (scratch.size() <= field)
            scratch.emplace_back();
        fields.push_back(fieldAt(line, start, separator, scratch[field], start));
    }
}
