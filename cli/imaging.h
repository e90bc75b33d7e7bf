// What zintarra-check takes from the Qt Gui layer (imaging/) and libzint:
// raster pictures, 2D symbols and reading symbols from files. The checker
// calls these through imaging(), so a run that needs none of them, checking
// numbers or writing vector pictures of them, never loads Qt Gui, Qt Pdf,
// zxing-cpp, libtiff or libzint: their loading and relocation cost more
// than a thousand vector pictures.
//
// Two definitions of imaging() exist: zin_batch_imaging's calls the linked-in
// functions (the window and the tests link it); zintarra-check's loads the
// module zintarra-imaging, built from the same functions, on first use.
#pragma once

#include "data/status.h"
#include "imaging/scan/readerpool.h"
#include "imaging/scan/scan.h"
#include "symbology/canvas.h"
#include "symbology/exportformats.h"
#include "symbology/printlayout.h"
#include "symbology/twod.h"

#include <QString>

#include <string>

struct TImagingCalls {
    // encodeExport of imaging/printexport: the file's bytes appended to out.
    TStatus (*EncodeExport)(const printlayout::TPrintLayout& layout, TExportFormat format,
                            std::string& out);
    // The window's picture in a raster format: one bit per pixel where it is
    // black and white, else 32-bit colour.
    TStatus (*EncodeWindowPicture)(const TBitmap& picture, TExportFormat format, std::string& out);
    // A file read in a reader process (zintarra-reader) under limits. The
    // readers are started on the first call, one per core (at most 4), and
    // kept for the next files until EndReaders. Safe from several threads.
    // path: the file's name in the bytes the system spells it with.
    scan::TScanReport (*ReadFile)(const std::string& path, const scan::TScanOptions& options,
                                  const scan::TReaderLimits& limits,
                                  const scan::TProgressFn& progress);
    void (*EndReaders)();
    std::string (*ReasonText)(const scan::TScanReport& report);
    std::string (*PagesNotReadText)(const scan::TScanReport& report);
    std::string (*NotesText)(const scan::TScanReport& report);
    // The picture formats Qt reads, lower case ("png", "jpeg", ...).
    std::vector<std::string> (*PictureFormats)();
    // twod::layoutFor: the 2D symbol's modules come from libzint.
    printlayout::TPrintLayout (*TwoDLayout)(twod::TSymbolKind kind, const gs1::TGs1Data& data,
                                            std::string_view domain,
                                            const twod::TLayoutOptions& options,
                                            std::string* error);
};

// The calls. Where the module cannot be loaded, each call fails with a
// message saying why (and ScanFile reports every file unreadable).
const TImagingCalls& imaging();

// The linked-in functions as a table: what zin_batch_imaging's imaging()
// returns and what the module hands to zintarra-check.
const TImagingCalls& linkedImagingCalls();
