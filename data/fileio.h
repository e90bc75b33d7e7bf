// The core's file system calls. Paths are UTF-8 byte strings everywhere in
// the core; these functions hand them to the system in its own form (bytes
// on POSIX, UTF-16 on Windows), so a file named "Français.lng" opens on both.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

// A UTF-8 path as a filesystem path, and back.
std::filesystem::path filePath(const std::string& path);
std::string pathText(const std::filesystem::path& path);

// std::fopen for a UTF-8 path.
std::FILE* openFile(const std::string& path, const char* mode);

// Flushes the C stream and asks the system to write the file's data to the
// disk. False with errno set when either step fails.
bool flushToDisk(std::FILE* file);
