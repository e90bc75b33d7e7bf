#include "jetbutton.h"

#include <QMouseEvent>
#include <QPainter>

TJetButton::TJetButton(QWidget* parent) : QAbstractButton(parent)
{
    setMouseTracking(true);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_NoSystemBackground);
}

TJetButton* TJetButton::fromResources(const QString& name, QWidget* parent)
{
    auto* button = new TJetButton(parent);
    const QString base = QStringLiteral(":/chrome/%1_").arg(name);
    button->setBitmaps(QImage(base + QStringLiteral("up.png")), QImage(base + QStringLiteral("over.png")),
                       QImage(base + QStringLiteral("down.png")));
    return button;
}

void TJetButton::setBitmaps(const QImage& up, const QImage& over, const QImage& down)
{
    BitmapUp = up.convertToFormat(QImage::Format_RGB32);
    BitmapOver = over.convertToFormat(QImage::Format_RGB32);
    BitmapDown = down.convertToFormat(QImage::Format_RGB32);
    if (BitmapUp.isNull()) {
        faceMask_ = QBitmap();
        clearMask();
        return;
    }
    const QRgb transparent = BitmapUp.pixel(0, 0);
    // createMaskFromColor with MaskOutColor marks the transparent colour 0.
    faceMask_ = QBitmap::fromImage(BitmapUp.createMaskFromColor(transparent, Qt::MaskOutColor));
    setFixedSize(BitmapUp.size());
    // Outside the face the button is not there: clicks reach what lies below.
    setMask(faceMask_);
    update();
}

bool TJetButton::isOpaqueAt(QPoint pos) const
{
    if (BitmapUp.isNull() || !BitmapUp.rect().contains(pos)) {
        return false;
    }
    return BitmapUp.pixel(pos) != BitmapUp.pixel(0, 0);
}

QSize TJetButton::sizeHint() const { return BitmapUp.isNull() ? QSize(20, 20) : BitmapUp.size(); }

bool TJetButton::hitButton(const QPoint& pos) const { return isOpaqueAt(pos); }

void TJetButton::setOver(bool over)
{
    if (over_ != over) {
        over_ = over;
        update();
    }
}

void TJetButton::paintEvent(QPaintEvent*)
{
    const QImage& picture = isDown() ? BitmapDown : (over_ ? BitmapOver : BitmapUp);
    if (picture.isNull()) {
        return;
    }
    QPixmap pm = QPixmap::fromImage(picture);
    pm.setMask(faceMask_);
    QPainter painter(this);
    painter.drawPixmap(0, 0, pm);
}

void TJetButton::mouseMoveEvent(QMouseEvent* event)
{
    setOver(isOpaqueAt(event->position().toPoint()));
    QAbstractButton::mouseMoveEvent(event);
}

void TJetButton::leaveEvent(QEvent* event)
{
    setOver(false);
    QAbstractButton::leaveEvent(event);
}

void TJetButton::mousePressEvent(QMouseEvent* event)
{
    if (!isOpaqueAt(event->position().toPoint())) {
        // Not on the face: let the window below have it.
        event->ignore();
        return;
    }
    QAbstractButton::mousePressEvent(event);
}
