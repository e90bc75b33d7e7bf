// Fuzzes the container decoder over bytes in memory.
#include "data/compress.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzzcommon.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    if (fuzzcommon::isLargeRepeat(bytes))
        return -1;
    const std::string text = DecompressBytes(bytes);
    // Beyond the one-symbol form, every decoded byte costs at least one bit
    // of the stream.
    if (text != "Error" && !fuzzcommon::isRepeat(bytes) && text.size() > 8 * size)
        __builtin_trap();
    return 0;
}
