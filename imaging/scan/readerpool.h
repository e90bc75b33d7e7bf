// Reading untrusted pictures and PDF files in reader processes of our own
// (zintarra-reader), as desktop thumbnailers do: the decoders underneath
// were never built for hostile files, so they run under a memory limit and
// a deadline, and a crash, a hang or running out of memory there becomes an
// unreadable report while the program goes on. Readers are kept alive
// across files, a few at a time, and started again only after a failure.
#pragma once

#include "imaging/scan/scan.h"

#include <QImage>
#include <QString>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace scan {

struct TReadRequest;

struct TReaderLimits {
    qint64 MemoryBytes = qint64(2) << 30; // address space of a reader
    // Time a reader may take for a picture, or for each PDF page: the
    // clock starts again after each page read.
    int TimeoutSeconds = 30;
    // Disk the temporary files of a reader may take (Ghostscript's, and
    // those a PostScript program writes), each file and all together; the
    // folder holding them is removed whenever the reader ends.
    qint64 TempBytes = qint64(512) << 20;
};

// The start of the name of a reader's temporary folder, in the system's
// temporary folder; the process id of the program that started it follows.
inline constexpr char kReaderFolderPrefix[] = "zintarra-postscript-";

// The reader beside the running program.
QString readerProgram();

// One reader per core, at most 4.
int defaultReaderCount();

class TReaderPool {
  public:
    explicit TReaderPool(TReaderLimits limits = {}, int readers = defaultReaderCount(),
                         QString program = readerProgram());
    // Ends every reader. Readings under way are stopped first, by their
    // progress returning false, and waited for.
    ~TReaderPool();
    TReaderPool(const TReaderPool&) = delete;
    TReaderPool& operator=(const TReaderPool&) = delete;

    // As scanFile and scanImage, in a reader. Safe to call from several
    // threads at once; a call waits while every reader is busy. progress
    // returning false ends the reader at once and gives a Cancelled report.
    TScanReport readFile(const QString& path, const TScanOptions& options = {},
                         const TProgressFn& progress = {});
    TScanReport readImage(const QImage& image, const TScanOptions& options = {},
                          const TProgressFn& progress = {});
    // As readFile, for a file named in the bytes the system spells its name
    // with (scanNativeFile): names that are no valid text reach the reader
    // as they are.
    TScanReport readNativeFile(const QByteArray& path, const TScanOptions& options = {},
                               const TProgressFn& progress = {});

    // Starts a reader ahead of the first reading, so that its start-up
    // (Qt's and the decoders') does not add to that reading's time.
    void startAhead();

    // Readers started so far.
    int startedCount() const;
    // Ends every idle reader now (they start again when needed).
    void endIdle();

    class TReader;

  private:
    TScanReport read(const TReadRequest& request, const TProgressFn& progress);
    std::unique_ptr<TReader> acquire();
    void release(std::unique_ptr<TReader> reader, bool healthy);

    TReaderLimits limits_;
    int readers_;
    QString program_;
    mutable std::mutex mutex_;
    std::condition_variable freed_;
    std::vector<std::unique_ptr<TReader>> idle_;
    int busy_ = 0;
    int started_ = 0;
};

} // namespace scan
