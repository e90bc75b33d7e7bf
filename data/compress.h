// Decoder of the compressed text container (a static Huffman code over byte
// values) in which the prefix table ships.
#pragma once

#include <string>
#include <string_view>

// Decodes InputPath into Text, and into the file OutputPath unless it is
// empty. On any failure Text is exactly "Error" and a partly written output
// file is removed.
void DecompressFile(const std::string& InputPath, const std::string& OutputPath, std::string& Text);

// The same decode over bytes already in memory (no output file).
std::string DecompressBytes(std::string_view bytes);
