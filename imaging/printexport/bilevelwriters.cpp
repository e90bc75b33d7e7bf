/*
 * Builds a one-strip bilevel TIFF at the end of a caller's string. writeTiff opens a libtiff
 * handle whose file callbacks work on a TMemoryFile over that string, sets the tags, hands over a
 * strip already coded by appendGroup4 and writes the directory. The handle is closed before the
 * result is kept or cut back. libtiff's functions are reached through the table from tiffCalls, so
 * writeTiff returns false when that table is null.
 */
#include "imaging/printexport/bilevelwriters.h"

#include "imaging/printexport/group4.h"
#include "platform/lazylibrary.h"

#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <type_traits>

namespace printexport {

namespace {

// A growing string as libtiff's file: writes land at the current offset,
// seeks past the end leave a hole that the next write fills.
struct TMemoryFile {
    std::string& Out;
    // Length of Out when the TIFF was begun. File offsets count from here, so earlier bytes stay
    // untouched: with Begin 100, file offset 8 is index 108.
    std::size_t Begin;
    toff_t Offset = 0;
};

TMemoryFile& fileOf(thandle_t handle) {
    return *static_cast<TMemoryFile*>(static_cast<void*>(handle));
}

tmsize_t readNothing(thandle_t, void*, tmsize_t) {
    return 0;
}

tmsize_t writeAt(thandle_t handle, void* data, tmsize_t size) {
    TMemoryFile& file = fileOf(handle);
    const std::size_t at = file.Begin + static_cast<std::size_t>(file.Offset);
    const auto n = static_cast<std::size_t>(size);
    // Grows only when the write passes the end, so going back to patch an offset keeps what
    // follows. With Begin 0, 8 bytes held and 4 written at offset 10, the string becomes 14 long
    // and bytes 8 and 9 are zero.
    if (file.Out.size() < at + n)
        file.Out.resize(at + n);
    std::memcpy(file.Out.data() + at, data, n);
    file.Offset += static_cast<toff_t>(n);
    return size;
}

toff_t fileSize(thandle_t handle) {
    const TMemoryFile& file = fileOf(handle);
    return static_cast<toff_t>(file.Out.size() - file.Begin);
}

toff_t seekTo(thandle_t handle, toff_t offset, int whence) {
    TMemoryFile& file = fileOf(handle);
    // toff_t is unsigned: a negative step arrives wrapped, and the addition wraps it back.
    // SEEK_SET takes offset as it is.
    if (whence == SEEK_CUR)
        offset += file.Offset;
    else if (whence == SEEK_END)
        offset += fileSize(handle);
    file.Offset = offset;
    return offset;
}

int closeNothing(thandle_t) {
    return 0;
}

// Zero tells libtiff that no mapping is available.
int mapNothing(thandle_t, void**, toff_t*) {
    return 0;
}

void unmapNothing(thandle_t, void*, toff_t) {}

// libtiff's functions, from the library loaded at the first TIFF written:
// a program that writes none starts without libtiff and the codecs it loads.
struct TTiffCalls {
    decltype(&TIFFClientOpen) ClientOpen;
    decltype(&TIFFClose) Close;
    decltype(&TIFFSetField) SetField;
    decltype(&TIFFWriteRawStrip) WriteRawStrip;
    decltype(&TIFFWriteDirectory) WriteDirectory;
};

// Null when the library cannot be loaded.
const TTiffCalls* tiffCalls() {
    static TLazyLibrary library("tiff", 6);
    // Resolved once, even with several threads calling; a failure is kept too, so later calls
    // return null without another try.
    static const std::optional<TTiffCalls> kCalls = []() -> std::optional<TTiffCalls> {
        const auto get = [](auto& to, const char* name) {
            to = library.function<std::remove_pointer_t<std::remove_reference_t<decltype(to)>>>(
                name);
            return to != nullptr;
        };
        TTiffCalls c{};
        if (get(c.ClientOpen, "TIFFClientOpen") && get(c.Close, "TIFFClose") &&
            get(c.SetField, "TIFFSetField") && get(c.WriteRawStrip, "TIFFWriteRawStrip") &&
            get(c.WriteDirectory, "TIFFWriteDirectory"))
            return c;
        return std::nullopt;
    }();
    return kCalls ? &*kCalls : nullptr;
}

struct TTiffClose {
    const TTiffCalls* Tiff;
    void operator()(TIFF* tiff) const { Tiff->Close(tiff); }
};

void setTags(const TTiffCalls& t, TIFF* tiff, const QImage& mono) {
    // The picture holds whole dots per metre, so 300 dpi is stored as 11811 and comes back as
    // 299.9994; rounding restores 300.
    const float dpi = std::round(static_cast<float>(mono.dotsPerMeterX()) * 0.0254f);
    // SetField is variadic and converts nothing, so the casts must give the exact type libtiff
    // reads for each tag.
    t.SetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(mono.width()));
    t.SetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(mono.height()));
    t.SetField(tiff, TIFFTAG_BITSPERSAMPLE, 1);
    t.SetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
    t.SetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
    t.SetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    t.SetField(tiff, TIFFTAG_FILLORDER, FILLORDER_MSB2LSB);
    t.SetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    // As many rows as the picture has makes strip 0 the only one, matching the single
    // WriteRawStrip in writeTiff.
    t.SetField(tiff, TIFFTAG_ROWSPERSTRIP, static_cast<uint32_t>(mono.height()));
    t.SetField(tiff, TIFFTAG_XRESOLUTION, dpi);
    t.SetField(tiff, TIFFTAG_YRESOLUTION, dpi);
    t.SetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
}

} // namespace

bool writeTiff(const QImage& mono, std::string& out) {
    const TTiffCalls* const calls = tiffCalls();
    if (!calls)
        return false;
    const TTiffCalls& t = *calls;
    const std::size_t begin = out.size();
    TMemoryFile file{out, begin};
    bool written = false;
    {
        // "m": the file is not memory-mapped; "l": little-endian as before.
        const std::unique_ptr<TIFF, TTiffClose> tiff(
            t.ClientOpen("picture", "wml", static_cast<thandle_t>(static_cast<void*>(&file)),
                         readNothing, writeAt, seekTo, closeNothing, fileSize, mapNothing,
                         unmapNothing),
            TTiffClose{calls});
        if (!tiff)
            return false;
        setTags(t, tiff.get(), mono);
        // The one strip coded here (libtiff's coder takes about 2 us a row,
        // three times the rest of a picture's export) and written as it is.
        std::string strip;
        appendGroup4(mono.constBits(), mono.width(), mono.height(),
                     static_cast<std::size_t>(mono.bytesPerLine()), strip);
        // A strip that is refused or cut short skips the directory.
        written =
            t.WriteRawStrip(tiff.get(), 0, strip.data(), static_cast<tmsize_t>(strip.size())) ==
                static_cast<tmsize_t>(strip.size()) &&
            t.WriteDirectory(tiff.get()) == 1;
    }
    // Tested only after the block has closed the handle, since closing can still write through
    // writeAt and would append again after an earlier cut.
    if (!written)
        out.resize(begin);
    return written;
}

} // namespace printexport
