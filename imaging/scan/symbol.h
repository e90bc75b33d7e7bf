// One symbol found in a picture or on a PDF page: what the reader passes
// (imaging/scan/reader.h) and the scan's report holds (imaging/scan/scan.h).
#pragma once

#include "imaging/preflight/figures.h"
#include "symbology/types.h"

#include <string>

namespace scan {

enum class TMatrixFormat { None, QrCode, DataMatrix };

// The name a record gives the format: "QR Code", "Data Matrix"; empty for None.
inline const char* matrixFormatName(TMatrixFormat format) {
    return format == TMatrixFormat::QrCode       ? "QR Code"
           : format == TMatrixFormat::DataMatrix ? "Data Matrix"
                                                 : "";
}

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
    // A QR Code or Data Matrix (Type stays btAutodetect, Number empty):
    TMatrixFormat Matrix = TMatrixFormat::None;
    std::string Text; // its text; GS1 data with GS (0x1D) between elements
    bool Gs1 = false; // it begins with FNC1 (symbology identifier ]d2 or ]Q3)
    // Another number read at the same place by another pass or on other
    // rows, which fewer reads gave: the read is uncertain. Empty when every
    // read of the place agreed.
    std::string OtherNumber;
};

} // namespace scan
