#include "imaging/scan/pngreader.h"

#include <QByteArray>
#include <QIODevice>

#include <png.h>

#include <algorithm>
#include <climits>
#include <csetjmp>
#include <cstring>
#include <vector>

namespace scan {

namespace {

constexpr char kSignature[] = "\x89PNG\r\n\x1a\n";

struct THeader {
    qint64 Width = 0;
    qint64 Height = 0;
    int Depth = 0;
    bool Interlaced = false;
};

// The header chunk, which a PNG file must begin with.
std::optional<THeader> headerOf(QIODevice& device) {
    const QByteArray head = device.peek(29);
    if (head.size() < 29 || std::memcmp(head.constData(), kSignature, 8) != 0 ||
        head.mid(12, 4) != "IHDR")
        return std::nullopt;
    const auto big = [&head](int at) {
        return qint64(uchar(head[at])) << 24 | qint64(uchar(head[at + 1])) << 16 |
               qint64(uchar(head[at + 2])) << 8 | qint64(uchar(head[at + 3]));
    };
    return THeader{big(16), big(20), uchar(head[24]), uchar(head[28]) != 0};
}

void readProc(png_structp png, png_bytep data, size_t size) {
    auto* device = static_cast<QIODevice*>(png_get_io_ptr(png));
    if (device->read(reinterpret_cast<char*>(data), qint64(size)) != qint64(size))
        png_error(png, "the file ends early");
}
[[noreturn]] void errorProc(png_structp png, png_const_charp) {
    png_longjmp(png, 1);
}
void warningProc(png_structp, png_const_charp) {}

// Every kind of PNG as 8-bit grey, with its alpha where it has one; grey
// weighted as zxing-cpp weighs red, green and blue.
void setGrey(png_structp png, png_infop info) {
    png_set_expand(png);
    png_set_strip_16(png);
    if ((png_get_color_type(png, info) & PNG_COLOR_MASK_COLOR) != 0)
        png_set_rgb_to_gray_fixed(png, 1, 29883, 58691);
    png_read_update_info(png, info);
}

// The file's own resolution on the grey picture, as Qt's reader leaves it.
void setResolution(png_structp png, png_infop info, QImage& grey) {
    png_uint_32 x = 0, y = 0;
    int unit = 0;
    if (!grey.isNull() && png_get_pHYs(png, info, &x, &y, &unit) != 0 &&
        unit == PNG_RESOLUTION_METER && x > 0 && y > 0 && x <= INT_MAX && y <= INT_MAX) {
        grey.setDotsPerMeterX(int(x));
        grey.setDotsPerMeterY(int(y));
    }
}

// One decoded row (grey, or grey and alpha) added to the sums of its
// squares; transparent parts are white paper.
void addRow(const png_byte* row, int channels, int shrink, std::vector<int>& sums) {
    const int used = int(sums.size()) * shrink;
    for (int x = 0; x < used; ++x) {
        int value = row[x * channels];
        if (channels == 2)
            value = (value * row[x * 2 + 1] + 255 * (255 - row[x * 2 + 1]) + 127) / 255;
        sums[std::size_t(x / shrink)] += value;
    }
}

// The header read and the transforms set; false on damaged data. libpng
// leaves these two by a long jump on an error, so only plain data live in
// them.
bool prepare(png_structp png, png_infop info) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_read_info(png, info);
    setGrey(png, info);
    return true;
}

// Decodes the rows into grey through the caller's row and sums; false on
// damaged data.
bool readRows(png_structp png, int channels, int shrink, png_byte* row, std::vector<int>& sums,
              QImage& grey) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    const int square = shrink * shrink;
    for (int y = 0; y < grey.height() * shrink; ++y) {
        png_read_row(png, row, nullptr);
        addRow(row, channels, shrink, sums);
        if ((y + 1) % shrink != 0)
            continue;
        uchar* to = grey.scanLine(y / shrink);
        for (int x = 0; x < grey.width(); ++x) {
            to[x] = static_cast<uchar>((sums[std::size_t(x)] + square / 2) / square);
            sums[std::size_t(x)] = 0;
        }
    }
    return true;
}

// The rows decoded into grey, at its size; false on damaged data.
bool decode(png_structp png, png_infop info, int shrink, QImage& grey) {
    if (!prepare(png, info))
        return false;
    setResolution(png, info, grey);
    std::vector<png_byte> row(png_get_rowbytes(png, info));
    std::vector<int> sums(std::size_t(grey.width()), 0);
    return readRows(png, png_get_channels(png, info), shrink, row.data(), sums, grey);
}

int shrinkFor(qint64 width, qint64 height, qint64 maxPixels) {
    int shrink = 1;
    while ((width / shrink) * (height / shrink) > std::max<qint64>(maxPixels, 1))
        ++shrink;
    return shrink;
}

} // namespace

bool isLargePng(QIODevice& device, qint64 maxPixels) {
    const std::optional<THeader> header = headerOf(device);
    if (!header || header->Interlaced)
        return false;
    const qint64 pixels = header->Width * header->Height;
    return pixels > maxPixels || (header->Depth == 16 && pixels * 8 > maxPixels * 4);
}

TBilevelPicture readLargePng(QIODevice& device, qint64 maxPixels) {
    TBilevelPicture picture;
    const std::optional<THeader> header = headerOf(device);
    // libpng refuses sides above a million pixels itself.
    if (!header || header->Width < 1 || header->Height < 1 || header->Width > INT_MAX ||
        header->Height > INT_MAX)
        return picture;
    picture.FullSize = QSize(int(header->Width), int(header->Height));
    const int shrink = shrinkFor(header->Width, header->Height, maxPixels);
    png_structp png =
        png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, errorProc, warningProc);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (info) {
        png_set_read_fn(png, &device, readProc);
        picture.Grey = QImage(int(header->Width) / shrink, int(header->Height) / shrink,
                              QImage::Format_Grayscale8);
        if (picture.Grey.isNull() || !decode(png, info, shrink, picture.Grey))
            picture.Grey = QImage();
    }
    png_destroy_read_struct(png ? &png : nullptr, info ? &info : nullptr, nullptr);
    return picture;
}

} // namespace scan
