#include "app/platform/hints.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QWidget>

namespace {

constexpr QChar kSeparator = QLatin1Char('|');

// The hint of a widget, or else of its nearest parent within the same
// window that has one.
QString widgetHint(const QWidget* w) {
    for (; w; w = w->parentWidget()) {
        const QString h = Hint(w);
        if (!h.isEmpty())
            return h;
        if (w->isWindow())
            break;
    }
    return {};
}

} // namespace

QString ShortHint(const QString& hint) {
    const qsizetype bar = hint.indexOf(kSeparator);
    return bar < 0 ? hint : hint.left(bar);
}

QString LongHint(const QString& hint) {
    const qsizetype bar = hint.indexOf(kSeparator);
    return bar < 0 ? hint : hint.mid(bar + 1);
}

QString HintToolTip(const QString& hint) {
    return ShortHint(hint);
}

void SetHint(QWidget* w, const QString& hint) {
    w->setProperty(kHintProperty, hint);
    w->setToolTip(HintToolTip(hint));
    w->setStatusTip(LongHint(hint));
}

void SetHint(QAction* a, const QString& hint) {
    a->setProperty(kHintProperty, hint);
    a->setToolTip(HintToolTip(hint));
    a->setStatusTip(LongHint(hint));
}

QString Hint(const QObject* o) {
    return o ? o->property(kHintProperty).toString() : QString();
}

THintTracker::THintTracker(QObject* parent) : QObject(parent) {}

void THintTracker::install(QApplication* app) {
    app->installEventFilter(this);
}

bool THintTracker::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Enter:
        if (auto* w = qobject_cast<QWidget*>(watched)) {
            underPointer = w;
            update();
        }
        break;
    case QEvent::Leave:
        // Leaving a child for its parent brings no Enter for the parent;
        // leaving it for a sibling brings the sibling's Enter next. The
        // parent takes over now, and the report waits until the events of
        // this move are through, so the status line does not flicker.
        if (auto* w = qobject_cast<QWidget*>(watched); w && w == underPointer) {
            underPointer = w->isWindow() ? nullptr : w->parentWidget();
            QMetaObject::invokeMethod(this, &THintTracker::update, Qt::QueuedConnection);
        } else if (watched == menu) {
            // The menu drops its highlight when the pointer leaves it.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (menu && !menu->activeAction())
                        menuAction = nullptr;
                    update();
                },
                Qt::QueuedConnection);
        }
        break;
    case QEvent::Show:
        if (auto* m = qobject_cast<QMenu*>(watched))
            connect(m, &QMenu::hovered, this, &THintTracker::menuHovered, Qt::UniqueConnection);
        break;
    case QEvent::Hide:
        // Seen before the menu is hidden: look again once it is.
        if (watched == menu)
            QMetaObject::invokeMethod(this, &THintTracker::update, Qt::QueuedConnection);
        break;
    default:
        break;
    }
    return false;
}

void THintTracker::menuHovered(QAction* action) {
    // A submenu's item is reported by the submenu and by its parents alike.
    menu = qobject_cast<QMenu*>(sender());
    menuAction = action;
    update();
}

void THintTracker::update() {
    // While a menu is open its highlighted item speaks, or nothing does.
    if (menu && !menu->isVisible()) {
        menu = nullptr;
        menuAction = nullptr;
    }
    const QString now = menu ? Hint(menuAction) : widgetHint(underPointer);
    if (now == hint)
        return;
    hint = now;
    emit hintChanged();
}
