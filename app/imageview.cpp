#include "app/imageview.h"

#include "app/picture.h"

#include <QPainter>

TImageView::TImageView(const TImage& image, QWidget* parent) : QWidget(parent), image_(image) {}

void TImageView::paintEvent(QPaintEvent*) {
    if (image_.Empty())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(QPoint(0, 0), PictureToImage(image_.Picture()));
}
