#include "data/compress.h"

#include "data/fileio.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <new>
#include <vector>

namespace {

constexpr std::size_t kBlockSize = 32768;
constexpr unsigned kFirstInternal = 256;
constexpr unsigned kMaxSymbols = 256;
constexpr std::size_t kHeaderSize = 6;       // ContentLength, SymbolCount
constexpr std::size_t kRepeatRecordSize = 5; // Symbol, RepeatCount
constexpr std::size_t kNodeSize = 4;         // Left, Right
const std::string kErrorText = "Error";

std::uint32_t readLe32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
           std::uint32_t(p[3]) << 24;
}

unsigned readLe16(const unsigned char* p) {
    return unsigned(p[0]) | unsigned(p[1]) << 8;
}

// Input of a decode: a file read by std::fread, or bytes already in memory.
// read() returns how many bytes it delivered; fewer than asked means the end
// of the input or a read failure, and either ends the decode where it matters.
class TFileSource {
  public:
    explicit TFileSource(std::FILE* file) : file_(file) {}
    std::size_t read(unsigned char* buffer, std::size_t count) {
        return std::fread(buffer, 1, count, file_);
    }
    bool failed() const { return std::ferror(file_) != 0; }

  private:
    std::FILE* file_;
};

class TMemorySource {
  public:
    explicit TMemorySource(std::string_view bytes) : rest_(bytes) {}
    std::size_t read(unsigned char* buffer, std::size_t count) {
        const std::size_t n = std::min(count, rest_.size());
        for (std::size_t i = 0; i < n; ++i)
            buffer[i] = static_cast<unsigned char>(rest_[i]);
        rest_.remove_prefix(n);
        return n;
    }
    bool failed() const { return false; }

  private:
    std::string_view rest_;
};

// Where decoded bytes go: always the text, and the output file when one is open.
struct TSink {
    std::string text;
    std::FILE* file = nullptr;

    bool deliver(const unsigned char* bytes, std::size_t count) {
        if (file && std::fwrite(bytes, 1, count, file) != count)
            return false;
        text.append(reinterpret_cast<const char*>(bytes), count);
        return true;
    }
};

template <class Source> bool readExact(Source& source, unsigned char* buffer, std::size_t count) {
    return source.read(buffer, count) == count;
}

// True when nothing at all follows; a read failure does not count as the end.
template <class Source> bool atEnd(Source& source) {
    unsigned char probe;
    return source.read(&probe, 1) == 0 && !source.failed();
}

template <class Source>
bool decodeRepeat(Source& source, TSink& sink, std::uint32_t contentLength) {
    std::array<unsigned char, kRepeatRecordSize> record;
    if (!readExact(source, record.data(), record.size()))
        return false;
    const unsigned char symbol = record[0];
    const std::uint32_t repeatCount = readLe32(record.data() + 1);
    if (repeatCount != contentLength || !atEnd(source))
        return false;
    const std::vector<unsigned char> run(std::min<std::size_t>(repeatCount, kBlockSize), symbol);
    for (std::uint32_t left = repeatCount; left > 0;) {
        const std::size_t n = std::min<std::size_t>(left, run.size());
        if (!sink.deliver(run.data(), n))
            return false;
        left -= static_cast<std::uint32_t>(n);
    }
    return true;
}

// Children of the internal nodes 256 .. 256 + count - 1, [node - 256][bit].
using TNodeTable = std::array<std::array<std::uint16_t, 2>, kMaxSymbols - 1>;

// A writer may number the internal nodes below the root in any order, so a
// child may carry a higher number than its parent. Every child must name a
// leaf or an internal node other than the root, and the walk from the root
// must reach no internal node twice: then the table is a tree without a
// cycle, every walk from the root reaches a leaf within 255 steps, and no
// walk leaves the table.
template <class Source> bool readNodeTable(Source& source, TNodeTable& nodes, unsigned count) {
    std::array<unsigned char, kNodeSize*(kMaxSymbols - 1)> raw;
    if (!readExact(source, raw.data(), kNodeSize * count))
        return false;
    const unsigned root = kFirstInternal + count - 1;
    for (unsigned i = 0; i < count; ++i) {
        for (unsigned side = 0; side < 2; ++side) {
            const unsigned child = readLe16(raw.data() + kNodeSize * i + 2 * side);
            if (child >= root)
                return false;
            nodes[i][side] = static_cast<std::uint16_t>(child);
        }
    }
    std::array<bool, kMaxSymbols - 1> reached{};
    std::array<std::uint16_t, kMaxSymbols - 1> pending;
    std::size_t pendingCount = 0;
    reached[root - kFirstInternal] = true;
    pending[pendingCount++] = static_cast<std::uint16_t>(root);
    while (pendingCount > 0) {
        const unsigned node = pending[--pendingCount];
        for (const std::uint16_t child : nodes[node - kFirstInternal]) {
            if (child < kFirstInternal)
                continue;
            if (reached[child - kFirstInternal])
                return false;
            reached[child - kFirstInternal] = true;
            pending[pendingCount++] = child;
        }
    }
    return true;
}

template <class Source>
bool decodeStream(Source& source, TSink& sink, std::uint32_t contentLength, unsigned symbolCount) {
    if (contentLength == 0)
        return false;
    TNodeTable nodes;
    const unsigned internalCount = symbolCount - 1;
    if (!readNodeTable(source, nodes, internalCount))
        return false;
    const unsigned root = kFirstInternal + internalCount - 1;

    std::vector<unsigned char> block(kBlockSize);
    std::vector<unsigned char> output(kBlockSize);
    std::size_t outputFill = 0;
    std::uint32_t produced = 0;
    unsigned node = root;
    for (;;) {
        const std::size_t blockLength = source.read(block.data(), block.size());
        if (blockLength == 0)
            return false; // the stream ended before ContentLength bytes
        for (std::size_t pos = 0; pos < blockLength; ++pos) {
            const unsigned byte = block[pos];
            for (int bit = 7; bit >= 0; --bit) {
                node = nodes[node - kFirstInternal][(byte >> bit) & 1u];
                if (node >= kFirstInternal)
                    continue;
                output[outputFill++] = static_cast<unsigned char>(node);
                ++produced;
                if (outputFill == output.size() || produced == contentLength) {
                    if (!sink.deliver(output.data(), outputFill))
                        return false;
                    outputFill = 0;
                    if (produced == contentLength)
                        return true;
                }
                node = root;
            }
        }
    }
}

template <class Source> bool decode(Source& source, TSink& sink) {
    std::array<unsigned char, kHeaderSize> header;
    if (!readExact(source, header.data(), header.size()))
        return false;
    const std::uint32_t contentLength = readLe32(header.data());
    const unsigned symbolCount = readLe16(header.data() + 4);
    if (symbolCount > kMaxSymbols || contentLength > kMaxContentLength)
        return false;
    if (symbolCount == 0)
        return contentLength == 0 && atEnd(source);
    if (symbolCount == 1)
        return decodeRepeat(source, sink, contentLength);
    return decodeStream(source, sink, contentLength, symbolCount);
}

} // namespace

void DecompressFile(const std::string& InputPath, const std::string& OutputPath,
                    std::string& Text) {
    Text = kErrorText;
    // A FIFO or a device is no container: it could block or never end.
    std::string reason;
    std::FILE* input = openRegularFile(InputPath, reason);
    if (!input)
        return;
    TSink sink;
    if (!OutputPath.empty()) {
        sink.file = openFile(OutputPath, "wb");
        if (!sink.file) {
            std::fclose(input);
            return;
        }
    }
    TFileSource source(input);
    bool ok = false;
    try {
        ok = decode(source, sink);
    } catch (const std::bad_alloc&) {
        ok = false;
    }
    ok = std::fclose(input) == 0 && ok;
    if (sink.file) {
        ok = std::fclose(sink.file) == 0 && ok;
        std::error_code ignored;
        if (!ok)
            std::filesystem::remove(filePath(OutputPath), ignored);
    }
    if (ok)
        Text = std::move(sink.text);
}

std::string decompressBytes(std::string_view bytes) {
    TMemorySource source(bytes);
    TSink sink;
    try {
        return decode(source, sink) ? std::move(sink.text) : kErrorText;
    } catch (const std::bad_alloc&) {
        return kErrorText;
    }
}
