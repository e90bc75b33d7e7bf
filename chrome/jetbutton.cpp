#include "chrome/jetbutton.h"

#include "chrome/artwork.h"

#include <QMouseEvent>
#include <QPainter>

TJetButton::TJetButton(QWidget* parent) : QAbstractButton(parent) {
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_NoSystemBackground);
}

namespace {

const char* const kStates[] = {"up", "over", "down"};

// The picture as drawn: the transparent colour becomes see-through.
QPixmap seeThrough(const QImage& picture, QRgb transparent) {
    QImage out = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        for (int x = 0; x < out.width(); ++x) {
            if ((out.pixel(x, y) & 0xFFFFFFu) == (transparent & 0xFFFFFFu)) {
                out.setPixel(x, y, 0);
            }
        }
    }
    out.setDevicePixelRatio(picture.devicePixelRatio());
    return QPixmap::fromImage(out);
}

} // namespace

TJetButton* TJetButton::fromResources(const QString& name, QWidget* parent) {
    auto* button = new TJetButton(parent);
    const QString base = QStringLiteral(":/chrome/%1_").arg(name);
    button->setBitmaps(QImage(base + QStringLiteral("up.png")),
                       QImage(base + QStringLiteral("over.png")),
                       QImage(base + QStringLiteral("down.png")));
    button->resourceBase_ = base;
    return button;
}

void TJetButton::setBitmaps(const QImage& up, const QImage& over, const QImage& down) {
    BitmapUp = up.convertToFormat(QImage::Format_RGB32);
    BitmapOver = over.convertToFormat(QImage::Format_RGB32);
    BitmapDown = down.convertToFormat(QImage::Format_RGB32);
    if (BitmapUp.isNull()) {
        faceMask_ = QRegion();
        clearMask();
        return;
    }
    const QRgb transparent = BitmapUp.pixel(0, 0);
    faceMask_ = QRegion();
    for (int y = 0; y < BitmapUp.height(); ++y) {
        for (int x = 0; x < BitmapUp.width(); ++x) {
            if (BitmapUp.pixel(x, y) != transparent) {
                faceMask_ += QRect(x, y, 1, 1);
            }
        }
    }
    shownUp_ = seeThrough(BitmapUp, transparent);
    shownOver_ = seeThrough(BitmapOver, transparent);
    shownDown_ = seeThrough(BitmapDown, transparent);
    resourceBase_.clear();
    scaledFor_ = 1;
    setFixedSize(BitmapUp.size());
    // Outside the face the button is not there: clicks reach what lies below.
    setMask(faceMask_);
    update();
}

bool TJetButton::isOpaqueAt(QPoint pos) const {
    if (BitmapUp.isNull() || !BitmapUp.rect().contains(pos)) {
        return false;
    }
    return BitmapUp.pixel(pos) != BitmapUp.pixel(0, 0);
}

QSize TJetButton::sizeHint() const {
    return BitmapUp.isNull() ? QSize(20, 20) : BitmapUp.size();
}

bool TJetButton::hitButton(const QPoint& pos) const {
    return isOpaqueAt(pos);
}

void TJetButton::setOver(bool over) {
    if (over_ != over) {
        over_ = over;
        update();
    }
}

void TJetButton::paintEvent(QPaintEvent*) {
    const int state = isDown() ? 2 : (over_ ? 1 : 0);
    const int scale = chrome::artScale(devicePixelRatioF());
    if (scale > 1 && !resourceBase_.isEmpty()) {
        // The pictures drawn for the screen's scale; the face and the hit
        // test stay those of the 1x pictures, in window pixels.
        if (scaledFor_ != scale) {
            const QRgb transparent = BitmapUp.pixel(0, 0);
            for (int i = 0; i < 3; ++i) {
                const QString resource =
                    resourceBase_ + QLatin1String(kStates[i]) + QStringLiteral(".png");
                scaledShown_[i] = seeThrough(chrome::artImage(resource, scale), transparent);
            }
            scaledFor_ = scale;
        }
        QPainter painter(this);
        painter.drawPixmap(0, 0, scaledShown_[state]);
        return;
    }
    const QPixmap& picture = state == 2 ? shownDown_ : (state == 1 ? shownOver_ : shownUp_);
    if (picture.isNull()) {
        return;
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, picture);
}

void TJetButton::mouseMoveEvent(QMouseEvent* event) {
    setOver(isOpaqueAt(event->position().toPoint()));
    QAbstractButton::mouseMoveEvent(event);
}

void TJetButton::leaveEvent(QEvent* event) {
    setOver(false);
    QAbstractButton::leaveEvent(event);
}

void TJetButton::mousePressEvent(QMouseEvent* event) {
    if (!isOpaqueAt(event->position().toPoint())) {
        // Not on the face: let the window below have it.
        event->ignore();
        return;
    }
    QAbstractButton::mousePressEvent(event);
}
