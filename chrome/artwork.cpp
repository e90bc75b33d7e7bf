#include "chrome/artwork.h"

#include <QFile>

#include <algorithm>
#include <cmath>

namespace chrome {

int artScale(qreal devicePixelRatio) {
    return std::clamp(static_cast<int>(std::lround(devicePixelRatio)), 1, kMaxArtScale);
}

QString scaledArtPath(const QString& resource, int scale) {
    if (scale <= 1)
        return resource;
    const qsizetype dot = resource.lastIndexOf(QLatin1Char('.'));
    const QString suffix = QStringLiteral("@%1x").arg(scale);
    return dot < 0 ? resource + suffix : resource.left(dot) + suffix + resource.mid(dot);
}

QImage artImage(const QString& resource, int scale) {
    const QString scaled = scaledArtPath(resource, scale);
    if (scale > 1 && QFile::exists(scaled)) {
        QImage image(scaled);
        image.setDevicePixelRatio(scale);
        return image;
    }
    return QImage(resource);
}

QPixmap artPixmap(const QString& resource, qreal devicePixelRatio) {
    return QPixmap::fromImage(artImage(resource, artScale(devicePixelRatio)));
}

QIcon artIcon(const QString& resource) {
    QIcon icon;
    for (int scale = 1; scale <= kMaxArtScale; ++scale) {
        const QImage image = artImage(resource, scale);
        if (!image.isNull() && (scale == 1 || image.devicePixelRatio() == scale))
            icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

} // namespace chrome
