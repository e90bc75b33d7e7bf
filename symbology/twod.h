// 2D symbols for the till beside the EAN/UPC: GS1 DataMatrix carrying an
// element string, and QR Code or Data Matrix carrying a GS1 Digital Link URI.
// Encoding goes through libzint to a plain module matrix; the print layout
// of a matrix (quiet zone, human-readable text, whole pixels per module) is
// built here too, so the window, the export and zintarra-check draw the same.
// Plain C++, no Qt. The data is validated by the caller before it gets here.
#pragma once

#include "symbology/gs1.h"
#include "symbology/printlayout.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace twod {

enum class TSymbolKind { Gs1DataMatrix, QrLink, DataMatrixLink };

struct TSymbolKindInfo {
    TSymbolKind Kind;
    std::string_view Name;  // as --2d and the settings store name it
    std::string_view Label; // the symbol's name as shown
    int QuietModules;       // GS1: 1 module for Data Matrix, 4 for QR Code
    bool Link;              // carries the Digital Link URI, else the element string
};

inline constexpr std::array<TSymbolKindInfo, 3> kSymbolKinds = {{
    {TSymbolKind::Gs1DataMatrix, "datamatrix", "GS1 DataMatrix", 1, false},
    {TSymbolKind::QrLink, "qr", "QR Code (GS1 Digital Link)", 4, true},
    {TSymbolKind::DataMatrixLink, "datamatrix-link", "Data Matrix (GS1 Digital Link)", 1, true},
}};

constexpr const TSymbolKindInfo& kindInfo(TSymbolKind kind) {
    return kSymbolKinds[static_cast<std::size_t>(kind)];
}
std::optional<TSymbolKind> kindFromName(std::string_view name);

// The modules of a symbol, row-major, without quiet zone; empty with a
// message when the data cannot be encoded.
struct TModuleMatrix {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint8_t> Dark; // 1: dark module
    std::string Error;

    bool valid() const { return Width > 0 && Height > 0; }
    bool dark(int x, int y) const {
        return Dark[static_cast<std::size_t>(y) * static_cast<std::size_t>(Width) +
                    static_cast<std::size_t>(x)] != 0;
    }
};

// Encodes data: for GS1 DataMatrix the element string in brackets,
// "(01)09506000134352(17)261231(10)ABC123" (ECC 200, FNC1 first, FNC1 after
// each variable-length AI that is not last); for the others the URI as
// plain bytes. QR Code takes error correction level M.
TModuleMatrix encode(TSymbolKind kind, std::string_view data);

// What a symbol of the kind carries for GS1 data: the element string in
// brackets with fixed-length AIs first (GS1 DataMatrix) or the Digital Link
// URI on domain, and the human-readable pieces printed under it, one per AI
// in the data's order: "(01) 09506000134352", "(17) 261231". Error tells why
// there is nothing to encode (failed data, a URI without primary key).
struct TContent {
    std::string Data;
    std::vector<std::string> Pieces;
    std::string Error;
};
inline constexpr std::string_view kDefaultDomain = "https://id.gs1.org";
TContent contentFor(TSymbolKind kind, const gs1::TGs1Data& data,
                    std::string_view domain = kDefaultDomain);
// The GS1 data of a checked EAN/UPC number: its GTIN-14 as (01).
gs1::TGs1Data gtinData(std::string_view gtin14);

// The GS1 data of a 2D symbol read: the element string of one that begins
// with FNC1, or the Digital Link URI that its text is. Nothing for other
// text (a web address that is no Digital Link, plain text): the caller
// shows the text as it is.
std::optional<gs1::TGs1Data> gs1OfSymbolText(std::string_view text, bool fnc1First);
// A GTIN-14 in the form a typed number of its symbology has: the last 8
// digits behind six zeros (EAN-8), 12 behind two (UPC-A), 13 behind one
// (EAN-13); the 14 digits otherwise.
std::string typedFormOfGtin(std::string_view gtin14);

// GS1's X-dimensions for 2D symbols scanned at the till, in mm.
inline constexpr double kMinX = 0.396;
inline constexpr double kTargetX = 0.495;
inline constexpr double kMaxX = 0.990;

struct TLayoutOptions {
    double X = kTargetX; // mm, kept within kMinX to kMaxX
    int Dpi = 0;         // 0: exact millimetres (vector); else raster, whole pixels per module
    bool Text = true;    // human-readable text under the symbol
};

// The print layout of a matrix: the quiet zone of its kind around it, the
// dark modules as bars (runs of a row), and under it the human-readable
// pieces ("(01) 09506000134352", "(17) 261231", ...) in OCR-B, as many per
// line as fit the symbol's width (at least one). The page widens for a piece
// wider than the symbol; the symbol stays centred.
printlayout::TPrintLayout computeLayout(const TModuleMatrix& matrix, TSymbolKind kind,
                                        const std::vector<std::string>& pieces,
                                        const TLayoutOptions& options);

// Two layouts as one artwork, left beside right, each keeping its own quiet
// zones; their tops level. Both must have the same resolution (0 for vector).
printlayout::TPrintLayout sideBySide(const printlayout::TPrintLayout& left,
                                     const printlayout::TPrintLayout& right);

// A symbol of the kind for the data laid out: contentFor, encode and
// computeLayout in one; an invalid layout with error set when it fails.
printlayout::TPrintLayout layoutFor(TSymbolKind kind, const gs1::TGs1Data& data,
                                    std::string_view domain, const TLayoutOptions& options,
                                    std::string* error = nullptr);

// The height of the human-readable text in mm.
inline constexpr double kTextHeight = 2.0;

} // namespace twod
