// Copy picture: the symbol on the clipboard as a PNG and as an SVG picture,
// drawn at print size with the export dialog's choices.
#pragma once

#include "app/platform/settings.h"
#include "symbology/printlayout.h"

class QMimeData;

// The clipboard data: "image/png" at the chosen resolution and
// "image/svg+xml". The caller owns the result.
QMimeData* PictureMimeData(const printlayout::TPrintSymbol& symbol,
                           const TExportSettings& settings);

// Puts PictureMimeData on the system clipboard. Returns false when the
// symbol could not be drawn; the clipboard is then left as it was.
bool CopyPicture(const printlayout::TPrintSymbol& symbol, const TExportSettings& settings);
