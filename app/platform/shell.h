// Opening files and web addresses through the desktop.
#pragma once

#include <QString>

// Opens a file (a local path) or an address with a scheme (http:, mailto:)
// with the desktop's handler. Returns false when nothing could open it.
bool openWithShell(const QString& pathOrUrl);
