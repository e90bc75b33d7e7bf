#include "cli/lines.h"

#include "cli/sysio.h"

#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>

namespace {

// Bytes asked of the system per read (small enough to stay in the
// processor's cache); the buffer holds one cut line more.
constexpr std::size_t kReadSize = 1 << 17;

// The first LF or CR in [from, end), or null. Lines of numbers are short: a
// word of eight bytes at a time finds their ends without a call.
const char* findLineEndByte(const char* from, const char* end) {
    constexpr std::uint64_t kOnes = 0x0101010101010101, kTopBits = 0x8080808080808080;
    constexpr std::uint64_t kLineFeeds = kOnes * '\n', kReturns = kOnes * '\r';
    if constexpr (std::endian::native == std::endian::little) {
        for (; end - from >= 8; from += 8) {
            std::uint64_t word;
            std::memcpy(&word, from, 8);
            const std::uint64_t lf = word ^ kLineFeeds, cr = word ^ kReturns; // zero bytes there
            // Each test marks its lowest zero byte exactly (only bytes above
            // it can be marked falsely), so the lowest mark of both is right.
            const std::uint64_t marks =
                ((lf - kOnes) & ~lf & kTopBits) | ((cr - kOnes) & ~cr & kTopBits);
            if (marks != 0)
                return from + std::countr_zero(marks) / 8; // the lowest address: little-endian
        }
    }
    for (; from < end; ++from)
        if (*from == '\n' || *from == '\r')
            return from;
    return nullptr;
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
    : fd_(fd), maxLine_(MaxLine / 2 * 2 > 0 ? MaxLine / 2 * 2 : 2),
      buffer_(std::make_unique_for_overwrite<char[]>(maxLine_ + kReadSize)),
      capacity_(maxLine_ + kReadSize) {}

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

// Looks at the first two bytes for a UTF-16 byte order mark, which is no
// part of the first line.
bool TLineReader::start() {
    while (end_ < 2 && !eof_)
        if (!fill())
            return false;
    started_ = true;
    if (end_ < 2)
        return true;
    const auto first = static_cast<unsigned char>(buffer_[0]);
    const auto second = static_cast<unsigned char>(buffer_[1]);
    if (first == 0xFF && second == 0xFE)
        encoding_ = TEncoding::Utf16Le;
    else if (first == 0xFE && second == 0xFF)
        encoding_ = TEncoding::Utf16Be;
    else
        return true;
    consume(2);
    return true;
}

unsigned TLineReader::unitAt(std::size_t at) const {
    const auto byte = [this](std::size_t i) { return static_cast<unsigned char>(buffer_[i]); };
    switch (encoding_) {
    case TEncoding::Utf16Le:
        return byte(at) | unsigned(byte(at + 1)) << 8;
    case TEncoding::Utf16Be:
        return unsigned(byte(at)) << 8 | byte(at + 1);
    default:
        return byte(at);
    }
}

// Where the first line end (LF or CR) in [from, to) begins, or npos; from
// and to lie on unit starts.
std::size_t TLineReader::findLineEnd(std::size_t from, std::size_t to) const {
    if (encoding_ == TEncoding::Bytes) {
        const char* found = findLineEndByte(buffer_.get() + from, buffer_.get() + to);
        return found ? static_cast<std::size_t>(found - buffer_.get()) : std::string_view::npos;
    }
    for (std::size_t at = from; at + 2 <= to; at += 2)
        if (const unsigned code = unitAt(at); code == '\n' || code == '\r')
            return at;
    return std::string_view::npos;
}

void TLineReader::consume(std::size_t count) {
    begin_ += count;
    consumed_ += count;
}

// count bytes from from as the line handed out: themselves, or UTF-16 in
// UTF-8 (a unit cut in half at the end of the input reads as U+FFFD).
std::string_view TLineReader::text(std::size_t from, std::size_t count) {
    if (encoding_ == TEncoding::Bytes)
        return std::string_view(buffer_.get() + from, count);
    // Stateless: half a unit at the end is decoded too (as U+FFFD), not
    // kept for more input.
    QStringDecoder decoder(encoding_ == TEncoding::Utf16Le ? QStringConverter::Utf16LE
                                                           : QStringConverter::Utf16BE,
                           QStringConverter::Flag::Stateless);
    const QByteArray utf8 =
        QString(decoder(QByteArrayView(buffer_.get() + from, static_cast<qsizetype>(count))))
            .toUtf8();
    decoded_.assign(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    return decoded_;
}

// After a line that ended at CR: an LF right behind it belongs to that line
// end (CR LF), and is skipped once the next byte is there.
TLineReader::TStep TLineReader::skipLf() {
    if (whole() == 0 && !eof_)
        return fill() ? TStep::Again : TStep::Error;
    if (whole() > 0 && unitAt(begin_) == '\n')
        consume(unit());
    afterCr_ = false;
    return TStep::Again;
}

// The rest of a cut line, up to and with its line end.
TLineReader::TStep TLineReader::skipRest() {
    const std::size_t at = findLineEnd(begin_, begin_ + whole());
    if (at != std::string_view::npos) {
        afterCr_ = unitAt(at) == '\r';
        consume(at + unit() - begin_);
        skipping_ = false;
        return TStep::Again;
    }
    consume(whole());
    if (eof_) {
        consume(end_ - begin_); // half a unit at the very end
        return TStep::Done;
    }
    return fill() ? TStep::Again : TStep::Error;
}

TLineReader::TRead TLineReader::next(std::string_view& line, bool& cut) {
    cut = false;
    if (!started_ && !start())
        return TRead::Error;
    for (;;) {
        if (afterCr_ || skipping_) {
            const TStep step = afterCr_ ? skipLf() : skipRest();
            if (step == TStep::Error)
                return TRead::Error;
            if (step == TStep::Done)
                return TRead::End;
            continue;
        }
        // A line end is looked for no further than one that would end a
        // line of maxLine_ bytes.
        const std::size_t limit = std::min(whole(), maxLine_ + unit());
        const std::size_t at = findLineEnd(begin_ + scanned_, begin_ + limit);
        if (at != std::string_view::npos) {
            line = text(begin_, at - begin_);
            afterCr_ = unitAt(at) == '\r';
            consume(at + unit() - begin_);
            scanned_ = 0;
            return TRead::Line;
        }
        scanned_ = limit;
        if (limit > maxLine_) {
            // The view stays in place until the next call, which skips on.
            line = text(begin_, maxLine_);
            cut = true;
            consume(maxLine_);
            scanned_ = 0;
            skipping_ = true;
            return TRead::Line;
        }
        if (eof_) {
            if (begin_ == end_)
                return TRead::End;
            line = text(begin_, end_ - begin_);
            consume(end_ - begin_);
            scanned_ = 0;
            return TRead::Line;
        }
        if (!fill())
            return TRead::Error;
    }
}

namespace {

// Where a CSV record stands after some of its text: inside a quoted field,
// or at the start of a field.
struct TQuoteState {
    bool FieldStart = true;
    bool Quoted = false;

    void feed(std::string_view text, char separator) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            if (Quoted) {
                if (c == '"' && i + 1 < text.size() && text[i + 1] == '"')
                    ++i; // a doubled quote inside the field
                else if (c == '"')
                    Quoted = false;
            } else if (c == separator) {
                FieldStart = true;
            } else if (c == '"' && FieldStart) {
                Quoted = true;
                FieldStart = false;
            } else if (c != ' ') {
                FieldStart = false;
            }
        }
    }
};

} // namespace

bool endsInQuotes(std::string_view line, char separator) {
    if (separator == '\t')
        return false;
    TQuoteState state;
    state.feed(line, separator);
    return state.Quoted;
}

TLineReader::TRead TRecordReader::next(std::string_view& record, bool& cut, char& separator,
                                       bool join) {
    const TLineReader::TRead read = reader_.next(record, cut);
    if (read != TLineReader::TRead::Line)
        return read;
    ++lines_;
    if (separator == 0)
        separator = separatorFor(record);
    if (!join || cut || separator == '\t')
        return read;
    TQuoteState state;
    state.feed(record, separator);
    if (!state.Quoted)
        return read;
    joined_.assign(record);
    std::string_view more;
    bool moreCut = false;
    while (state.Quoted) {
        const TLineReader::TRead next = reader_.next(more, moreCut);
        if (next == TLineReader::TRead::Error)
            return next;
        if (next == TLineReader::TRead::End)
            break; // an unclosed quote ends with the input
        ++lines_;
        joined_ += '\n';
        if (joined_.size() + more.size() > maxRecord_ || moreCut) {
            // Too long for a record: its start is handed out cut.
            joined_.append(more.substr(0, maxRecord_ - std::min(maxRecord_, joined_.size())));
            cut = true;
            break;
        }
        joined_ += more;
        state.feed(more, separator);
    }
    record = joined_;
    return TLineReader::TRead::Line;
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

std::string_view fieldOf(std::string_view line, int Column, char separator, std::string& scratch,
                         int* missing) {
    std::size_t start = 0;
    for (int field = 1;; ++field) {
        std::size_t next = 0;
        const std::string_view value = fieldAt(line, start, separator, scratch, next);
        if (field == Column)
            return value;
        if (next == std::string_view::npos) {
            if (missing)
                *missing = field;
            return {};
        }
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
