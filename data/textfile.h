// Reading of the plain-text data files (products.dat, *.lng): the whole file
// at once, then line by line.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The bytes of the file, or none when it cannot be opened or read.
std::optional<std::string> readWholeFile(const std::string& path);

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
