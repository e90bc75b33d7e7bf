#include "imaging/picture.h"

#include <cstring>

QImage PictureToImage(const TBitmap& picture) {
    if (picture.Empty())
        return {};
    QImage image(picture.Width(), picture.Height(), QImage::Format_RGB32);
    const auto& pixels = picture.Pixels();
    for (int y = 0; y < picture.Height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < picture.Width(); ++x)
            line[x] = 0xFF000000u | pixels[static_cast<size_t>(y) * picture.Width() + x];
    }
    return image;
}

QImage PictureToMonoImage(const TBitmap& picture) {
    if (picture.Empty())
        return {};
    QImage image(picture.Width(), picture.Height(), QImage::Format_Mono);
    image.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    const auto& pixels = picture.Pixels();
    for (int y = 0; y < picture.Height(); ++y) {
        uchar* line = image.scanLine(y);
        std::memset(line, 0, static_cast<std::size_t>(image.bytesPerLine()));
        const TColor* row = pixels.data() + static_cast<std::size_t>(y) * picture.Width();
        for (int x = 0; x < picture.Width(); ++x) {
            if (row[x] == clBlack)
                line[x >> 3] |= static_cast<uchar>(0x80 >> (x & 7));
            else if (row[x] != clWhite)
                return {};
        }
    }
    return image;
}
