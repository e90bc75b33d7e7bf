#include "data/textfile.h"

#include "data/fileio.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace {

// The size of an open file, or -1 when the system cannot tell.
long long fileSize(std::FILE* file) {
#ifdef _WIN32
    struct _stat64 info {};
    return ::_fstat64(::_fileno(file), &info) == 0 ? info.st_size : -1;
#else
    struct stat info {};
    return ::fstat(::fileno(file), &info) == 0 ? info.st_size : -1;
#endif
}

} // namespace

TStatus readWholeFile(const std::string& path, std::uint64_t maxBytes, std::string& text) {
    text.clear();
    std::string reason;
    std::FILE* file = openRegularFile(path, reason);
    if (!file)
        return TStatus::failed(reason);
    const long long size = fileSize(file);
    if (size > 0 && static_cast<std::uint64_t>(size) > maxBytes) {
        std::fclose(file);
        return TStatus::failed(tooLargeReason(maxBytes));
    }
    if (size > 0)
        text.reserve(static_cast<std::size_t>(size));
    char chunk[32768];
    std::size_t n;
    // A file that grows while it is read stops at the limit all the same.
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0 && text.size() <= maxBytes)
        text.append(chunk, n);
    const int error = std::ferror(file) ? errno : 0;
    std::fclose(file);
    if (error != 0)
        return TStatus::failed(std::strerror(error));
    if (text.size() > maxBytes) {
        text.clear();
        return TStatus::failed(tooLargeReason(maxBytes));
    }
    return {};
}
