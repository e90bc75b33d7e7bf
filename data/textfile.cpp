#include "data/textfile.h"

#include "data/fileio.h"

#include <cstdio>

std::optional<std::string> readWholeFile(const std::string& path) {
    std::FILE* file = openFile(path, "rb");
    if (!file)
        return std::nullopt;
    std::string text;
    char chunk[32768];
    std::size_t n;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        text.append(chunk, n);
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed)
        return std::nullopt;
    return text;
}
