#include "imaging/printexport/bilevelwriters.h"

#include "imaging/printexport/group4.h"

#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

namespace printexport {

namespace {

// A growing string as libtiff's file: writes land at the current offset,
// seeks past the end leave a hole that the next write fills.
struct TMemoryFile {
    std::string& Out;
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

int mapNothing(thandle_t, void**, toff_t*) {
    return 0;
}

void unmapNothing(thandle_t, void*, toff_t) {}

struct TTiffClose {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};

void setTags(TIFF* tiff, const QImage& mono) {
    const float dpi = std::round(static_cast<float>(mono.dotsPerMeterX()) * 0.0254f);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(mono.width()));
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(mono.height()));
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 1);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
    TIFFSetField(tiff, TIFFTAG_FILLORDER, FILLORDER_MSB2LSB);
    TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, static_cast<uint32_t>(mono.height()));
    TIFFSetField(tiff, TIFFTAG_XRESOLUTION, dpi);
    TIFFSetField(tiff, TIFFTAG_YRESOLUTION, dpi);
    TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
}

} // namespace

bool writeTiff(const QImage& mono, std::string& out) {
    const std::size_t begin = out.size();
    TMemoryFile file{out, begin};
    bool written = false;
    {
        // "m": the file is not memory-mapped; "l": little-endian as before.
        const std::unique_ptr<TIFF, TTiffClose> tiff(TIFFClientOpen(
            "picture", "wml", static_cast<thandle_t>(static_cast<void*>(&file)), readNothing,
            writeAt, seekTo, closeNothing, fileSize, mapNothing, unmapNothing));
        if (!tiff)
            return false;
        setTags(tiff.get(), mono);
        // The one strip coded here (libtiff's coder takes about 2 us a row,
        // three times the rest of a picture's export) and written as it is.
        std::string strip;
        appendGroup4(mono.constBits(), mono.width(), mono.height(),
                     static_cast<std::size_t>(mono.bytesPerLine()), strip);
        written =
            TIFFWriteRawStrip(tiff.get(), 0, strip.data(), static_cast<tmsize_t>(strip.size())) ==
                static_cast<tmsize_t>(strip.size()) &&
            TIFFWriteDirectory(tiff.get()) == 1;
    }
    if (!written)
        out.resize(begin);
    return written;
}

} // namespace printexport
