// One symbol found in a picture or on a PDF page: what the reader passes
// (imaging/scan/reader.h) and the scan's report holds (imaging/scan/scan.h).
#pragma once

#include "imaging/preflight/figures.h"
#include "symbology/types.h"

#include <string>

namespace scan {

// One symbol found in a picture or on a PDF page.
struct TScannedSymbol {
    TBarcodeType Type = btAutodetect; // the symbology read: btEAN13 to btUPCE
    std::string Number;               // the main symbol's digits
    std::string AddOn;                // the EAN-2 or EAN-5 add-on's digits, empty when none
    int Page = 0;                     // PDF page from 1; 0 for a picture
    int X = 0;                        // centre of the symbol, in pixels of the picture
    int Y = 0;                        // (PDF pages: of the page at RenderDpi)
    // The box of the main symbol's bars, in the same pixels as X and Y.
    double BarsLeft = 0, BarsTop = 0, BarsRight = 0, BarsBottom = 0;
    // The print check's figures, when the scan was asked for them
    // (TScanOptions::Preflight); Figures.Measured false otherwise.
    preflight::TFigures Figures;
};

} // namespace scan
