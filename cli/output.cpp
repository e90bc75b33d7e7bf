#include "cli/output.h"

#include "cli/sysio.h"

#include "symbology/text.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>

TOutput::TOutput(int fd, std::size_t capacity)
    : fd_(fd), buffer_(std::make_unique_for_overwrite<char[]>(capacity)), capacity_(capacity) {}

TOutput::TOutput(std::string& memory, std::size_t capacity) : TOutput(-1, capacity) {
    memory_ = &memory;
}

TOutput::~TOutput() {
    flush();
}

void TOutput::append(std::string_view text) {
    while (!text.empty()) {
        if (used_ == capacity_)
            flush();
        const std::size_t n = std::min(text.size(), capacity_ - used_);
        std::memcpy(buffer_.get() + used_, text.data(), n);
        used_ += n;
        text.remove_prefix(n);
    }
}

char* TOutput::reserve(std::size_t n) {
    if (n > capacity_)
        return nullptr;
    if (capacity_ - used_ < n)
        flush();
    return buffer_.get() + used_;
}

bool TOutput::flush() {
    if (memory_) {
        memory_->append(buffer_.get(), used_);
        used_ = 0;
        return true;
    }
    std::size_t done = 0;
    while (done < used_ && error_ == 0) {
        const std::ptrdiff_t n = sysio::writeSome(fd_, buffer_.get() + done, used_ - done);
        if (n >= 0)
            done += static_cast<std::size_t>(n);
        else if (errno != EINTR)
            error_ = errno;
    }
    used_ = 0;
    return error_ == 0;
}

std::vector<TField> defaultFields(TFieldChoice choice) {
    std::vector<TField> fields;
    for (int f = 0; f < kFieldCount; ++f) {
        const bool scanField = f == fFile || f == fPage || f == fPosition;
        if ((scanField && !choice.Scan) || (f == fExpected && !choice.Expected) ||
            (f == fModules && !choice.Modules) ||
            (f >= fMagnification && f <= fVerdict && !choice.Preflight))
            continue;
        fields.push_back(static_cast<TField>(f));
    }
    return fields;
}

TRecordWriter::TRecordWriter(TOutput& out, TOutputFormat format, const std::vector<TField>& fields)
    : out_(out), format_(format), fields_(fields.begin(), fields.end()),
      fieldCount_(static_cast<int>(fields.size())) {}

void TRecordWriter::writeHeader(std::span<const std::string_view> leading) {
    setLeadingNames(leading);
    if (format_ == TOutputFormat::Json)
        return;
    write(kFieldNames, leading);
}

// Every field goes out in UTF-8, as the window shows it: a field that is not
// valid UTF-8 (a Windows-1252 product name or input line) is read as
// Windows-1252.
const TRecord& TRecordWriter::asUtf8(const TRecord& record) {
    bool allUtf8 = true;
    for (int i = 0; i < fieldCount_ && allUtf8; ++i)
        allUtf8 = isUtf8(field(record, i));
    if (allUtf8)
        return record;
    for (int i = 0; i < fieldCount_; ++i) {
        const auto at = static_cast<size_t>(fields_[static_cast<size_t>(i)]);
        converted_[at] = textToUtf8(record[at]);
        convertedRecord_[at] = converted_[at];
    }
    return convertedRecord_;
}

void TRecordWriter::write(const TRecord& original, std::span<const std::string_view> leading,
                          TFieldMask plain) {
    // Most records are ASCII: TSV writes them straight into the buffer.
    if (format_ == TOutputFormat::Tsv && leading.empty() && writeAsciiTsvRecord(original, plain))
        return;
    const TRecord& record = asUtf8(original);
    if (format_ == TOutputFormat::Json)
        out_.put('{');
    writeLeading(leading);
    for (int i = 0; i < fieldCount_; ++i) {
        const int at = static_cast<int>(leading.size()) + i;
        const int id = fields_[static_cast<size_t>(i)];
        if (format_ == TOutputFormat::Json && (id == fPage || id == fPosition))
            writeJsonNumbers(at, field(kFieldNames, i), field(record, i));
        else
            writeField(at, field(kFieldNames, i), field(record, i));
    }
    // RFC 4180 ends every record with CR LF.
    out_.append(format_ == TOutputFormat::Csv    ? "\r\n"
                : format_ == TOutputFormat::Json ? "}\n"
                                                 : "\n");
}

// The input line's own fields, in UTF-8 as the record's; in JSON named by
// the input's header, else column1, column2, ...
void TRecordWriter::writeLeading(std::span<const std::string_view> leading) {
    convertedLeading_.resize(std::max(convertedLeading_.size(), leading.size()));
    std::string name;
    for (size_t i = 0; i < leading.size(); ++i) {
        if (format_ == TOutputFormat::Json) {
            name = i < leadingNames_.size() ? leadingNames_[i] : "column" + std::to_string(i + 1);
            if (!isUtf8(name))
                name = textToUtf8(name);
        }
        std::string_view text = leading[i];
        if (!isUtf8(text)) {
            convertedLeading_[i] = textToUtf8(text);
            text = convertedLeading_[i];
        }
        writeField(static_cast<int>(i), name, text);
    }
}

// The index-th field of a line (from 0), its separator before it.
void TRecordWriter::writeField(int index, std::string_view name, std::string_view text) {
    switch (format_) {
    case TOutputFormat::Tsv:
        if (index > 0)
            out_.put('\t');
        writeTsvField(text);
        break;
    case TOutputFormat::Csv:
        if (index > 0)
            out_.put(csvSeparator_);
        writeCsvField(text);
        break;
    case TOutputFormat::Json:
        if (index > 0)
            out_.put(',');
        writeJsonString(name);
        out_.put(':');
        writeJsonString(text);
        break;
    }
}

// JSON writes the page as a number and the position as an object of its
// numbers, {"x":120,"y":45}; null where the field is empty (a picture has no
// page, an unread file no position). CSV and TSV keep the text "120,45".
void TRecordWriter::writeJsonNumbers(int index, std::string_view name, std::string_view text) {
    if (index > 0)
        out_.put(',');
    writeJsonString(name);
    out_.put(':');
    const auto comma = text.find(',');
    const auto isNumber = [](std::string_view digits) {
        return !digits.empty() &&
               std::all_of(digits.begin() + (digits.front() == '-' ? 1 : 0), digits.end(),
                           [](char c) { return c >= '0' && c <= '9'; }) &&
               digits != "-";
    };
    if (comma == std::string_view::npos && isNumber(text)) {
        out_.append(text);
    } else if (comma != std::string_view::npos && isNumber(text.substr(0, comma)) &&
               isNumber(text.substr(comma + 1))) {
        out_.append("{\"x\":");
        out_.append(text.substr(0, comma));
        out_.append(",\"y\":");
        out_.append(text.substr(comma + 1));
        out_.put('}');
    } else if (text.empty()) {
        out_.append("null");
    } else {
        writeJsonString(text);
    }
}

namespace {

bool isTsvSeparator(char c) {
    return c == '\t' || c == '\n' || c == '\r';
}

// Copies a short field without a call: two overlapping moves of the
// largest power of two that fits (most fields are 5 to 32 bytes); longer
// ones go to memcpy.
inline void copyField(char* to, const char* from, std::size_t n) {
    const auto pair = [&](auto word) {
        constexpr std::size_t kWord = sizeof(word);
        std::memcpy(&word, from, kWord);
        std::memcpy(to, &word, kWord);
        std::memcpy(&word, from + n - kWord, kWord);
        std::memcpy(to + n - kWord, &word, kWord);
    };
    if (n > 32)
        std::memcpy(to, from, n);
    else if (n >= 16)
        pair(std::array<std::uint64_t, 2>{});
    else if (n >= 8)
        pair(std::uint64_t{});
    else if (n >= 4)
        pair(std::uint32_t{});
    else if (n > 0) {
        to[0] = from[0];
        to[n / 2] = from[n / 2];
        to[n - 1] = from[n - 1];
    }
}

} // namespace

// The whole record straight into the buffer, as the field-by-field path
// writes it; false, with nothing committed, when the record is too large for
// the buffer or a field holds a byte that is not printable ASCII (a TSV
// separator to replace, or text that may need decoding). Fields in plain
// are known to be printable ASCII and not looked at.
bool TRecordWriter::writeAsciiTsvRecord(const TRecord& record, TFieldMask plain) {
    // Locals, not members: the byte stores below could alias the members,
    // which would then be read again after each of them.
    const int* const first = fields_.data();
    const int* const last = first + fieldCount_;
    if (first == last)
        return false;
    std::size_t size = static_cast<std::size_t>(fieldCount_);
    for (const int* f = first; f != last; ++f)
        size += record[static_cast<size_t>(*f)].size();
    char* at = out_.reserve(size);
    if (!at)
        return false;
    for (const int* f = first; f != last; ++f) {
        const std::string_view text = record[static_cast<size_t>(*f)];
        if ((plain >> *f & 1u) == 0 && !printableAscii(text))
            return false;
        copyField(at, text.data(), text.size());
        at += text.size();
        *at++ = '\t';
    }
    at[-1] = '\n';
    out_.commit(at);
    return true;
}

// A TSV field cannot hold its separators: TAB, CR and LF become spaces.
void TRecordWriter::writeTsvField(std::string_view text) {
    for (const char c : text)
        out_.put(isTsvSeparator(c) ? ' ' : c);
}

void TRecordWriter::writeCsvField(std::string_view text) {
    const char special[] = {csvSeparator_, '"', '\r', '\n', '\0'};
    if (text.find_first_of(special) == std::string_view::npos) {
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
