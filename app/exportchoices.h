// The export dialog's choices as the export engine takes them, shared by the
// dialog and Copy picture.
#pragma once

#include "imaging/printexport/printexport.h"
#include "platform/settings.h"
#include "symbology/printlayout.h"

// The format of the choices; PDF when the name is not known.
TExportFormat ChosenFormat(const TExportSettings& settings);

// The layout of the symbol for the choices: a raster layout at the chosen
// resolution for PNG and TIFF, an exact one for the vector formats.
printlayout::TPrintLayout ChosenLayout(const printlayout::TPrintSymbol& symbol,
                                       const TExportSettings& settings);

// The same choices in another format (the clipboard's PNG and SVG).
printlayout::TPrintLayout ChosenLayout(const printlayout::TPrintSymbol& symbol,
                                       const TExportSettings& settings, TExportFormat format);
