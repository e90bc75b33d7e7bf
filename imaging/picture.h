// The symbol picture as a Qt image, for showing, saving and printing.
#pragma once

#include "symbology/canvas.h"

#include <QImage>

// A copy of the picture in 32-bit RGB; a null image for an empty picture.
QImage pictureToImage(const TBitmap& picture);
// The same picture with one bit per pixel (white 0, black 1) when it holds
// only black and white, which every drawn symbol does; else a null image.
QImage pictureToMonoImage(const TBitmap& picture);
