// Where the program finds its data files and keeps the product store, and
// the choice of the window platform. Qt Core only: the batch checker uses it
// too.
#pragma once

#include <QString>
#include <string>

struct TDataLocation {
    // The folder of the data files (barcodes.par, *.lng, *.chm), with a
    // trailing separator; in the local 8-bit file name encoding.
    std::string AppDir;
    // The product store file, in the same encoding.
    std::string ProductsPath;
};

// The program's folder, when barcodes.par lies there (the build tree, a
// portable copy): data and products.dat both live there. Otherwise an
// installed copy: the data come from share/zintarra beside the program's
// bin folder (or the first "zintarra" folder of the system's data folders),
// and products.dat lives in the user's data folder, because the installed
// folders are not writable. With no data folder found at all, the program's
// folder is used as for a portable copy.
// programDir defaults to the folder of the running program.
TDataLocation resolveDataLocation(const QString& programDir = QString());

// Under Wayland a program cannot place its own windows, which the window
// position setting and the snapping need. When no platform is chosen and an
// X display is at hand, the X11 platform is chosen. Call before the
// QApplication is made.
void preferX11Platform();
