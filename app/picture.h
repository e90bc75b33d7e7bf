// The symbol picture as a Qt image, for showing, saving and printing.
#pragma once

#include "symbology/canvas.h"

#include <QImage>

// A copy of the picture in 32-bit RGB; a null image for an empty picture.
QImage PictureToImage(const TBitmap& picture);
