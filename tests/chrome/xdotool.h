// Real pointer events for the drag tests: xdotool on the test's own display.
#pragma once

#include "tests/waits.h"

#include <QProcess>
#include <QString>
#include <QStringList>

inline bool xdotool(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    if (!p.waitForFinished(kWaitMs))
        return false;
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

inline QString num(int v) {
    return QString::number(v);
}
