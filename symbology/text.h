// Text as the program meets it in files and input: the language files,
// barcodes.par, products.dat and the lists the batch checker reads may come
// from Windows, written in its ANSI code page (Windows-1252), or be UTF-8.
// One rule decides for every field on its own: bytes that are valid UTF-8
// are UTF-8, any others are Windows-1252. It sits at the bottom of the core
// because the symbology's length test counts characters by it too.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// True when the bytes are well-formed UTF-8 (RFC 3629: no overlong forms,
// no surrogates, nothing above U+10FFFF). The empty text is.
bool isUtf8(std::string_view bytes);

// Length of the well-formed UTF-8 sequence at the start of bytes, 0 when
// none begins there (an ASCII byte is a sequence of 1).
std::size_t utf8SequenceLength(std::string_view bytes);

// The number of characters of a field: code points of UTF-8, else bytes
// (each Windows-1252 byte is one character).
std::size_t characterCount(std::string_view text);

// A field as UTF-8: unchanged when it is UTF-8, else read as Windows-1252.
std::string textToUtf8(std::string_view text);

// Windows-1252 bytes as UTF-8. The five bytes that the code page leaves
// unassigned (81, 8D, 8F, 90, 9D) become the control characters of the same
// number, as Windows maps them, so every byte survives the way back.
std::string windows1252ToUtf8(std::string_view bytes);

// UTF-8 text in Windows-1252, or none when a character has no place there.
std::optional<std::string> utf8ToWindows1252(std::string_view utf8);
