/*
 * Turns the tray option, the desktop's tray support and the notice flag into a minimise action,
 * and supplies the icon and the way back from it.
 */
#include "app/tray.h"

#include <QIcon>
#include <QSystemTrayIcon>
#include <QWidget>

TMinimiseStep minimiseStep(bool useTrayIcon, bool trayAvailable, bool minimizeNotify) {
    const bool inUse = useTrayIcon && trayAvailable;
    return {inUse && !minimizeNotify, inUse};
}

QSystemTrayIcon* makeTrayIcon(QObject* owner, std::function<void()> onClick) {
    auto* icon = new QSystemTrayIcon(owner);
    icon->setObjectName(QStringLiteral("TrayIcon"));
    icon->setToolTip(QStringLiteral("Zintarra"));
    icon->setIcon(QIcon(QStringLiteral(":/chrome/zintarra_16.png")));
    QObject::connect(icon, &QSystemTrayIcon::activated, owner,
                     [onClick = std::move(onClick)](QSystemTrayIcon::ActivationReason reason) {
                         // Other reasons, such as a right or middle click, are ignored.
                         if (reason == QSystemTrayIcon::Trigger ||
                             reason == QSystemTrayIcon::DoubleClick)
                             onClick();
                     });
    return icon;
}

void restoreWindow(QWidget* window) {
    // show() keeps the minimised state, so a minimised window needs showNormal() first.
    if (window->isMinimized())
        window->showNormal();
    window->show();
    window->raise();
    window->activateWindow();
}
