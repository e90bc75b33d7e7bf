#include "app/platform/shell.h"

#include <QDesktopServices>
#include <QUrl>

bool openWithShell(const QString& pathOrUrl) {
    // A scheme is two letters or more, so a Windows drive ("C:") stays a path.
    const QUrl url(pathOrUrl);
    const bool isUrl = url.isValid() && url.scheme().size() > 1;
    return QDesktopServices::openUrl(isUrl ? url : QUrl::fromLocalFile(pathOrUrl));
}
