// Fuzzes DecompressFile through a temporary file with an output file, and
// checks it against the in-memory decode: the same text, the output file
// holding exactly that text, and no output file left after a failure.
#include "data/compress.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "fuzz/fuzzcommon.h"

namespace {

std::string tempPath(const char* suffix) {
    return (std::filesystem::temp_directory_path() /
            ("zin-fuzz-" + std::to_string(::getpid()) + suffix))
        .string();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (fuzzcommon::isLargeRepeat(bytes))
        return -1;
    static const std::string input = tempPath(".par");
    static const std::string output = tempPath(".out");
    {
        std::ofstream out(input, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    std::remove(output.c_str());
    std::string text;
    DecompressFile(input, output, text);
    if (text != DecompressBytes(bytes))
        __builtin_trap();
    std::ifstream written(output, std::ios::binary);
    if (!written) {
        if (text != "Error")
            __builtin_trap();
        return 0;
    }
    const std::string content{std::istreambuf_iterator<char>(written),
                              std::istreambuf_iterator<char>()};
    if (content != text)
        __builtin_trap();
    return 0;
}
