// How much disk the temporary files of a reader take: what the reader pool
// holds each reader's folder to, and what a PostScript file's folder in the
// reader is measured by.
#pragma once

#include <QString>

namespace scan {

// The disk a folder's files and sub-folders take, each at least a block
// (4 KiB), so that many empty files count too; symbolic links are not
// followed. 0 for a folder that is gone.
qint64 folderBytes(const QString& folder);

} // namespace scan
