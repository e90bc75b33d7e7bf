#include "cli/output.h"

#include "cli/sysio.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

TOutput::TOutput(int fd, std::size_t capacity) : fd_(fd), buffer_(capacity) {}

TOutput::~TOutput() {
    flush();
}

void TOutput::append(std::string_view text) {
    while (!text.empty()) {
        if (used_ == buffer_.size())
            flush();
        const std::size_t n = std::min(text.size(), buffer_.size() - used_);
        std::memcpy(buffer_.data() + used_, text.data(), n);
        used_ += n;
        text.remove_prefix(n);
    }
}

char* TOutput::reserve(std::size_t n) {
    if (n > buffer_.size())
        return nullptr;
    if (buffer_.size() - used_ < n)
        flush();
    return buffer_.data() + used_;
}

bool TOutput::flush() {
    std::size_t done = 0;
    while (done < used_ && error_ == 0) {
        const std::ptrdiff_t n = sysio::writeSome(fd_, buffer_.data() + done, used_ - done);
        if (n >= 0)
            done += static_cast<std::size_t>(n);
        else if (errno != EINTR)
            error_ = errno;
    }
    used_ = 0;
    return error_ == 0;
}

TRecordWriter::TRecordWriter(TOutput& out, TOutputFormat format, TFieldChoice choice)
    : out_(out), format_(format) {
    for (int f = 0; f < FieldCount; ++f) {
        const bool scanField = f == fFile || f == fPage || f == fPosition;
        if ((scanField && !choice.Scan) || (f == fExpected && !choice.Expected) ||
            (f == fModules && !choice.Modules))
            continue;
        fields_[static_cast<size_t>(fieldCount_++)] = f;
    }
}

void TRecordWriter::writeHeader() {
    if (format_ == TOutputFormat::Json)
        return;
    write(FieldNames);
}

void TRecordWriter::write(const TRecord& record) {
    switch (format_) {
    case TOutputFormat::Tsv:
        if (writeTsvRecord(record))
            break;
        for (int i = 0; i < fieldCount_; ++i) {
            if (i > 0)
                out_.put('\t');
            writeTsvField(field(record, i));
        }
        out_.put('\n');
        break;
    case TOutputFormat::Csv:
        // RFC 4180 ends every record with CR LF.
        for (int i = 0; i < fieldCount_; ++i) {
            if (i > 0)
                out_.put(',');
            writeCsvField(field(record, i));
        }
        out_.append("\r\n");
        break;
    case TOutputFormat::Json:
        out_.put('{');
        for (int i = 0; i < fieldCount_; ++i) {
            if (i > 0)
                out_.put(',');
            out_.put('"');
            out_.append(field(FieldNames, i));
            out_.append("\":");
            writeJsonString(field(record, i));
        }
        out_.append("}\n");
        break;
    }
}

namespace {

bool isTsvSeparator(char c) {
    return c == '\t' || c == '\n' || c == '\r';
}

} // namespace

// The whole record straight into the buffer, as the field-by-field path
// writes it; false when the record is too large for the buffer.
bool TRecordWriter::writeTsvRecord(const TRecord& record) {
    std::size_t size = static_cast<std::size_t>(fieldCount_);
    for (int i = 0; i < fieldCount_; ++i)
        size += field(record, i).size();
    char* at = out_.reserve(size);
    if (!at)
        return false;
    for (int i = 0; i < fieldCount_; ++i) {
        if (i > 0)
            *at++ = '\t';
        for (const char c : field(record, i))
            *at++ = isTsvSeparator(c) ? ' ' : c;
    }
    *at++ = '\n';
    out_.commit(at);
    return true;
}

// A TSV field cannot hold its separators: TAB, CR and LF become spaces.
void TRecordWriter::writeTsvField(std::string_view text) {
    for (const char c : text)
        out_.put(isTsvSeparator(c) ? ' ' : c);
}

void TRecordWriter::writeCsvField(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        out_.append(text);
        return;
    }
    out_.put('"');
    for (const char c : text) {
        if (c == '"')
            out_.put('"');
        out_.put(c);
    }
    out_.put('"');
}

namespace {

// Length of the well-formed UTF-8 sequence at the start of text (RFC 3629:
// no overlong forms, no surrogates, nothing above U+10FFFF), else 0.
std::size_t utf8SequenceLength(std::string_view text) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(0);
    std::size_t length;
    unsigned char low = 0x80, high = 0xBF; // bounds of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (text.size() < length || byte(1) < low || byte(1) > high)
        return 0;
    for (std::size_t i = 2; i < length; ++i)
        if (byte(i) < 0x80 || byte(i) > 0xBF)
            return 0;
    return length;
}

} // namespace

// JSON strings must be valid UTF-8: a byte that does not belong to a
// well-formed sequence is written as U+FFFD.
void TRecordWriter::writeJsonString(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out_.put('"');
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x80) {
            const std::size_t length = utf8SequenceLength(text.substr(i));
            if (length == 0) {
                out_.append("\xEF\xBF\xBD");
                ++i;
            } else {
                out_.append(text.substr(i, length));
                i += length;
            }
            continue;
        }
        ++i;
        switch (c) {
        case '"':
            out_.append("\\\"");
            break;
        case '\\':
            out_.append("\\\\");
            break;
        case '\n':
            out_.append("\\n");
            break;
        case '\r':
            out_.append("\\r");
            break;
        case '\t':
            out_.append("\\t");
            break;
        default:
            if (c < 0x20) {
                out_.append("\\u00");
                out_.put(kHex[c >> 4]);
                out_.put(kHex[c & 0xF]);
            } else {
                out_.put(static_cast<char>(c));
            }
        }
    }
    out_.put('"');
}
