// 1-bit TIFF pictures (prepress artwork, fax pages, the program's own print
// exports) read through libtiff a row at a time and shrunk while they are
// read, so a page of any size never exists in memory at full size.
#pragma once

#include <QImage>
#include <QSize>

#include <optional>

class QIODevice;

namespace scan {

struct TBilevelPicture {
    QImage Grey;    // Format_Grayscale8, at most maxPixels pixels; null: damaged
    QSize FullSize; // the picture's own size
};

// The 1-bit, one-sample, strip-organised TIFF on device (its first page) as
// grey: each square of Shrink x Shrink pixels (the smallest whole shrink that
// brings it within maxPixels) averaged into one grey pixel as the rows are
// decoded. None when the device holds another kind of picture, which the
// caller reads as before; the device is then back at its start.
std::optional<TBilevelPicture> readBilevelTiff(QIODevice& device, qint64 maxPixels);

} // namespace scan
