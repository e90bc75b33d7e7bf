/*
 * Sums the disk space of everything below a folder in one recursive walk; an error ends the walk
 * and leaves the sum so far.
 */
#include "imaging/scan/folderbytes.h"

#include <QFile>

#include <algorithm>
#include <filesystem>
#include <system_error>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace scan {

qint64 folderBytes(const QString& folder) {
    namespace fs = std::filesystem;
    constexpr qint64 kBlock = 4096;
    std::error_code error;
    qint64 bytes = 0;
    for (fs::recursive_directory_iterator entry(QFile::encodeName(folder).toStdString(), error),
         end;
         !error && entry != end; entry.increment(error)) {
#ifdef _WIN32
        const qint64 used = entry->is_regular_file(error) ? qint64(entry->file_size(error)) : 0;
#else
        struct stat status {};
        // Allocated blocks, in units of 512 bytes, so a sparse file adds less than its length.
        const qint64 used =
            ::lstat(entry->path().c_str(), &status) == 0 ? qint64(status.st_blocks) * 512 : 0;
#endif
        // An entry with 0 blocks, or whose lstat fails, adds 4096; one with 16 blocks adds 8192.
        bytes += std::max(used, kBlock);
    }
    return bytes;
}

} // namespace scan
