// Real pointer events for the drag tests: xdotool on the test's own display.
#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

inline bool xdotool(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    if (!p.waitForFinished(60000))
        return false;
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

inline QString num(int v) {
    return QString::number(v);
}
