#include "chrome/internetlink.h"

#include "chrome/chromelook.h"

#include <QDesktopServices>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QUrl>

TInternetLink::TInternetLink(QWidget* parent) : QLabel(parent) {
    setFont(chrome::windowFont());
    setCursor(Qt::PointingHandCursor);
    setHot(false);
    QPalette pal = palette();
    pal.setColor(QPalette::Active, QPalette::WindowText, NormalColor);
    pal.setColor(QPalette::Inactive, QPalette::WindowText, NormalColor);
    setPalette(pal);
}

TInternetLink::TInternetLink(const QString& text, const QString& link, QWidget* parent)
    : TInternetLink(parent) {
    setText(text);
    Link = link;
}

bool TInternetLink::openWithDesktop(const QString& link) {
    return QDesktopServices::openUrl(QUrl::fromUserInput(link));
}

void TInternetLink::setHot(bool hot) {
    if (hot && !hot_) {
        // Whatever font the label has now comes back when the pointer leaves.
        normalFont_ = font();
    }
    if (hot) {
        QFont underlined = normalFont_;
        underlined.setUnderline(true);
        setFont(FocusFont.value_or(underlined));
    } else if (hot_) {
        setFont(normalFont_);
    }
    hot_ = hot;
    QPalette pal = palette();
    const QColor c = hot ? FocusColor : NormalColor;
    pal.setColor(QPalette::Active, QPalette::WindowText, c);
    pal.setColor(QPalette::Inactive, QPalette::WindowText, c);
    setPalette(pal);
}

void TInternetLink::enterEvent(QEnterEvent* event) {
    if (isEnabled()) {
        setHot(true);
    }
    QLabel::enterEvent(event);
}

void TInternetLink::leaveEvent(QEvent* event) {
    setHot(false);
    QLabel::leaveEvent(event);
}

void TInternetLink::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange && !isEnabled() && hot_) {
        setHot(false);
    }
    QLabel::changeEvent(event);
}

void TInternetLink::mouseReleaseEvent(QMouseEvent* event) {
    if (!isEnabled() || event->button() != Qt::LeftButton ||
        !rect().contains(event->position().toPoint())) {
        QLabel::mouseReleaseEvent(event);
        return;
    }
    open();
}

void TInternetLink::open() {
    const bool opened = !Link.isEmpty() && Opener != nullptr && Opener(Link);
    emit linkOpened(Link, opened);
}

void TInternetLink::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (isEnabled() && (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        open();
        return;
    }
    QLabel::keyPressEvent(event);
}

void TInternetLink::focusInEvent(QFocusEvent* event) {
    setHot(isEnabled());
    QLabel::focusInEvent(event);
}

void TInternetLink::focusOutEvent(QFocusEvent* event) {
    if (!underMouse())
        setHot(false);
    QLabel::focusOutEvent(event);
}
