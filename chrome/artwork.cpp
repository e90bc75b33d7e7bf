#include "chrome/artwork.h"

#include <QFile>

#include <algorithm>
#include <cmath>

namespace chrome {

int ArtScale(qreal devicePixelRatio) {
    return std::clamp(static_cast<int>(std::lround(devicePixelRatio)), 1, kMaxArtScale);
}

QString ScaledArtPath(const QString& resource, int scale) {
    if (scale <= 1)
        return resource;
    const qsizetype dot = resource.lastIndexOf(QLatin1Char('.'));
    const QString suffix = QStringLiteral("@%1x").arg(scale);
    return dot < 0 ? resource + suffix : resource.left(dot) + suffix + resource.mid(dot);
}

QImage ArtImage(const QString& resource, int scale) {
    const QString scaled = ScaledArtPath(resource, scale);
    if (scale > 1 && QFile::exists(scaled)) {
        QImage image(scaled);
        image.setDevicePixelRatio(scale);
        return image;
    }
    return QImage(resource);
}

QPixmap ArtPixmap(const QString& resource, qreal devicePixelRatio) {
    return QPixmap::fromImage(ArtImage(resource, ArtScale(devicePixelRatio)));
}

QIcon ArtIcon(const QString& resource) {
    QIcon icon;
    for (int scale = 1; scale <= kMaxArtScale; ++scale) {
        const QImage image = ArtImage(resource, scale);
        if (!image.isNull() && (scale == 1 || image.devicePixelRatio() == scale))
            icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

} // namespace chrome
