// PostScript and EPS files drawn by Ghostscript through libspectre, in the
// reader process only. Ghostscript runs with SAFER, which lets a PostScript
// program open no file but those in the temporary folder; that folder is
// one of this reader's own for as long as a file is drawn, empty at the
// start and removed after, so a file can read or write no other.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QSizeF>

#include <memory>
#include <string>

class QFile;

namespace scan {

// Data that begin as a PostScript file ("%!PS") or a DOS EPS file (its
// binary header C5 D0 D3 C6) do.
bool isPostScript(const QByteArray& head);

class TPostScript {
  public:
    TPostScript();
    ~TPostScript();
    TPostScript(const TPostScript&) = delete;
    TPostScript& operator=(const TPostScript&) = delete;

    // Reads the structure of the file open as file (read through its open
    // handle where the system allows, so what is drawn is what was opened).
    // False where it is no PostScript Ghostscript can draw; error() then
    // names the PostScript error, where there was one.
    bool load(QFile& file);
    int pageCount() const;
    // A page's size in points: its BoundingBox (an EPS file's own, or the
    // page's), else the document's media.
    QSizeF pagePoints(int page) const;
    // The area clip of the page drawn whole at size pixels, as a picture of
    // clip's size (the whole page where clip is empty), opaque RGB32. Null
    // where Ghostscript stops on an error; error() names it.
    QImage render(int page, QSize size, const QRect& clip = {});
    // The name of the PostScript error of the last failure ("undefined",
    // "invalidfileaccess"), empty where none was named.
    const std::string& error() const { return error_; }

  private:
    struct TState;
    std::unique_ptr<TState> state_;
    std::string error_;
};

} // namespace scan
