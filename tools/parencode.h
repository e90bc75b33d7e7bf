// Writer of the compressed text container that the program's decoder reads
// (data/compress.h): a static Huffman code over byte values. Used by the
// build-time packer and by the decoder's tests and benchmark; the program
// itself never writes such files.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The container bytes for content, or none when the content is too long for
// its 32-bit length field.
std::optional<std::string> encodeContainer(std::string_view content);
