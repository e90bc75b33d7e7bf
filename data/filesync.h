// Forcing a written file to the disk: the one operating-system call of the
// core, with a POSIX and a Windows body, so the rest stays standard C++.
#pragma once

#include <cstdio>

// Flushes the C stream and asks the system to write the file's data to the
// disk. False with errno set when either step fails.
bool FlushToDisk(std::FILE* file);
