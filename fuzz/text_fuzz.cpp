// Fuzzes the reading of text from files: whatever the bytes, the result is
// UTF-8 with as many characters as the field has, and Windows-1252 bytes come
// back unchanged from the way to UTF-8 and back.
#include "symbology/text.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string utf8 = TextToUtf8(bytes);
    if (!IsUtf8(utf8) || CharacterCount(utf8) != CharacterCount(bytes))
        __builtin_trap();
    if (IsUtf8(bytes)) {
        if (utf8 != bytes)
            __builtin_trap();
    } else if (Utf8ToWindows1252(utf8) != std::string(bytes)) {
        __builtin_trap();
    }
    // A text that fits the code page goes there and back unchanged.
    if (const auto narrow = Utf8ToWindows1252(utf8); narrow && Windows1252ToUtf8(*narrow) != utf8)
        __builtin_trap();
    return 0;
}
