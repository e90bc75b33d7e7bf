#include "chrome/uCustomGlueForm.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

namespace {

chrome::glue::TScreenRect primaryWorkArea() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return {};
    }
    const QRect r = screen->availableGeometry();
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

} // namespace

chrome::glue::TGlueRegistry& TCustomGlueForm::registry() {
    static chrome::glue::TGlueRegistry instance(primaryWorkArea);
    return instance;
}

TCustomGlueForm::TCustomGlueForm(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint), chrome::glue::TGlueWindow(registry()) {
}

TCustomGlueForm::~TCustomGlueForm() = default;

void TCustomGlueForm::showModal() {
    setWindowModality(Qt::ApplicationModal);
    QEventLoop loop;
    connect(this, &TCustomGlueForm::closed, &loop, &QEventLoop::quit);
    show();
    raise();
    activateWindow();
    loop.exec();
}

void TCustomGlueForm::closeEvent(QCloseEvent* event) {
    QWidget::closeEvent(event);
    emit closed();
}

void TCustomGlueForm::showEvent(QShowEvent* event) {
    moveOntoScreen();
    QWidget::showEvent(event);
}

void TCustomGlueForm::moveOntoScreen() {
    const QRect frame = geometry();
    const QScreen* screen = QGuiApplication::screenAt(frame.center());
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    if (screen == nullptr) {
        return;
    }
    const QRect area = screen->availableGeometry();
    const int left =
        std::max(area.left(), std::min(frame.left(), area.right() + 1 - frame.width()));
    const int top = std::max(area.top(), std::min(frame.top(), area.bottom() + 1 - frame.height()));
    if (left != frame.left() || top != frame.top()) {
        setPosition(left, top);
    }
}

void TCustomGlueForm::setPosition(int left, int top) {
    const chrome::glue::TWindowPos b = bounds();
    changePosition({left, top, b.cx, b.cy});
}

TCustomGlueForm* TCustomGlueForm::glueFormWindow() const {
    return dynamic_cast<TCustomGlueForm*>(GlueForm);
}

void TCustomGlueForm::beginCaptionDrag(QPoint globalPress) {
    dragging_ = true;
    dragPress_ = globalPress;
    dragStartPos_ = geometry().topLeft();
    SetMovingEdges(9);
}

void TCustomGlueForm::captionDragTo(QPoint globalPointer) {
    if (!dragging_) {
        return;
    }
    // The proposal is always the unsnapped drag position, so a window that
    // snapped leaves the edge again once the pointer moves far enough.
    SetMovingEdges(9);
    const QPoint target = dragStartPos_ + (globalPointer - dragPress_);
    const chrome::glue::TWindowPos b = bounds();
    changePosition({target.x(), target.y(), b.cx, b.cy});
}

void TCustomGlueForm::endCaptionDrag() {
    dragging_ = false;
}

chrome::glue::TWindowPos TCustomGlueForm::bounds() const {
    const QRect g = geometry();
    return {g.x(), g.y(), g.width(), g.height()};
}

bool TCustomGlueForm::isMain() const {
    return objectName() == QLatin1String("fm");
}

void TCustomGlueForm::applyBounds(const chrome::glue::TWindowPos& pos) {
    if (pos.cx == width() && pos.cy == height()) {
        move(pos.x, pos.y);
    } else {
        setGeometry(pos.x, pos.y, pos.cx, pos.cy);
    }
}
