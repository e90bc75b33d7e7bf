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
#include <QString>

#include <memory>
#include <string>

class QFile;

namespace scan {

// The folder in which each PostScript file gets an empty folder of its own
// while it is drawn: one that the program that started the reader made, and
// removes when the reader ends. Without one, the system's temporary folder.
void setTemporaryFolder(const QString& folder);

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
    // A file libspectre takes as one page (one without page marks, or an
    // EPS file) has its pages counted as Ghostscript shows them.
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
    // The disk the temporary files of a file may take, in bytes (the
    // reader's largest file); 0 where there is no such bound.
    static qint64 tempLimit();
    // Whether the file's temporary files reached that bound: a write failed
    // there.
    bool tempFull() const;

  private:
    struct TState;
    std::unique_ptr<TState> state_;
    std::string error_;
    // The pages a file libspectre takes as one shows, where it shows more:
    // each is then drawn by running the program for that page alone.
    int shown_ = 0;
};

} // namespace scan
