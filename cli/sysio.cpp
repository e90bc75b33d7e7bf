/*
 * Wraps the descriptor calls of the C runtime on Windows and of POSIX elsewhere, so that callers
 * see the same results from both. The wrappers keep no state and do not retry: a short count or an
 * error goes straight back to the caller. The core count and the allocator setting depend on the
 * platform in the same way.
 */
#include "cli/sysio.h"

#include <algorithm>
#include <climits>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>
#endif
#include <thread>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace sysio {

#ifdef _WIN32

int openForReading(const std::string& path) {
    // Without _O_BINARY the runtime would turn CR LF into LF and take a Ctrl-Z byte for the end of
    // the file.
    return ::_open(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
}

int openForWriting(const std::string& path) {
    return ::_open(path.c_str(), _O_WRONLY | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT,
                   _S_IREAD | _S_IWRITE);
}

void closeFile(int fd) {
    ::_close(fd);
}

std::ptrdiff_t readSome(int fd, char* buffer, std::size_t size) {
    // _read takes an unsigned count but returns an int, so a larger request is cut to INT_MAX and
    // the caller asks again for the rest.
    return ::_read(fd, buffer, static_cast<unsigned>(std::min<std::size_t>(size, INT_MAX)));
}

std::ptrdiff_t writeSome(int fd, const char* data, std::size_t size) {
    return ::_write(fd, data, static_cast<unsigned>(std::min<std::size_t>(size, INT_MAX)));
}

bool isTerminal(int fd) {
    return ::_isatty(fd) != 0;
}

std::uint64_t regularFileSize(int fd) {
    // The 64-bit variant, so that sizes from 2 GiB up are reported whole.
    struct _stat64 info {};
    if (::_fstat64(fd, &info) == 0 && (info.st_mode & _S_IFMT) == _S_IFREG)
        return static_cast<std::uint64_t>(info.st_size);
    return 0;
}

int usableCores() {
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

#else

int openForReading(const std::string& path) {
    // O_CLOEXEC keeps the descriptor out of programs that this process starts.
    return ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
}

int openForWriting(const std::string& path) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
}

void closeFile(int fd) {
    ::close(fd);
}

std::ptrdiff_t readSome(int fd, char* buffer, std::size_t size) {
    return ::read(fd, buffer, size);
}

std::ptrdiff_t writeSome(int fd, const char* data, std::size_t size) {
    return ::write(fd, data, size);
}

bool isTerminal(int fd) {
    return ::isatty(fd) == 1;
}

std::uint64_t regularFileSize(int fd) {
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
        return static_cast<std::uint64_t>(info.st_size);
    return 0;
}

// taskset and container limits narrow the affinity; the number of cores
// the system has is the fallback.
int usableCores() {
#if defined(__linux__)
    cpu_set_t cores;
    CPU_ZERO(&cores);
    // A process held to 2 of 16 cores gets 2. The call fails where the kernel's mask is larger
    // than cpu_set_t, and the count below then serves.
    if (::sched_getaffinity(0, sizeof cores, &cores) == 0)
        return std::max(1, CPU_COUNT(&cores));
#endif
    // hardware_concurrency may return 0 when the number is unknown, hence the lower bound.
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

#endif

void keepFreedMemory() {
#if defined(__GLIBC__)
    // Blocks under 16 MiB come from the heap instead of their own mapping, and the heap's free top
    // is given back only beyond 64 MiB. Setting these also turns off glibc's own adjustment of
    // both thresholds.
    mallopt(M_TRIM_THRESHOLD, 64 << 20);
    mallopt(M_MMAP_THRESHOLD, 16 << 20);
#endif
}

} // namespace sysio
