// 1-bit TIFF pictures (prepress artwork, fax pages, the program's own print
// exports) read through libtiff a row at a time and shrunk while they are
// read, so a page of any size never exists in memory at full size.
#pragma once

#include <QImage>
#include <QSize>

#include <cstdarg>
#include <optional>
#include <string>

class QIODevice;

namespace scan {

struct TBilevelPicture {
    QImage Grey;    // Format_Grayscale8, at most maxPixels pixels; null: damaged
    QSize FullSize; // the picture's own size
};

// The 1-bit, one-sample, strip-organised TIFF on device (its first page) as
// grey: each square of Shrink x Shrink pixels (the smallest whole shrink that
// brings it within maxPixels) averaged into one grey pixel as the rows are
// decoded. None when the device holds another kind of picture, which the
// caller reads as before; the device is then back at its start.
std::optional<TBilevelPicture> readBilevelTiff(QIODevice& device, qint64 maxPixels);

// libtiff's warnings and errors while a file is read, here and in Qt's TIFF
// reader: a damaged file can make libtiff warn on every row, hundreds of
// megabytes. While one of these lives, the first few go to the standard
// error, the others are only counted, and at its end one line names the
// file and how many were left out. One at a time.
class TTiffMessages {
  public:
    explicit TTiffMessages(std::string name);
    ~TTiffMessages();
    TTiffMessages(const TTiffMessages&) = delete;
    TTiffMessages& operator=(const TTiffMessages&) = delete;

    // Messages written in full; those after are counted.
    static constexpr int kShown = 5;

  private:
    using THandler = void (*)(const char* module, const char* format, va_list arguments);
    std::string name_;
    THandler warnings_; // the handlers before, given back at the end
    THandler errors_;
};

} // namespace scan
