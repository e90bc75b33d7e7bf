#include "app/picture.h"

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
