// The pages a PostScript program shows, counted by running it in
// Ghostscript: a file without page marks (no %%Page: comments) is one
// program that libspectre can only draw whole, its last page left on the
// display.
#pragma once

class QIODevice;

namespace scan {

// The pages the PostScript program on device (read from its start) shows,
// one for each showpage, counted up to most + 1 and no further: the program
// is run once with SAFER, drawn at a resolution too low to cost much.
// 0 where Ghostscript cannot run it at all. Runs in the temporary folder
// that TMPDIR names.
int countShownPages(QIODevice& device, int most);

} // namespace scan
