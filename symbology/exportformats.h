// The vocabulary of exports, shared by the export dialog, Copy picture and
// zintarra-check: the file formats (one table), the limits of the choices,
// the choices themselves and the layout they give, and the picture file
// name. Plain data, no Qt; the writers are in imaging/printexport.
#pragma once

#include "symbology/printlayout.h"

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

enum class TExportFormat { Bmp, Png, Svg, Pdf, Eps, Tiff };

struct TExportFormatInfo {
    TExportFormat Format;
    std::string_view Name;     // as --picture-format and the settings store name it
    std::string_view Label;    // as the export dialog's list shows it
    std::string_view Suffix;   // file name suffix with its dot
    std::string_view Patterns; // the save dialog's filter patterns
    std::string_view Mime;     // MIME type, for the clipboard
    bool Raster;               // a 1-bit picture at a resolution; else vector
    int DialogPlace;           // place in the export dialog's list; -1: not offered
};

// In the order of TExportFormat; --picture-format lists them in this order.
inline constexpr std::array<TExportFormatInfo, 6> kExportFormatTable = {{
    {TExportFormat::Bmp, "bmp", "BMP", ".bmp", "*.bmp", "image/bmp", true, -1},
    {TExportFormat::Png, "png", "PNG", ".png", "*.png", "image/png", true, 3},
    {TExportFormat::Svg, "svg", "SVG", ".svg", "*.svg", "image/svg+xml", false, 0},
    {TExportFormat::Pdf, "pdf", "PDF", ".pdf", "*.pdf", "application/pdf", false, 1},
    {TExportFormat::Eps, "eps", "EPS", ".eps", "*.eps", "application/postscript", false, 2},
    {TExportFormat::Tiff, "tiff", "TIFF", ".tif", "*.tif *.tiff", "image/tiff", true, 4},
}};

constexpr const TExportFormatInfo& formatInfo(TExportFormat format) {
    return kExportFormatTable[static_cast<std::size_t>(format)];
}

constexpr bool isRasterFormat(TExportFormat format) {
    return formatInfo(format).Raster;
}

// The format of a name ("svg", "pdf", "eps", "png", "tiff", "bmp"); nullopt
// for any other.
constexpr std::optional<TExportFormat> exportFormatFromName(std::string_view name) {
    for (const TExportFormatInfo& info : kExportFormatTable)
        if (info.Name == name)
            return info.Format;
    return std::nullopt;
}

// How many formats the export dialog offers, and which, in its order.
inline constexpr std::size_t kDialogFormatCount = [] {
    std::size_t n = 0;
    for (const TExportFormatInfo& info : kExportFormatTable)
        n += info.DialogPlace >= 0;
    return n;
}();
inline constexpr std::array<TExportFormat, kDialogFormatCount> kDialogFormats = [] {
    std::array<TExportFormat, kDialogFormatCount> formats{};
    for (const TExportFormatInfo& info : kExportFormatTable)
        if (info.DialogPlace >= 0)
            formats[static_cast<std::size_t>(info.DialogPlace)] = info.Format;
    return formats;
}();

namespace exportformats_detail {

constexpr bool tableIsSound() {
    std::array<bool, kExportFormatTable.size()> placeTaken{};
    for (std::size_t i = 0; i < kExportFormatTable.size(); ++i) {
        const TExportFormatInfo& info = kExportFormatTable[i];
        if (static_cast<std::size_t>(info.Format) != i || info.Name.empty() ||
            info.Suffix.size() < 2 || info.Suffix[0] != '.' || info.Mime.empty() ||
            info.Patterns.find(info.Suffix) == std::string_view::npos)
            return false;
        for (std::size_t j = 0; j < i; ++j)
            if (kExportFormatTable[j].Name == info.Name ||
                kExportFormatTable[j].Suffix == info.Suffix)
                return false;
        if (info.DialogPlace >= 0) {
            const auto place = static_cast<std::size_t>(info.DialogPlace);
            if (place >= kDialogFormatCount || placeTaken[place])
                return false;
            placeTaken[place] = true;
        }
    }
    return true;
}

} // namespace exportformats_detail

static_assert(exportformats_detail::tableIsSound(),
              "one row per format in enum order, unique names and suffixes, the dialog's places "
              "0 to n-1 each once");
static_assert(isRasterFormat(TExportFormat::Bmp) && isRasterFormat(TExportFormat::Png) &&
              isRasterFormat(TExportFormat::Tiff) && !isRasterFormat(TExportFormat::Svg) &&
              !isRasterFormat(TExportFormat::Pdf) && !isRasterFormat(TExportFormat::Eps));
static_assert(kDialogFormatCount == 5 && kDialogFormats[0] == TExportFormat::Svg);

// The limits of the choices: GS1's magnifications, resolutions from a coarse
// label printer to a platesetter, and a bar width reduction below the
// narrowest module.
inline constexpr int kMinExportMagnification = static_cast<int>(printlayout::kMinMagnification);
inline constexpr int kMaxExportMagnification = static_cast<int>(printlayout::kMaxMagnification);
inline constexpr int kMinExportDpi = 72, kMaxExportDpi = 4800;
inline constexpr double kMaxBarWidthReduction = 0.1; // mm
static_assert(kMinExportMagnification == printlayout::kMinMagnification &&
              kMaxExportMagnification == printlayout::kMaxMagnification);

// The choices of an export.
struct TExportOptions {
    TExportFormat Format = TExportFormat::Pdf;
    int Dpi = 300;                      // resolution of the raster formats
    double Magnification = 100;         // percent of the nominal X-dimension
    double BarWidthReduction = 0;       // mm
    bool LightMarginIndicators = false; // "<" and ">" in the quiet zones
};

// The layout options of the choices: a raster layout at the resolution for
// a raster format, an exact one for a vector format.
printlayout::TPrintOptions printOptions(const TExportOptions& options);
// The symbol laid out for the choices.
printlayout::TPrintLayout exportLayout(const printlayout::TPrintSymbol& symbol,
                                       const TExportOptions& options);

// The picture file name of a number: the number, "+" and the add-on's
// digits when it has one (so pictures of one number with different add-ons
// do not replace each other), and the format's suffix: "9780306406157+51299.pdf".
std::string pictureFileName(std::string_view number, std::string_view addOn, TExportFormat format);

// The name the export dialog proposes: as pictureFileName, with "_" and the
// magnification in percent before the suffix: "5449000000996_100.pdf",
// "9780306406157+51299_87.5.eps".
std::string exportFileName(std::string_view number, std::string_view addOn, double magnification,
                           TExportFormat format);

// Where an export given a file name goes, and in which format: a name whose
// suffix is one of a format the export dialog offers (letter case aside) is
// written in that format; any other name gets the chosen format's suffix
// appended. So a file is never named for one format and holds another.
struct TExportTarget {
    std::string Path;
    TExportFormat Format;
};
TExportTarget exportTarget(std::string_view path, TExportFormat chosen);
