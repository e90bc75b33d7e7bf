// The notification-area policy of the main window: what a minimise does
// when the tray icon is in use, the icon itself, and bringing the window
// back.
#pragma once

#include <QObject>

#include <functional>

class QSystemTrayIcon;
class QWidget;

// What a minimise does. The tray is in use when the option is on and the
// desktop has a notification area; then the window leaves only the icon,
// else it goes to the taskbar. The balloon explaining where the window went
// shows once (until minimizeNotify is set), and only where it can be seen.
struct TMinimiseStep {
    bool ShowBalloon;
    bool HideToTray;
};
TMinimiseStep minimiseStep(bool useTrayIcon, bool trayAvailable, bool minimizeNotify);

// The program's tray icon (hidden until the option shows it), owned by
// owner; a click or a double click on it calls onClick.
QSystemTrayIcon* makeTrayIcon(QObject* owner, std::function<void()> onClick);

// Brings the window back from the tray or the taskbar, in front and active.
void restoreWindow(QWidget* window);
