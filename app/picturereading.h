// Reading a barcode from a picture for the main window: the picture is
// decoded in a reader process (imaging/scan/readerpool.h), waited for off
// the user-interface thread, with a progress dialog and Cancel, which ends
// the reader at once, when it lasts more than a moment; several symbols are
// offered in a short list; a file without a symbol or that cannot be read
// (the reader failing too) is reported in a message box.
#pragma once

#include "imaging/scan/readerpool.h"
#include "imaging/scan/scan.h"

#include <QFutureWatcher>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>

class QProgressDialog;
class QTimer;
class QWidget;

class TPictureReading : public QObject {
    Q_OBJECT
  public:
    // window: the parent of the dialogs and message boxes.
    explicit TPictureReading(QWidget* window);
    ~TPictureReading() override;
    // Starts a reader ahead of a reading that is likely to come (the open
    // dialog shown, a file dragged over the window), so that its start-up
    // overlaps the choice instead of adding to the reading.
    void prepare();

    // Asks for a picture or PDF file and reads it; check: with the print
    // check of its symbols (printChecked instead of symbolRead).
    void chooseFile(bool check = false);
    // Reads a picture or PDF file. Ignored while a reading runs. dpi: the
    // resolution of a scan that does not give its own (0: none).
    void readFile(const QString& path, bool check = false, double dpi = 0);
    // Reads a picture in memory (a pasted one). dpi as for readFile.
    void readImage(const QImage& image, bool check = false, double dpi = 0);
    bool busy() const { return watcher_ != nullptr; }
    // Reads the picture or PDF last read once more with the print check,
    // and shows the report of the symbol then read (printChecked): the
    // same symbol again where the picture held several. Nothing when none
    // was read.
    void checkLastRead();
    bool canCheckLastRead() const { return last_.has_value(); }

    // How long a reading runs before the progress dialog shows.
    static constexpr int kProgressDelayMs = 400;

  signals:
    // The symbol to check: the only one read, or the one the user picked.
    // name: the file's name without its folder, empty for a pasted picture.
    void symbolRead(const scan::TScannedSymbol& symbol, const QString& name);
    // The symbol whose print check to show: the only one, or the one picked.
    void printChecked(const scan::TScannedSymbol& symbol, const QString& name);

  private:
    using TWork = std::function<scan::TScanReport(const scan::TProgressFn&)>;
    // Keeps what is read (a file's path or a pasted picture), for reading it
    // again, and gives the options to read it with.
    scan::TScanOptions remember(const QString& path, const QImage& image, bool check, double dpi);
    void start(const TWork& work, const QString& name);
    void finished();
    void showProgress();
    void report(const scan::TScanReport& report);
    // Asks for the resolution of a scan without one and reads it again;
    // false when the user declines.
    bool askResolution();
    // The symbol the user picks from several; -1 when none is picked.
    int pick(const std::vector<scan::TScannedSymbol>& symbols);
    // The symbol to report among those read: the one asked for again
    // (checkLastRead), else the only one or the one the user picks.
    int choose(const std::vector<scan::TScannedSymbol>& symbols);

    // What was last read with a symbol, for checkLastRead.
    struct TLastRead {
        QString Path; // empty for a pasted picture
        QImage Image; // the pasted picture
        QString Name;
        scan::TScannedSymbol Symbol;
    };

    QWidget* window_;
    // One reader: the window reads one file at a time.
    scan::TReaderPool readers_{{}, 1};
    std::unique_ptr<QFutureWatcher<scan::TScanReport>> watcher_;
    QPointer<QProgressDialog> progress_;
    QTimer* progressTimer_;
    QString name_;
    QString folder_; // where the open dialog starts: the last folder chosen
    QString path_;   // the file being read, empty for a pasted picture
    QImage image_;   // the pasted picture being read
    std::optional<TLastRead> last_;
    // The symbol checkLastRead asks for, while it reads.
    std::optional<scan::TScannedSymbol> wanted_;
    bool check_ = false;
    double dpi_ = 0;
    // Shared with the reading thread.
    std::atomic<int> done_{0};
    std::atomic<int> total_{1};
    std::atomic<bool> cancel_{false};
};
