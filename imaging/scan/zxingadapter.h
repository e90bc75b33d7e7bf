// The one place that calls zxing-cpp: the retail symbols of one grey picture,
// each once, with the box of its bars. Everything else of the reading
// (passes, scales, turns, merging) lies above this, in imaging/scan/reader.h.
#pragma once

#include "symbology/types.h"

#include <QImage>
#include <QRectF>

#include <string>
#include <vector>

namespace scan {

// How the grey picture is turned black and white before its rows are read.
enum class TBinariser {
    LocalAverage,   // by the mean of each pixel's neighbourhood
    FixedThreshold, // dark below the middle grey
};

// One symbol read.
struct TReading {
    TBarcodeType Type = btAutodetect; // btEAN13 to btUPCE
    std::string Number;
    std::string AddOn; // empty when none was read
    QRectF Box;        // the main symbol's bars, in the picture's pixels
};

// Every EAN-13, UPC-A, EAN-8 and UPC-E symbol of a Format_Grayscale8
// picture, upright or turned by 90 or 180 degrees, with its add-on. Symbols
// showing the same number are each read once, wherever they stand: a sheet
// of identical labels gives one reading per label. Each symbol read is
// painted white in the picture, so that what is left shows the symbols not
// read. The picture is read at most kMaxReads times: once for each symbol
// and once more to find that none is left, as reads tells when given.
std::vector<TReading> readAndBlank(QImage& grey, TBinariser binariser, int* reads = nullptr);

// One QR Code or Data Matrix read.
struct TMatrixReading {
    bool Qr = false;  // QR Code, else Data Matrix
    std::string Text; // as read; GS1 data with GS (0x1D) between elements
    bool Gs1 = false; // FNC1 first: the symbology identifier is ]d2 or ]Q3
    QRectF Box;       // the symbol, in the picture's pixels
};

// A Format_Grayscale8 picture and the picture it was shrunk from by
// Factor (1 for the picture itself).
struct TLayer {
    QImage Picture;
    double Factor = 1;
};

// Every QR Code and Data Matrix of a picture, in any orientation, each
// once, in the pixels of the first layer. layers are the picture itself and
// its shrunk steps, first to last. linearBars are the boxes of the bars of
// the linear symbols read in it, where no matrix symbol is looked for.
std::vector<TMatrixReading> readMatrixSymbols(const std::vector<TLayer>& layers,
                                              const std::vector<QRectF>& linearBars = {});

// Enough for a sheet of labels; bounds the time a picture can take.
inline constexpr int kMaxReads = 100;

} // namespace scan
