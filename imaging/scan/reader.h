// The passes of zxing-cpp over one grey picture.
#pragma once

#include "imaging/scan/symbol.h"

#include <QImage>

#include <chrono>
#include <functional>
#include <vector>

namespace scan {

// Asked between passes; false stops the reading.
using TKeepGoingFn = std::function<bool()>;

// Every EAN-13, UPC-A, EAN-8 and UPC-E symbol of a Format_Grayscale8
// picture, with add-ons, and every QR Code and Data Matrix, centres in the
// picture's pixels. The first pass is
// zxing-cpp's own default; when it finds nothing, further passes with other
// binarisers, scales and rotations run until one finds a symbol or the retry
// time is spent. Page is left at 0.
std::vector<TScannedSymbol> readSymbols(const QImage& grey, std::chrono::milliseconds retryTime,
                                        const TKeepGoingFn& keepGoing);

// Passes after the first that readSymbols may make when the first finds
// nothing.
inline constexpr int kRetryPassCount = 4;

// Number of passes ReadSymbols may make, for progress. Inline: the reader
// pool counts progress with it and links none of the decoders.
inline int passCount() {
    return 1 + kRetryPassCount;
}

} // namespace scan
