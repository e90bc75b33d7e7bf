// Writers of 1-bit pictures: baseline bilevel TIFF (one strip, PackBits,
// white is zero) and 1-bit Windows bitmaps, both with the picture's
// resolution. Qt's own writers cost more than the picture (libtiff set up for
// every file) and leave the unused bits at the end of each row undefined, so
// the same picture would not always give the same bytes.
#pragma once

#include <QImage>

#include <string>

namespace printexport {

// Appends the TIFF file of a Format_Mono picture whose bit 1 is black.
void writeTiff(const QImage& mono, std::string& out);
// Appends the Windows bitmap file (BITMAPINFOHEADER, two-colour palette) of
// a Format_Mono picture whose bit 1 is black.
void writeBmp(const QImage& mono, std::string& out);

} // namespace printexport
