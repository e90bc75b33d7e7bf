#include "chrome/flathint.h"

#include "chrome/chromelook.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

namespace {

constexpr int kHintPaddingX = 5;
constexpr int kHintPaddingY = 3;
// The pointer's own picture lies below and right of its hot spot.
constexpr int kBelowPointer = 18;
// A move to a neighbouring control counts while a hint was seen this recently.
constexpr int kNeighbourWindow = 300;

} // namespace

TFlatHintWindow::TFlatHintWindow() : QWidget(nullptr, Qt::ToolTip | Qt::FramelessWindowHint) {
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFont(chrome::windowFont(true));
    setObjectName(QStringLiteral("FlatHint"));
}

void TFlatHintWindow::showHint(const QString& text, QPoint globalPointer) {
    text_ = text;
    const QFontMetrics fm(chrome::windowFont(true));
    const QSize size(fm.horizontalAdvance(text) + 2 * kHintPaddingX + kStripWidth + 2,
                     fm.height() + 2 * kHintPaddingY + 2);
    QPoint topLeft(globalPointer.x(), globalPointer.y() + kBelowPointer);
    stripOnLeft_ = true;
    const QScreen* screen = QGuiApplication::screenAt(globalPointer);
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    if (screen != nullptr) {
        const QRect avail = screen->availableGeometry();
        if (topLeft.x() + size.width() > avail.right() + 1) {
            // No room on the right: the window goes left of the pointer and
            // its strip to the side that now faces it.
            topLeft.setX(globalPointer.x() - size.width());
            stripOnLeft_ = false;
        }
        if (topLeft.y() + size.height() > avail.bottom() + 1) {
            topLeft.setY(globalPointer.y() - size.height() - 2);
        }
    }
    setFixedSize(size);
    move(topLeft);
    show();
    raise();
    update();
}

void TFlatHintWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect r = rect();
    p.fillRect(r, Qt::white);
    const QRect strip = stripOnLeft_
                            ? QRect(1, 1, kStripWidth, r.height() - 2)
                            : QRect(r.width() - 1 - kStripWidth, 1, kStripWidth, r.height() - 2);
    p.fillRect(strip, chrome::kHintStripColor);
    // The arrow points out of the strip towards the pointer: columns of
    // growing height, drawn pixel by pixel so it stays crisp.
    const int cy = strip.top() + 7;
    p.setPen(Qt::black);
    for (int i = 0; i < 5; ++i) {
        const int x = stripOnLeft_ ? strip.left() + 2 + i : strip.right() - 2 - i;
        p.drawLine(x, cy - i, x, cy + i);
    }
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.setFont(chrome::windowFont(true));
    const QRect textRect = stripOnLeft_ ? r.adjusted(1 + kStripWidth + kHintPaddingX, 1, -1, -1)
                                        : r.adjusted(1 + kHintPaddingX, 1, -1 - kStripWidth, -1);
    p.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text_);
}

TFlatHint::TFlatHint(QObject* parent) : QObject(parent) {
    showTimer_.setSingleShot(true);
    hideTimer_.setSingleShot(true);
    connect(&showTimer_, &QTimer::timeout, this, &TFlatHint::showPending);
    connect(&hideTimer_, &QTimer::timeout, this, &TFlatHint::hideHint);
}

void TFlatHint::enter(QWidget* owner) {
    if (owner == nullptr || owner == current_ || owner == pending_) {
        return;
    }
    const bool neighbour = window_.isVisible() || (wasShowing_ && sinceHidden_.isValid() &&
                                                   sinceHidden_.elapsed() < kNeighbourWindow);
    window_.hide();
    hideTimer_.stop();
    current_ = nullptr;
    pending_ = owner;
    showTimer_.start(neighbour ? kHintShortPause : kHintPause);
}

void TFlatHint::leave(QWidget* w) {
    if (w == nullptr || (w != current_ && w != pending_)) {
        return;
    }
    wasShowing_ = window_.isVisible();
    sinceHidden_.start();
    showTimer_.stop();
    pending_ = nullptr;
    current_ = nullptr;
    window_.hide();
    hideTimer_.stop();
}

void TFlatHint::dismiss() {
    if (window_.isVisible() || showTimer_.isActive()) {
        showTimer_.stop();
        hideHint();
    }
}

void TFlatHint::showPending() {
    if (pending_ == nullptr) {
        return;
    }
    const QString text = pending_->toolTip();
    current_ = pending_;
    pending_ = nullptr;
    if (text.isEmpty() || (MayShow && !MayShow(text))) {
        return;
    }
    window_.showHint(text, QCursor::pos());
    hideTimer_.start(kHintHidePause);
}

void TFlatHint::hideHint() {
    wasShowing_ = false;
    window_.hide();
}
