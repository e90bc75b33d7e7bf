// Decoder of the compressed text container (a static Huffman code over byte
// values) in which the prefix table ships.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The largest content the decoder accepts. The program's data files decode
// to a few kilobytes; a header that announces more than this (the one-symbol
// form can announce 4 GiB in 11 bytes) is answered with "Error" at once,
// before anything is allocated.
inline constexpr std::uint32_t kMaxContentLength = 16u << 20;

// Decodes InputPath into Text, and into the file OutputPath unless it is
// empty. On any failure, a content above MaxContentLength included, Text is
// exactly "Error" and a partly written output file is removed.
void DecompressFile(const std::string& InputPath, const std::string& OutputPath, std::string& Text);

// The same decode over bytes already in memory (no output file).
std::string decompressBytes(std::string_view bytes);
