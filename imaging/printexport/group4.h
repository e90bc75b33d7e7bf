// CCITT Group 4 (ITU-T T.6) coding of 1-bit rows, as TIFF stores it with
// fill order MSB first: the strip data of a 1-bit TIFF. The coding follows
// the standard's choice of pass, vertical and horizontal modes step by step,
// so the bytes are those libtiff's own Group 4 coder writes; it works from
// each row's colour changes instead of bit by bit, which makes rows of bars
// cheap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace printexport {

// Appends the coded rows (bit 1 black, rows stride bytes apart) and the
// end-of-facsimile-block mark, padded to a whole byte, to out.
void appendGroup4(const std::uint8_t* rows, int width, int height, std::size_t stride,
                  std::string& out);

} // namespace printexport
