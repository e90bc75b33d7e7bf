/*
 * Turns export choices into print layouts and file names, with formatInfo's table as the source of
 * suffixes and patterns. exportFileName builds on pictureFileName, and exportTarget settles path
 * and format together from what the user typed.
 */
#include "symbology/exportformats.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

printlayout::TPrintOptions printOptions(const TExportOptions& options) {
    printlayout::TPrintOptions print;
    print.Magnification = options.Magnification;
    print.BarWidthReduction = options.BarWidthReduction;
    // Vector formats pass 0 whatever options.Dpi holds, so a leftover resolution cannot affect
    // their layout.
    print.Dpi = isRasterFormat(options.Format) ? options.Dpi : 0;
    print.LightMarginIndicators = options.LightMarginIndicators;
    return print;
}

printlayout::TPrintLayout exportLayout(const printlayout::TPrintSymbol& symbol,
                                       const TExportOptions& options) {
    return printlayout::computePrintLayout(symbol, printOptions(options));
}

std::string pictureFileName(std::string_view number, std::string_view addOn, TExportFormat format) {
    const std::string_view suffix = formatInfo(format).Suffix;
    std::string name;
    name.reserve(number.size() + 1 + addOn.size() + suffix.size());
    name += number;
    if (!addOn.empty()) {
        name += '+';
        name += addOn;
    }
    name += suffix;
    return name;
}

std::string exportFileName(std::string_view number, std::string_view addOn, double magnification,
                           TExportFormat format) {
    std::string name = pictureFileName(number, addOn, format);
    char percent[32];
    // %g drops trailing zeros: 100 gives "_100" and 87.5 gives "_87.5".
    std::snprintf(percent, sizeof percent, "_%g", magnification);
    name.insert(name.size() - formatInfo(format).Suffix.size(), percent);
    return name;
}

namespace {

// The suffix of a path's file name, lower case, with its dot; empty for none.
std::string lowerSuffix(std::string_view path) {
    const auto dot = path.rfind('.');
    const auto slash = path.find_last_of("/\\");
    // A dot before the last slash belongs to a directory, so "a.b/c" has no suffix.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return {};
    std::string suffix(path.substr(dot));
    std::transform(suffix.begin(), suffix.end(), suffix.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return suffix;
}

} // namespace

// With Pdf chosen, "x.TIFF" keeps its path and becomes Tiff, while "x.bmp" becomes "x.bmp.pdf"
// because kDialogFormats leaves Bmp out.
TExportTarget exportTarget(std::string_view path, TExportFormat chosen) {
    const std::string suffix = lowerSuffix(path);
    if (!suffix.empty())
        for (const TExportFormat format : kDialogFormats) {
            const std::string_view patterns = formatInfo(format).Patterns;
            // Each pattern is "*" and a suffix, separated by spaces.
            for (std::size_t at = patterns.find('*'); at != std::string_view::npos;
                 at = patterns.find('*', at + 1)) {
                // In "*.tif *.tiff" the first pass yields ".tif"; in the second no space follows,
                // and substr cuts the oversized count at the end, yielding ".tiff".
                const std::string_view pattern =
                    patterns.substr(at + 1, patterns.find(' ', at) - at - 1);
                if (pattern == suffix)
                    return {std::string(path), format};
            }
        }
    return {std::string(path) + std::string(formatInfo(chosen).Suffix), chosen};
}
