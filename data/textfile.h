// Reading of the plain-text data files (products.dat, *.lng): the whole file
// at once, then line by line.
#pragma once

#include "data/status.h"

#include <cstdint>
#include <string>
#include <string_view>

// Reads the bytes of a regular file of at most maxBytes into text. A FIFO
// or a device is refused before anything is read, and a larger file before
// any memory is taken for it, so no data file can block the program or
// exhaust its memory. A failure's message is the reason alone (the caller
// names the file): the system's message, "it is not a regular file", or
// tooLargeReason's.
TStatus readWholeFile(const std::string& path, std::uint64_t maxBytes, std::string& text);

// Calls f for every line of text. Lines end at LF; a CR before the LF is
// dropped, so CR LF and bare LF files read alike; a last line without a line
// end counts too.
template <class F> void forEachLine(std::string_view text, F&& f) {
    while (!text.empty()) {
        const auto lf = text.find('\n');
        std::string_view line = text.substr(0, lf);
        text.remove_prefix(lf == std::string_view::npos ? text.size() : lf + 1);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        f(line);
    }
}
