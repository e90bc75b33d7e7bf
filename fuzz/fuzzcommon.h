// What the decoder fuzzers share.
#pragma once

#include <cstdint>
#include <string_view>

namespace fuzzcommon {

// The header announces the one-symbol form.
inline bool isRepeat(std::string_view bytes) {
    return bytes.size() >= 6 && bytes[4] == 1 && bytes[5] == 0;
}

// A well-formed header of one symbol may ask for up to 4 GiB of one repeated
// byte. Such input tests the memory of the machine, not the decoder, so the
// fuzzers pass over counts above 1 MiB.
inline bool isLargeRepeat(std::string_view bytes) {
    if (bytes.size() < 11 || !isRepeat(bytes))
        return false;
    std::uint32_t count = 0;
    for (int i = 3; i >= 0; --i)
        count = count << 8 | static_cast<unsigned char>(bytes[static_cast<std::size_t>(7 + i)]);
    return count > (1u << 20);
}

} // namespace fuzzcommon
