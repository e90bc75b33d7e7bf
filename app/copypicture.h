// Copy picture: the symbol on the clipboard as a PNG and as an SVG picture
// (and as the platform's own picture format), drawn at print size with the
// export dialog's choices.
#pragma once

#include "platform/settings.h"
#include "symbology/printlayout.h"

class QMimeData;

// The clipboard data: "image/png" at the chosen resolution, "image/svg+xml"
// and the PNG as image data. The caller owns the result; nullptr when the
// symbol cannot be drawn.
QMimeData* pictureMimeData(const printlayout::TPrintSymbol& symbol,
                           const TExportSettings& settings);

// Puts PictureMimeData on the system clipboard. Returns false when the
// symbol could not be drawn; the clipboard is then left as it was.
bool copyPicture(const printlayout::TPrintSymbol& symbol, const TExportSettings& settings);
