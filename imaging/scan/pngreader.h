// PNG pictures too large to decode whole (the program's own 1-bit exports at
// 4800 dpi, 16-bit scans) read through libpng a row at a time and shrunk
// while they are read, as 1-bit TIFF pictures are (imaging/scan/tiffreader.h).
#pragma once

#include "imaging/scan/tiffreader.h"

#include <QtGlobal>

#include <optional>

class QIODevice;

namespace scan {

// Whether the PNG on device (its header, the device staying where it is)
// needs more memory decoded whole than a colour picture of maxPixels:
// more pixels than that, or 16 bits a channel. Interlaced ones do not
// qualify: their rows come complete only with the last pass.
bool isLargePng(QIODevice& device, qint64 maxPixels);

// The PNG on device as grey on white paper (transparent parts are paper):
// each square of Shrink x Shrink pixels (the smallest whole shrink that
// brings it within maxPixels) averaged into one grey pixel as the rows are
// decoded. Grey is null when the data are damaged.
TBilevelPicture readLargePng(QIODevice& device, qint64 maxPixels);

} // namespace scan
