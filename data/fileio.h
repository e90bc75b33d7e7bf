// The core's file system calls. Paths are UTF-8 byte strings everywhere in
// the core; these functions hand them to the system in its own form (bytes
// on POSIX, UTF-16 on Windows), so a file named "Français.lng" opens on both.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

// A UTF-8 path as a filesystem path, and back.
std::filesystem::path filePath(const std::string& path);
std::string pathText(const std::filesystem::path& path);

// std::fopen for a UTF-8 path.
std::FILE* openFile(const std::string& path, const char* mode);

// Opens a data file for reading in binary mode, only when it is a regular
// file: a FIFO would block the open or the first read forever and a device
// such as /dev/zero never ends. The type is looked at before the file is
// opened and again on the open file (opened without waiting), so a file
// swapped in between is refused too. On failure null, and reason says why:
// the system's message, or "it is not a regular file".
std::FILE* openRegularFile(const std::string& path, std::string& reason);

// The reason given for a FIFO, a device or a folder in a data file's place.
inline constexpr const char* kNotARegularFile = "it is not a regular file";

// Why path cannot be read as a data file, or empty when it is a regular
// file: the system's message (no such file), or "it is not a regular file".
std::string regularFileProblem(const std::string& path);

// The reason given for a file above a size limit: "it is larger than 16 MiB,
// the most this file may hold".
std::string tooLargeReason(std::uint64_t maxBytes);

// Flushes the C stream and asks the system to write the file's data to the
// disk. False with errno set when either step fails.
bool flushToDisk(std::FILE* file);
