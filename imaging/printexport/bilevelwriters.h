// The 1-bit TIFF writer: bilevel TIFF through libtiff, compressed with CCITT
// Group 4 (the prepress standard for line art), white is zero, with the
// picture's resolution. libtiff writes no date or software tag, so the same
// picture always gives the same bytes.
#pragma once

#include <QImage>

#include <string>

namespace printexport {

// Appends the TIFF file of a Format_Mono picture whose bit 1 is black;
// false when libtiff refuses it (out is then left as it was).
bool writeTiff(const QImage& mono, std::string& out);

} // namespace printexport
