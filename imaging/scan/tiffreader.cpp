#include "imaging/scan/tiffreader.h"

#include <QIODevice>

#include <tiffio.h>

#include <algorithm>
#include <atomic>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <vector>

namespace scan {

namespace {

// libtiff reads the device through these: no writing, no memory mapping.
tmsize_t readProc(thandle_t handle, void* data, tmsize_t size) {
    return static_cast<QIODevice*>(handle)->read(static_cast<char*>(data), size);
}
tmsize_t writeProc(thandle_t, void*, tmsize_t) {
    return -1;
}
toff_t seekProc(thandle_t handle, toff_t offset, int whence) {
    auto* device = static_cast<QIODevice*>(handle);
    qint64 to = static_cast<qint64>(offset);
    if (whence == SEEK_CUR)
        to += device->pos();
    else if (whence == SEEK_END)
        to += device->size();
    return device->seek(to) ? static_cast<toff_t>(to) : static_cast<toff_t>(-1);
}
int closeProc(thandle_t) {
    return 0;
}
toff_t sizeProc(thandle_t handle) {
    return static_cast<toff_t>(static_cast<QIODevice*>(handle)->size());
}
int mapProc(thandle_t, void**, toff_t*) {
    return 0;
}
void unmapProc(thandle_t, void*, toff_t) {}

struct TTiffClose {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
};

bool isTiff(QIODevice& device) {
    const QByteArray magic = device.peek(4);
    return magic == QByteArray("II*\0", 4) || magic == QByteArray("MM\0*", 4);
}

// Whether the open TIFF is one this reader decodes: 1 bit, one sample,
// white or black as zero, in strips.
bool isBilevel(TIFF* tiff, bool& zeroIsBlack) {
    uint16_t bits = 0, samples = 0, photometric = 0;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_BITSPERSAMPLE, &bits);
    TIFFGetFieldDefaulted(tiff, TIFFTAG_SAMPLESPERPIXEL, &samples);
    if (bits != 1 || samples != 1 || TIFFIsTiled(tiff) ||
        !TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &photometric))
        return false;
    zeroIsBlack = photometric == PHOTOMETRIC_MINISBLACK;
    return photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE;
}

// The smallest whole shrink that brings size within maxPixels.
int shrinkFor(QSize size, qint64 maxPixels) {
    int shrink = 1;
    while (qint64(size.width() / shrink) * (size.height() / shrink) >
           std::max<qint64>(maxPixels, 1))
        ++shrink;
    return shrink;
}

// Decodes the rows one by one into grey, adding up the black pixels of
// each square; false when a row cannot be decoded.
bool readRows(TIFF* tiff, int shrink, bool zeroIsBlack, QImage& grey) {
    std::vector<unsigned char> row(static_cast<std::size_t>(TIFFScanlineSize(tiff)));
    std::vector<int> black(static_cast<std::size_t>(grey.width()));
    const int square = shrink * shrink;
    const int usedWidth = grey.width() * shrink;
    for (int y = 0; y < grey.height() * shrink; ++y) {
        if (TIFFReadScanline(tiff, row.data(), static_cast<uint32_t>(y), 0) < 0)
            return false;
        for (int x = 0; x < usedWidth; ++x) {
            const bool bit = (row[std::size_t(x >> 3)] >> (7 - (x & 7))) & 1;
            black[std::size_t(x / shrink)] += bit != zeroIsBlack;
        }
        if ((y + 1) % shrink != 0)
            continue;
        uchar* to = grey.scanLine(y / shrink);
        for (int x = 0; x < grey.width(); ++x) {
            to[x] = static_cast<uchar>(255 - (black[std::size_t(x)] * 255 + square / 2) / square);
            black[std::size_t(x)] = 0;
        }
    }
    return true;
}

// The file's own resolution on the grey picture (not the shrunk one's), as
// Qt's readers leave it on the pictures they decode.
void setResolution(TIFF* tiff, QImage& grey) {
    float x = 0, y = 0;
    uint16_t unit = RESUNIT_INCH;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_RESOLUTIONUNIT, &unit);
    if (grey.isNull() || !TIFFGetField(tiff, TIFFTAG_XRESOLUTION, &x) ||
        !TIFFGetField(tiff, TIFFTAG_YRESOLUTION, &y) || x <= 0 || y <= 0 ||
        (unit != RESUNIT_INCH && unit != RESUNIT_CENTIMETER))
        return;
    const double perMetre = unit == RESUNIT_INCH ? 1000 / 25.4 : 100;
    grey.setDotsPerMeterX(qRound(x * perMetre));
    grey.setDotsPerMeterY(qRound(y * perMetre));
}

// The messages of the file being read so far.
std::atomic<int> gTiffMessages{0};

void keepFew(const char* kind, const char* module, const char* format, va_list arguments) {
    if (gTiffMessages.fetch_add(1) >= TTiffMessages::kShown)
        return;
    // One line, cut where a message would run long.
    char text[256];
    std::vsnprintf(text, sizeof text, format, arguments);
    std::fprintf(stderr, "libtiff %s: %s%s%s\n", kind, module ? module : "", module ? ": " : "",
                 text);
}

void keepWarning(const char* module, const char* format, va_list arguments) {
    keepFew("warning", module, format, arguments);
}

void keepError(const char* module, const char* format, va_list arguments) {
    keepFew("error", module, format, arguments);
}

} // namespace

TTiffMessages::TTiffMessages(std::string name)
    : name_(std::move(name)), warnings_(TIFFSetWarningHandler(keepWarning)),
      errors_(TIFFSetErrorHandler(keepError)) {
    gTiffMessages = 0;
}

TTiffMessages::~TTiffMessages() {
    TIFFSetWarningHandler(warnings_);
    TIFFSetErrorHandler(errors_);
    const int more = gTiffMessages.exchange(0) - kShown;
    if (more > 0)
        std::fprintf(stderr, "libtiff: %d more messages about %s left out\n", more, name_.c_str());
}

std::optional<TBilevelPicture> readBilevelTiff(QIODevice& device, qint64 maxPixels) {
    if (!isTiff(device))
        return std::nullopt;
    const qint64 start = device.pos();
    std::unique_ptr<TIFF, TTiffClose> tiff(TIFFClientOpen("picture", "rm", &device, readProc,
                                                          writeProc, seekProc, closeProc, sizeProc,
                                                          mapProc, unmapProc));
    bool zeroIsBlack = false;
    uint32_t width = 0, height = 0;
    if (!tiff || !isBilevel(tiff.get(), zeroIsBlack) ||
        !TIFFGetField(tiff.get(), TIFFTAG_IMAGEWIDTH, &width) ||
        !TIFFGetField(tiff.get(), TIFFTAG_IMAGELENGTH, &height) || width == 0 || height == 0 ||
        width > INT_MAX || height > INT_MAX) {
        tiff.reset();
        device.seek(start);
        return std::nullopt;
    }
    TBilevelPicture picture;
    picture.FullSize = QSize(int(width), int(height));
    const int shrink = shrinkFor(picture.FullSize, maxPixels);
    // Whole squares only: QSize's division rounds, and a row past the last
    // one cannot be decoded.
    picture.Grey = QImage(int(width) / shrink, int(height) / shrink, QImage::Format_Grayscale8);
    setResolution(tiff.get(), picture.Grey);
    if (picture.Grey.isNull() || !readRows(tiff.get(), shrink, zeroIsBlack, picture.Grey))
        picture.Grey = QImage();
    return picture;
}

} // namespace scan
