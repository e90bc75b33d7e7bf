#include "imaging/picture.h"

#include <cstring>

QImage pictureToImage(const TBitmap& picture) {
    if (picture.empty())
        return {};
    QImage image(picture.width(), picture.height(), QImage::Format_RGB32);
    const auto& pixels = picture.pixels();
    for (int y = 0; y < picture.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < picture.width(); ++x)
            line[x] = 0xFF000000u | pixels[static_cast<size_t>(y) * picture.width() + x];
    }
    return image;
}

QImage pictureToMonoImage(const TBitmap& picture) {
    if (picture.empty())
        return {};
    QImage image(picture.width(), picture.height(), QImage::Format_Mono);
    image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    const auto& pixels = picture.pixels();
    for (int y = 0; y < picture.height(); ++y) {
        uchar* line = image.scanLine(y);
        std::memset(line, 0, static_cast<std::size_t>(image.bytesPerLine()));
        const TColor* row = pixels.data() + static_cast<std::size_t>(y) * picture.width();
        for (int x = 0; x < picture.width(); ++x) {
            if (row[x] == clBlack)
                line[x >> 3] |= static_cast<uchar>(0x80 >> (x & 7));
            else if (row[x] != clWhite)
                return {};
        }
    }
    return image;
}
