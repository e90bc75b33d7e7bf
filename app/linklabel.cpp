#include "linklabel.h"

#include "appdir.h"

#include <QMouseEvent>

TLinkLabel::TLinkLabel(const QString& caption, QWidget* parent) : QLabel(caption, parent) {
    setCursor(Qt::PointingHandCursor);
    applyLook();
}

void TLinkLabel::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    QLabel::mousePressEvent(event);
}

void TLinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = pressed_ && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    pressed_ = false;
    QLabel::mouseReleaseEvent(event);
    // A disabled widget gets no mouse events, so a disabled label never opens.
    if (click) {
        emit clicked();
        if (!link_.isEmpty())
            OpenWithShell(link_);
    }
}

void TLinkLabel::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    applyLook();
    QLabel::enterEvent(event);
}

void TLinkLabel::leaveEvent(QEvent* event) {
    hovered_ = false;
    applyLook();
    QLabel::leaveEvent(event);
}

void TLinkLabel::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange) {
        hovered_ = hovered_ && isEnabled();
        applyLook();
    }
    QLabel::changeEvent(event);
}

void TLinkLabel::applyLook() {
    // Dark grey text; red and underlined while the pointer is over an
    // enabled label.
    QPalette pal = palette();
    const QColor text = hovered_ ? QColor(255, 0, 0) : QColor(48, 48, 48);
    pal.setColor(QPalette::Active, QPalette::WindowText, text);
    pal.setColor(QPalette::Inactive, QPalette::WindowText, text);
    setPalette(pal);
    QFont f = font();
    f.setUnderline(hovered_);
    setFont(f);
}
