// parpack [--strip-comments] INPUT OUTPUT: packs a file into the compressed
// text container that the program decodes (used at build time to make
// barcodes.par and the other packed tables). With --strip-comments the lines
// that begin with "#" are left out, line ends and all, so a readable table
// may carry its sources and date while the packed content holds data lines
// only.
#include "tools/parencode.h"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <string_view>

namespace {

std::string withoutCommentLines(std::string_view content) {
    std::string kept;
    kept.reserve(content.size());
    while (!content.empty()) {
        const auto lf = content.find('\n');
        const size_t length = lf == std::string_view::npos ? content.size() : lf + 1;
        if (!content.starts_with('#'))
            kept.append(content.substr(0, length));
        content.remove_prefix(length);
    }
    return kept;
}

} // namespace

int main(int argc, char** argv) {
    const bool strip = argc == 4 && std::string_view(argv[1]) == "--strip-comments";
    if (argc != 3 && !strip) {
        std::cerr << "usage: parpack [--strip-comments] INPUT OUTPUT\n";
        return 2;
    }
    const char* inputPath = argv[argc - 2];
    const char* outputPath = argv[argc - 1];
    std::ifstream in(inputPath, std::ios::binary);
    if (!in) {
        std::cerr << "parpack: cannot open " << inputPath << '\n';
        return 1;
    }
    std::string content{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) {
        std::cerr << "parpack: cannot read " << inputPath << '\n';
        return 1;
    }
    if (strip)
        content = withoutCommentLines(content);
    const auto packed = encodeContainer(content);
    if (!packed) {
        std::cerr << "parpack: " << inputPath << " is too large for the container\n";
        return 1;
    }
    std::ofstream out(outputPath, std::ios::binary | std::ios::trunc);
    out.write(packed->data(), static_cast<std::streamsize>(packed->size()));
    out.close();
    if (!out) {
        std::cerr << "parpack: cannot write " << outputPath << '\n';
        std::remove(outputPath);
        return 1;
    }
    return 0;
}
