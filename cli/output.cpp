#include "cli/output.h"

#include "cli/sysio.h"

#include "symbology/text.h"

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

// Every field goes out in UTF-8, as the window shows it: a field that is not
// valid UTF-8 (a Windows-1252 product name or input line) is read as
// Windows-1252.
const TRecord& TRecordWriter::asUtf8(const TRecord& record) {
    bool allUtf8 = true;
    for (int i = 0; i < fieldCount_ && allUtf8; ++i)
        allUtf8 = IsUtf8(field(record, i));
    if (allUtf8)
        return record;
    for (int i = 0; i < fieldCount_; ++i) {
        const auto at = static_cast<size_t>(fields_[static_cast<size_t>(i)]);
        converted_[at] = TextToUtf8(record[at]);
        convertedRecord_[at] = converted_[at];
    }
    return convertedRecord_;
}

void TRecordWriter::write(const TRecord& original) {
    // Most records are ASCII: TSV writes them in one pass that looks at
    // each byte once.
    if (format_ == TOutputFormat::Tsv && writeAsciiTsvRecord(original))
        return;
    const TRecord& record = asUtf8(original);
    switch (format_) {
    case TOutputFormat::Tsv:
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
// writes it; false, with nothing written, when the record is too large for
// the buffer or holds a byte that is not ASCII (which may need decoding).
bool TRecordWriter::writeAsciiTsvRecord(const TRecord& record) {
    std::size_t size = static_cast<std::size_t>(fieldCount_);
    for (int i = 0; i < fieldCount_; ++i)
        size += field(record, i).size();
    char* at = out_.reserve(size);
    if (!at)
        return false;
    unsigned char seen = 0;
    for (int i = 0; i < fieldCount_; ++i) {
        if (i > 0)
            *at++ = '\t';
        for (const char c : field(record, i)) {
            seen |= static_cast<unsigned char>(c);
            *at++ = isTsvSeparator(c) ? ' ' : c;
        }
    }
    if (seen >= 0x80)
        return false;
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

// The text is UTF-8 already (write() saw to it); only the characters that
// JSON does not allow in a string are escaped.
void TRecordWriter::writeJsonString(std::string_view text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out_.put('"');
    for (const char byte : text) {
        const auto c = static_cast<unsigned char>(byte);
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
