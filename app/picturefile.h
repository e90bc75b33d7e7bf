// Saving and printing the symbol picture: the parts that need no window.
#pragma once

#include "data/status.h"

#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>

// The save dialog's filter text, pairs of a description and a pattern
// separated by "|" ("Bitmaps (*.bmp)|*.bmp"), as Qt name filters
// ("Bitmaps (*.bmp)"). A description that does not already end in its
// patterns gets them added in parentheses; a pattern list "*.a;*.b" becomes
// "*.a *.b". An empty text gives no filter; a description without a pattern
// is dropped.
QStringList saveDialogFilters(const QString& filterText);

// Writes the picture to path as a Windows bitmap file through a temporary
// file, so a failure never leaves a half-written file. A failure's message
// names the file and the reason.
TStatus savePictureFile(const QImage& picture, const QString& path);

// The printed picture's rectangle: the picture enlarged by the printer's
// horizontal resolution over the screen's vertical one, computed in 32-bit
// floating point and truncated towards zero, from the top-left corner.
QRect printRect(int pictureWidth, int pictureHeight, int printerDpiX, int screenDpiY);
