#include "app/imageview.h"

#include "chrome/artwork.h"
#include "imaging/picture.h"

#include <QPainter>

TImageView::TImageView(const TImage& image, QWidget* parent) : QWidget(parent), image_(image) {}

void TImageView::paintEvent(QPaintEvent*) {
    if (image_.empty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    QImage picture = pictureToImage(image_.picture());
    // On a screen scaled by a whole factor every picture pixel becomes a
    // square of that many screen pixels: each module stays sharp, as wide as
    // the scale, and a phone can read the symbol off the screen.
    const int scale = chrome::artScale(devicePixelRatioF());
    if (scale > 1) {
        picture =
            picture.scaled(picture.size() * scale, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        picture.setDevicePixelRatio(scale);
    }
    painter.drawImage(QPoint(0, 0), picture);
}
