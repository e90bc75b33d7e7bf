// Print-grade exports of a symbol layout: SVG, PDF and EPS as vectors with
// the digits as outlines, PNG, TIFF and BMP as 1-bit pictures whose module
// edges lie on whole pixels. Shared by the window and zintarra-check.
#pragma once

#include "data/status.h"
#include "symbology/exportformats.h"
#include "symbology/printlayout.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <string>

class QIODevice;

// The formats are those of symbology/exportformats.h; these give their
// table's texts as Qt strings.
// The file name suffix with its dot: ".svg", ".pdf", ".eps", ".png", ".tif", ".bmp".
QString exportSuffix(TExportFormat format);
// MIME type, for the clipboard: "image/svg+xml", "application/pdf", ...
QString exportMimeType(TExportFormat format);
// The save dialog's name filter: "TIFF (*.tif *.tiff)".
QString exportFilter(TExportFormat format);

// Writes the layout in the format to the device. A raster format needs a
// raster layout; a vector format takes either (vector layouts are exact).
// A failure's message is the reason.
TStatus writeExport(const printlayout::TPrintLayout& layout, TExportFormat format,
                    QIODevice& device);
// Writes to a file through a temporary file, so a failure never leaves a
// half-written file; a failure's message names the file and the reason.
TStatus writeExport(const printlayout::TPrintLayout& layout, TExportFormat format,
                    const QString& path);
// Writes a picture in a raster format: a 1-bit TIFF (Format_Mono, bit 1
// black) as Group 4 through libtiff, anything else through Qt's writers
// (which keep a 1-bit picture 1-bit in BMP and PNG).
TStatus writePicture(const QImage& picture, TExportFormat format, QIODevice& device);
// The same two, appending the file's bytes to out: for callers that write
// many files and keep one buffer. On failure out may hold a part.
TStatus encodeExport(const printlayout::TPrintLayout& layout, TExportFormat format,
                     std::string& out);
TStatus encodePicture(const QImage& picture, TExportFormat format, std::string& out);
// The export as bytes (for the clipboard); empty on failure.
QByteArray exportBytes(const printlayout::TPrintLayout& layout, TExportFormat format);

// The raster layout as a 1-bit picture (white 0, black 1) of
// PixelWidth x PixelHeight with the layout's resolution set; a null image for
// a vector or invalid layout.
QImage renderRaster(const printlayout::TPrintLayout& layout);
// Any layout drawn at a resolution in dots per inch, smoothed, in 8-bit grey:
// for a true-size preview on a screen whose dpi is not the layout's.
QImage renderImage(const printlayout::TPrintLayout& layout, double dpi);
