#include "data/fileio.h"

#include <cerrno>
#include <cstring>
#include <system_error>

#ifdef _WIN32
#include <io.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

std::filesystem::path filePath(const std::string& path) {
#ifdef _WIN32
    return std::filesystem::path(
        std::u8string(reinterpret_cast<const char8_t*>(path.data()), path.size()));
#else
    return std::filesystem::path(path);
#endif
}

std::string pathText(const std::filesystem::path& path) {
#ifdef _WIN32
    const std::u8string text = path.u8string();
    return std::string(reinterpret_cast<const char*>(text.data()), text.size());
#else
    return path.string();
#endif
}

std::FILE* openFile(const std::string& path, const char* mode) {
#ifdef _WIN32
    const std::wstring wide = filePath(path).wstring();
    const std::wstring wideMode(mode, mode + std::char_traits<char>::length(mode));
    return ::_wfopen(wide.c_str(), wideMode.c_str());
#else
    return std::fopen(path.c_str(), mode);
#endif
}

bool flushToDisk(std::FILE* file) {
    if (std::fflush(file) != 0)
        return false;
#ifdef _WIN32
    return ::_commit(::_fileno(file)) == 0;
#else
    return ::fsync(::fileno(file)) == 0;
#endif
}

std::string regularFileProblem(const std::string& path) {
    std::error_code ec;
    const auto status = std::filesystem::status(filePath(path), ec);
    if (ec)
        return ec.message();
    return std::filesystem::is_regular_file(status) ? std::string() : kNotARegularFile;
}

std::FILE* openRegularFile(const std::string& path, std::string& reason) {
    reason = regularFileProblem(path);
    if (!reason.empty())
        return nullptr;
#ifdef _WIN32
    std::FILE* file = openFile(path, "rb");
    if (!file)
        reason = std::strerror(errno);
    return file;
#else
    // Without waiting: a FIFO put in place since the look above must not
    // block the open.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        reason = std::strerror(errno);
        return nullptr;
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        reason = kNotARegularFile;
        ::close(fd);
        return nullptr;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    std::FILE* file = ::fdopen(fd, "rb");
    if (!file) {
        reason = std::strerror(errno);
        ::close(fd);
    }
    return file;
#endif
}

std::string tooLargeReason(std::uint64_t maxBytes) {
    return "it is larger than " + std::to_string(maxBytes >> 20) +
           " MiB, the most this file may hold";
}
