#include "imaging/printexport/bilevelwriters.h"

#include <array>
#include <cmath>
#include <cstdint>

namespace printexport {

namespace {

void put16(std::string& out, std::uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

void put32(std::string& out, std::uint32_t v) {
    put16(out, static_cast<std::uint16_t>(v & 0xFFFF));
    put16(out, static_cast<std::uint16_t>(v >> 16));
}

// PackBits (TIFF 6.0, section 9) of one row: runs of 2 or more equal bytes
// as a repeat, everything else as literal stretches of at most 128 bytes.
void packBits(const uchar* row, int n, std::string& out) {
    int i = 0;
    while (i < n) {
        int run = 1;
        while (i + run < n && run < 128 && row[i + run] == row[i])
            ++run;
        if (run >= 2) {
            out += static_cast<char>(1 - run);
            out += static_cast<char>(row[i]);
            i += run;
            continue;
        }
        const int start = i;
        while (i < n && i - start < 128 && !(i + 1 < n && row[i + 1] == row[i]))
            ++i;
        if (i == start) // a run begins here after all
            continue;
        out += static_cast<char>(i - start - 1);
        out.append(reinterpret_cast<const char*>(row + start), static_cast<std::size_t>(i - start));
    }
}

// The bytes of a row with the bits past the picture's width cleared.
const uchar* cleanRow(const QImage& mono, int y, std::string& scratch) {
    const int bytes = (mono.width() + 7) / 8;
    scratch.assign(reinterpret_cast<const char*>(mono.constScanLine(y)),
                   static_cast<std::size_t>(bytes));
    if (const int spare = bytes * 8 - mono.width())
        scratch.back() = static_cast<char>(scratch.back() & (0xFF << spare));
    return reinterpret_cast<const uchar*>(scratch.data());
}

enum TType : std::uint16_t { kShort = 3, kLong = 4, kRational = 5 };

struct TEntry {
    std::uint16_t Tag;
    TType Type;
    std::uint32_t Value;
};

} // namespace

void writeTiff(const QImage& mono, std::string& out) {
    const std::size_t begin = out.size();
    out += "II";
    put16(out, 42);
    put32(out, 0); // IFD offset, filled in below
    const auto offset = [&] { return static_cast<std::uint32_t>(out.size() - begin); };

    const std::uint32_t strip = offset();
    const int rowBytes = (mono.width() + 7) / 8;
    std::string row;
    for (int y = 0; y < mono.height(); ++y)
        packBits(cleanRow(mono, y, row), rowBytes, out);
    const std::uint32_t stripBytes = offset() - strip;
    if (out.size() % 2)
        out += '\0'; // word boundary for the values that follow

    const std::uint32_t resolution = offset();
    const auto dpi = static_cast<std::uint32_t>(std::lround(mono.dotsPerMeterX() * 0.0254));
    for (int axis = 0; axis < 2; ++axis) {
        put32(out, dpi);
        put32(out, 1);
    }

    const std::array<TEntry, 12> entries = {{
        {256, kLong, static_cast<std::uint32_t>(mono.width())},  // ImageWidth
        {257, kLong, static_cast<std::uint32_t>(mono.height())}, // ImageLength
        {258, kShort, 1},                                        // BitsPerSample
        {259, kShort, 32773},                                    // Compression: PackBits
        {262, kShort, 0},                                        // Photometric: white is zero
        {273, kLong, strip},                                     // StripOffsets
        {277, kShort, 1},                                        // SamplesPerPixel
        {278, kLong, static_cast<std::uint32_t>(mono.height())}, // RowsPerStrip
        {279, kLong, stripBytes},                                // StripByteCounts
        {282, kRational, resolution},                            // XResolution
        {283, kRational, resolution + 8},                        // YResolution
        {296, kShort, 2},                                        // ResolutionUnit: inch
    }};
    const std::uint32_t ifd = offset();
    out[begin + 4] = static_cast<char>(ifd & 0xFF);
    out[begin + 5] = static_cast<char>((ifd >> 8) & 0xFF);
    out[begin + 6] = static_cast<char>((ifd >> 16) & 0xFF);
    out[begin + 7] = static_cast<char>(ifd >> 24);
    put16(out, static_cast<std::uint16_t>(entries.size()));
    for (const TEntry& e : entries) {
        put16(out, e.Tag);
        put16(out, e.Type);
        put32(out, 1);
        if (e.Type == kShort) {
            put16(out, static_cast<std::uint16_t>(e.Value));
            put16(out, 0);
        } else {
            put32(out, e.Value);
        }
    }
    put32(out, 0); // no further IFD
}

void writeBmp(const QImage& mono, std::string& out) {
    const int rowBytes = (mono.width() + 7) / 8;
    const int padded = (rowBytes + 3) / 4 * 4;
    const std::uint32_t headers = 14 + 40 + 8;
    const std::uint32_t pixels = static_cast<std::uint32_t>(padded * mono.height());
    out += "BM";
    put32(out, headers + pixels);
    put32(out, 0);
    put32(out, headers);
    put32(out, 40);
    put32(out, static_cast<std::uint32_t>(mono.width()));
    put32(out, static_cast<std::uint32_t>(mono.height())); // rows bottom-up
    put16(out, 1);                                         // planes
    put16(out, 1);                                         // bits per pixel
    put32(out, 0);                                         // no compression
    put32(out, pixels);
    put32(out, static_cast<std::uint32_t>(mono.dotsPerMeterX()));
    put32(out, static_cast<std::uint32_t>(mono.dotsPerMeterY()));
    put32(out, 2);          // colours used
    put32(out, 2);          // colours important
    put32(out, 0x00FFFFFF); // index 0 white
    put32(out, 0x00000000); // index 1 black
    std::string row;
    for (int y = mono.height() - 1; y >= 0; --y) {
        out.append(reinterpret_cast<const char*>(cleanRow(mono, y, row)),
                   static_cast<std::size_t>(rowBytes));
        out.append(static_cast<std::size_t>(padded - rowBytes), '\0');
    }
}

} // namespace printexport
