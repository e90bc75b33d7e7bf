// The few operating-system calls of zintarra-check, behind small functions
// with a POSIX and a Windows body, so the rest of the tool is plain C++.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace sysio {

inline constexpr int kStdin = 0;
inline constexpr int kStdout = 1;
inline constexpr int kStderr = 2;

// A file opened for reading in binary mode; -1 with errno set on failure.
int openForReading(const std::string& path);
// A file made or emptied for writing in binary mode; -1 with errno set.
int openForWriting(const std::string& path);
void closeFile(int fd);

// One read or write of at most size bytes: the count done, or -1 with errno
// set (EINTR included; the callers retry it).
std::ptrdiff_t readSome(int fd, char* buffer, std::size_t size);
std::ptrdiff_t writeSome(int fd, const char* data, std::size_t size);

bool isTerminal(int fd);
// The size of the file behind fd when it is a regular file, otherwise 0.
std::uint64_t regularFileSize(int fd);

// The cores this process may run on (its CPU affinity where the system
// has one), at least 1.
int usableCores();

// Keeps large freed blocks in the process, where the allocator allows it:
// the PNG writer takes and frees a large compression state for every
// picture, and handing it back to the system each time costs a page fault
// storm for the next picture.
void keepFreedMemory();

} // namespace sysio
