#include "chrome/hints.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QWidget>

namespace {

constexpr QChar kSeparator = QLatin1Char('|');

} // namespace

QString shortHint(const QString& hint) {
    const qsizetype bar = hint.indexOf(kSeparator);
    return bar < 0 ? hint : hint.left(bar);
}

QString longHint(const QString& hint) {
    const qsizetype bar = hint.indexOf(kSeparator);
    return bar < 0 ? hint : hint.mid(bar + 1);
}

QString hintToolTip(const QString& hint) {
    return shortHint(hint);
}

void setHint(QWidget* w, const QString& hint) {
    w->setProperty(kHintProperty, hint);
    w->setToolTip(hintToolTip(hint));
    w->setStatusTip(longHint(hint));
}

void setHint(QAction* a, const QString& hint) {
    a->setProperty(kHintProperty, hint);
    a->setToolTip(hintToolTip(hint));
    a->setStatusTip(longHint(hint));
}

QString hint(const QObject* o) {
    if (!o)
        return {};
    const QVariant hint = o->property(kHintProperty);
    if (hint.isValid())
        return hint.toString();
    if (const auto* w = qobject_cast<const QWidget*>(o))
        return w->toolTip();
    return {};
}

QWidget* hintOwner(QWidget* w) {
    for (; w; w = w->parentWidget()) {
        if (!hint(w).isEmpty())
            return w;
        if (w->isWindow())
            break;
    }
    return nullptr;
}

THints::THints(QObject* parent) : QObject(parent) {
    flatHint_.MayShow = [this](const QString& hint) { return mayShow(hint); };
}

THints* THints::application() {
    static QPointer<THints> instance;
    if (!instance) {
        instance = new THints(qApp);
        instance->install(qApp);
    }
    return instance;
}

void THints::install(QApplication* app) {
    app->installEventFilter(this);
}

void THints::setShowHintHook(QObject* context, TShowHintHook hook) {
    hookContext_ = context;
    showHintHook_ = std::move(hook);
}

void THints::setHintWindowEnabled(bool enabled) {
    hintWindowEnabled_ = enabled;
    if (!enabled)
        flatHint_.dismiss();
}

bool THints::mayShow(const QString& hint) const {
    return !hookContext_ || !showHintHook_ || showHintHook_(hint);
}

bool THints::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::ToolTip:
        // The hint window shows the hints; else Qt's tooltip, if the hook
        // lets it.
        if (hintWindowEnabled_)
            return true;
        if (auto* w = qobject_cast<QWidget*>(watched)) {
            const QWidget* owner = hintOwner(w);
            return !mayShow(owner ? owner->toolTip() : QString());
        }
        break;
    case QEvent::Enter:
        if (auto* w = qobject_cast<QWidget*>(watched))
            pointerEntered(w);
        break;
    case QEvent::Leave:
        pointerLeft(watched);
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::KeyPress:
        flatHint_.dismiss();
        break;
    case QEvent::Show:
        if (auto* m = qobject_cast<QMenu*>(watched))
            connect(m, &QMenu::hovered, this, &THints::menuHovered, Qt::UniqueConnection);
        break;
    case QEvent::Hide:
        // Seen before the menu is hidden: look again once it is.
        if (watched == menu_)
            QMetaObject::invokeMethod(this, &THints::update, Qt::QueuedConnection);
        break;
    default:
        break;
    }
    return false;
}

void THints::pointerEntered(QWidget* w) {
    underPointer_ = w;
    update();
    if (hintWindowEnabled_)
        flatHint_.enter(hintOwner(w));
}

void THints::pointerLeft(QObject* watched) {
    auto* w = qobject_cast<QWidget*>(watched);
    if (w)
        flatHint_.leave(w);
    // Leaving a child for its parent brings no Enter for the parent; leaving
    // it for a sibling brings the sibling's Enter next. The parent takes over
    // now, and the report waits until the events of this move are through,
    // so the status line does not flicker.
    if (w && w == underPointer_) {
        underPointer_ = w->isWindow() ? nullptr : w->parentWidget();
        QMetaObject::invokeMethod(this, &THints::update, Qt::QueuedConnection);
    } else if (watched == menu_) {
        // The menu drops its highlight when the pointer leaves it.
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (menu_ && !menu_->activeAction())
                    menuAction_ = nullptr;
                update();
            },
            Qt::QueuedConnection);
    }
}

void THints::menuHovered(QAction* action) {
    // A submenu's item is reported by the submenu and by its parents alike.
    menu_ = qobject_cast<QMenu*>(sender());
    menuAction_ = action;
    update();
}

void THints::update() {
    // While a menu is open its highlighted item speaks, or nothing does.
    if (menu_ && !menu_->isVisible()) {
        menu_ = nullptr;
        menuAction_ = nullptr;
    }
    QObject* source = menu_ ? static_cast<QObject*>(menuAction_) : hintOwner(underPointer_);
    const QString now = hint(source);
    // A new control with the same text is a change too: the status line of
    // a window made since may still be empty.
    if (now == hint_ && source == source_)
        return;
    hint_ = now;
    source_ = source;
    emit hintChanged();
}
