// Reading retail barcodes from pictures and PDF files. The reader only finds
// symbols and says where they are; the numbers it reads go through the same
// check as a typed number (data/checkrun.h), which the callers run.
#pragma once

#include "imaging/scan/symbol.h"

#include <QImage>
#include <QSizeF>
#include <QString>

#include <functional>
#include <string>
#include <vector>

namespace scan {

enum class TScanStatus { Found, NotFound, Unreadable, Cancelled };

// Why a file could not be read. The reasons from OutOfMemory on are found
// by the reader process (imaging/scan/readerpool.h) or while it reads.
enum class TUnreadable {
    None,
    System,
    Empty,
    NotAPicture,
    TooLarge,
    OutOfMemory,     // the reader ran out of memory; Detail: its limit in MiB
    TimedOut,        // the reader took too long; Detail: its time in seconds
    ReaderFault,     // the reader stopped on a fault in a decoder
    NotAFile,        // a FIFO, a device or a folder, not a regular file
    InflatesTooMuch, // compressed data inflating beyond the cap; Detail: the cap in MiB
    LinksNotAFile,   // an SVG drawing a picture from what is no regular file; Detail: its name
    NoReader,        // the reader process cannot be started; Detail: the system's reason
    PostScriptError, // Ghostscript stopped on an error; Detail: its name ("undefined")
    TempTooLarge,    // its temporary files outgrew their cap; Detail: the cap in MiB
    SvgTooLarge,     // an SVG larger than is drawn; Detail: the cap in MiB
};
inline constexpr int kUnreadableCount = static_cast<int>(TUnreadable::SvgTooLarge) + 1;

struct TScanReport {
    TScanStatus Status = TScanStatus::NotFound;
    std::vector<TScannedSymbol> Symbols; // in reading order: page, then top to bottom
    TUnreadable Reason = TUnreadable::None;
    std::string Detail;   // System: the system's message; TooLarge: "W x H"
    int PagesNotRead = 0; // PDF pages after the page limit, which were not read
    // References of an SVG to pictures outside itself, left out of the
    // drawing: only what the file holds is drawn.
    int LinksLeftOut = 0;
    // The lowest resolution, in dots per inch, at which a page too large
    // to read at kRenderDpi within the pixel limit (even in tiles) was read
    // whole; 0 where every page was read at kRenderDpi.
    int ReducedDpi = 0;
};

struct TScanOptions {
    // Pictures above this many pixels are read shrunk: JPEGs while they are
    // decoded, others once decoded when they take no more memory than a
    // colour picture of this size (few bits per pixel); the rest are refused.
    // Memory stays bounded whatever the file says.
    qint64 MaxPixels = 50'000'000;
    // Time for the extra passes (other binarisers, scales, rotations) on a
    // page where the first pass found nothing; 0 turns them off.
    int RetryMilliseconds = 1500;
    // Measure each symbol found for the print check (imaging/preflight):
    // pictures at their own resolution, or at Dpi where it is set (a scan
    // that does not say); vector artwork (PDF and PostScript pages, SVG
    // drawings with a printed size) re-rendered around each symbol at
    // kPreflightDpi, less where that area would be too large (about 1500
    // dpi for a symbol at 200 %), and not below kMinPreflightDpi while the
    // area stays within a larger bound (a symbol at 200 % with an add-on).
    bool Preflight = false;
    double Dpi = 0;
    // PDF and PostScript pages read at most; the pages after them are
    // counted, not read.
    int MaxPages = 200;
};

// Vector artwork is measured at this resolution where the area fits: a
// hundredth of a millimetre a pixel.
inline constexpr int kPreflightDpi = 2400;
// The least resolution vector artwork is measured at, where the area at it
// stays within the reader's means.
inline constexpr int kMinPreflightDpi = 1200;

// Compressed (gzip) pictures, such as svgz, are inflated to at most this
// many bytes; a plain SVG is drawn up to the same size.
inline constexpr qint64 kMaxInflatedBytes = qint64(64) << 20;

// Resolution at which PDF and PostScript pages and SVG drawings of a printed
// size are rendered for reading, in dots per inch.
inline constexpr int kRenderDpi = 300;

// The size in pixels at which a PDF page of the given size in points is
// rendered: RenderDpi, in whole pixels rounded up (a page a hundredth of a
// point wide is one pixel wide), shrunk when it would hold more than
// maxPixels pixels; never below one pixel a side.
QSize pageRenderSize(QSizeF points, qint64 maxPixels);

// Called between steps with the work done and the work in all (pages times
// passes, roughly); returning false cancels the scan. May be empty.
using TProgressFn = std::function<bool(int done, int total)>;

// Reads every symbol of a picture file, an SVG drawing, or every page of a
// PDF or PostScript (EPS) file.
TScanReport scanFile(const QString& path, const TScanOptions& options = {},
                     const TProgressFn& progress = {});
// The same for a file named in the bytes the system spells its name with:
// a name that is no valid text (Latin-1 from an old archive, on a system
// in UTF-8) is opened as it is.
TScanReport scanNativeFile(const QByteArray& path, const TScanOptions& options = {},
                           const TProgressFn& progress = {});

// Reads every symbol of a picture already in memory (a pasted one).
TScanReport scanImage(const QImage& image, const TScanOptions& options = {},
                      const TProgressFn& progress = {});

// The reason of an unreadable report in the current language, without the
// file name: "the file is empty." and the like.
std::string reasonText(const TScanReport& report);

// The notes on a report that was read in part only: the pictures an SVG
// links to that were left out, pages read at a reduced resolution; in the
// current language, one after another; empty where there are none.
std::string notesText(const TScanReport& report);

// The note on the PDF pages a report left unread after the page limit, in
// the current language; empty when it read every page.
std::string pagesNotReadText(const TScanReport& report);

// Where the number came from, for the description: "Read from the picture:
// label.png", "Read from the PDF file: label.pdf, page 2". name may be empty
// (a pasted picture).
std::string sourceLine(const std::string& name, int page);

} // namespace scan
