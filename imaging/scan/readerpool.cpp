#include "imaging/scan/readerpool.h"

#include "imaging/scan/folderbytes.h"
#include "imaging/scan/reader.h"
#include "imaging/scan/wire.h"
#include "platform/childprocess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <chrono>
#include <optional>

namespace scan {

namespace {

using TClock = std::chrono::steady_clock;

// How often a reading looks whether it was cancelled while the reader
// says nothing, and how much its temporary files take.
constexpr int kLookMs = 50;

// A reader's temporary folder: in the system's, named by this process.
QString readerFolderTemplate() {
    return QDir(QDir::tempPath())
        .filePath(QLatin1String(kReaderFolderPrefix) +
                  QString::number(QCoreApplication::applicationPid()) + QStringLiteral("-XXXXXX"));
}

TScanReport failed(TUnreadable reason, std::string detail = {}) {
    TScanReport report;
    report.Status = TScanStatus::Unreadable;
    report.Reason = reason;
    report.Detail = std::move(detail);
    return report;
}

TScanReport cancelled() {
    TScanReport report;
    report.Status = TScanStatus::Cancelled;
    return report;
}

} // namespace

// One reader process and what it has said so far.
class TReaderPool::TReader {
  public:
    TReader(const QString& program, const TReaderLimits& limits)
        : program_(QFile::encodeName(program).toStdString()), limits_(limits) {}

    // Starts the reader with a temporary folder of its own.
    bool start(std::string& error) {
        buffer_.clear();
        outOfMemory_ = false;
        folder_.emplace(readerFolderTemplate());
        std::vector<std::string> arguments;
        if (folder_->isValid())
            arguments = {"--temp-folder", QFile::encodeName(folder_->path()).toStdString()};
        if (child_.start(program_, arguments, {limits_.MemoryBytes, limits_.TempBytes}, error))
            return true;
        folder_.reset();
        return false;
    }
    bool running() const { return child_.started(); }

    bool send(const QByteArray& request) {
        const QByteArray bytes = frame(TFrameTag::Request, request);
        return child_.writeAll(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    }

    // The reader's answer to the request sent; healthy stays true when the
    // reader may read the next file.
    TScanReport answer(const TProgressFn& progress, bool& healthy);
    // Ends the reader at once; its temporary files go with it.
    void end() {
        child_.kill();
        folder_.reset();
    }

  private:
    TScanReport ended();
    // Whether the reader's temporary files take more than they may.
    bool tempTooLarge() const {
        return folder_ && folder_->isValid() && folderBytes(folder_->path()) > limits_.TempBytes;
    }
    // A frame taken: false while the reading goes on; report set when done.
    bool take(TFrameTag tag, const QByteArray& payload, const TProgressFn& progress,
              TScanReport& report, bool& healthy);

    std::string program_;
    TReaderLimits limits_;
    // Before the child: it is ended before its folder goes.
    std::optional<QTemporaryDir> folder_;
    TChildProcess child_;
    QByteArray buffer_;
    bool outOfMemory_ = false;
    TClock::time_point deadline_;
    TClock::time_point nextLook_; // when the temporary files are measured next
    int pageMark_ = 0;
    int done_ = 0;
    int total_ = 1;
};

TScanReport TReaderPool::TReader::ended() {
    // Whatever ended it, a reader that stops without its report stopped on
    // a fault; it says first when an allocation failed.
    child_.wait();
    folder_.reset();
    if (outOfMemory_)
        return failed(TUnreadable::OutOfMemory, std::to_string(limits_.MemoryBytes >> 20));
    return failed(TUnreadable::ReaderFault);
}

bool TReaderPool::TReader::take(TFrameTag tag, const QByteArray& payload,
                                const TProgressFn& progress, TScanReport& report, bool& healthy) {
    switch (tag) {
    case TFrameTag::OutOfMemory:
        outOfMemory_ = true;
        return false;
    case TFrameTag::Progress:
        if (!decodeProgress(payload, done_, total_))
            break;
        // Each page read gives the next one the whole time again.
        if (done_ > pageMark_ && done_ % passCount() == 0) {
            pageMark_ = done_;
            deadline_ = TClock::now() + std::chrono::seconds(limits_.TimeoutSeconds);
        }
        if (progress && !progress(done_, total_)) {
            end();
            healthy = false;
            report = cancelled();
            return true;
        }
        return false;
    case TFrameTag::Report:
        if (!decodeReport(payload, report))
            break;
        // After a failed allocation the reader may be left in disorder.
        healthy = !outOfMemory_ && report.Reason != TUnreadable::OutOfMemory;
        if (report.Reason == TUnreadable::OutOfMemory)
            report.Detail = std::to_string(limits_.MemoryBytes >> 20);
        return true;
    case TFrameTag::Request:
        break;
    }
    // What no reader of ours says: it is not to be trusted any more.
    end();
    healthy = false;
    report = failed(TUnreadable::ReaderFault);
    return true;
}

TScanReport TReaderPool::TReader::answer(const TProgressFn& progress, bool& healthy) {
    healthy = true;
    deadline_ = TClock::now() + std::chrono::seconds(limits_.TimeoutSeconds);
    pageMark_ = done_ = 0;
    total_ = 1;
    char chunk[64 * 1024];
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - TClock::now());
        if (left.count() <= 0) {
            end();
            healthy = false;
            return failed(TUnreadable::TimedOut, std::to_string(limits_.TimeoutSeconds));
        }
        if (TClock::now() >= nextLook_) {
            nextLook_ = TClock::now() + std::chrono::milliseconds(kLookMs);
            if (tempTooLarge()) {
                end();
                healthy = false;
                return failed(TUnreadable::TempTooLarge, std::to_string(limits_.TempBytes >> 20));
            }
        }
        const long got = child_.readSome(chunk, sizeof chunk,
                                         static_cast<int>(std::min<qint64>(left.count(), kLookMs)));
        if (got < 0) {
            healthy = false;
            return ended();
        }
        if (got == 0) {
            // Nothing said: the user may have cancelled meanwhile.
            if (progress && !progress(done_, total_)) {
                end();
                healthy = false;
                return cancelled();
            }
            continue;
        }
        buffer_.append(chunk, got);
        TFrameTag tag{};
        QByteArray payload;
        TFrameState state;
        TScanReport report;
        while ((state = takeFrame(buffer_, kMaxReportFrame, tag, payload)) == TFrameState::Whole)
            if (take(tag, payload, progress, report, healthy))
                return report;
        if (state == TFrameState::Bad) {
            end();
            healthy = false;
            return failed(TUnreadable::ReaderFault);
        }
    }
}

QString readerProgram() {
#ifdef _WIN32
    const QString name = QStringLiteral("zintarra-reader.exe");
#else
    const QString name = QStringLiteral("zintarra-reader");
#endif
    return QDir(QCoreApplication::applicationDirPath()).filePath(name);
}

int defaultReaderCount() {
    return std::clamp(QThread::idealThreadCount(), 1, 4);
}

TReaderPool::TReaderPool(TReaderLimits limits, int readers, QString program)
    : limits_(limits), readers_(std::max(readers, 1)), program_(std::move(program)) {}

TReaderPool::~TReaderPool() {
    std::unique_lock lock(mutex_);
    freed_.wait(lock, [this] { return busy_ == 0; });
    idle_.clear();
}

int TReaderPool::startedCount() const {
    std::lock_guard lock(mutex_);
    return started_;
}

void TReaderPool::startAhead() {
    std::lock_guard lock(mutex_);
    if (!idle_.empty() || busy_ >= readers_)
        return;
    auto reader = std::make_unique<TReader>(program_, limits_);
    std::string error;
    if (!reader->start(error))
        return; // the reading itself will say why
    ++started_;
    idle_.push_back(std::move(reader));
}

void TReaderPool::endIdle() {
    std::lock_guard lock(mutex_);
    idle_.clear();
}

std::unique_ptr<TReaderPool::TReader> TReaderPool::acquire() {
    std::unique_lock lock(mutex_);
    freed_.wait(lock, [this] { return busy_ < readers_; });
    ++busy_;
    if (!idle_.empty()) {
        std::unique_ptr<TReader> reader = std::move(idle_.back());
        idle_.pop_back();
        return reader;
    }
    return std::make_unique<TReader>(program_, limits_);
}

void TReaderPool::release(std::unique_ptr<TReader> reader, bool healthy) {
    if (!healthy)
        reader->end();
    std::lock_guard lock(mutex_);
    if (healthy && reader->running())
        idle_.push_back(std::move(reader));
    --busy_;
    freed_.notify_one();
}

TScanReport TReaderPool::read(const TReadRequest& request, const TProgressFn& progress) {
    const QByteArray bytes = encodeRequest(request);
    std::unique_ptr<TReader> reader = acquire();
    // A reader kept idle may have gone meanwhile: one fresh start is tried.
    for (int attempt = 0; attempt < 2; ++attempt) {
        std::string error;
        if (!reader->running()) {
            if (!reader->start(error)) {
                release(std::move(reader), false);
                return failed(TUnreadable::NoReader, error);
            }
            std::lock_guard lock(mutex_);
            ++started_;
        }
        if (!reader->send(bytes)) {
            reader->end();
            continue;
        }
        bool healthy = true;
        TScanReport report = reader->answer(progress, healthy);
        release(std::move(reader), healthy);
        return report;
    }
    release(std::move(reader), false);
    return failed(TUnreadable::ReaderFault);
}

TScanReport TReaderPool::readFile(const QString& path, const TScanOptions& options,
                                  const TProgressFn& progress) {
    return readNativeFile(QFile::encodeName(path), options, progress);
}

TScanReport TReaderPool::readNativeFile(const QByteArray& path, const TScanOptions& options,
                                        const TProgressFn& progress) {
    TReadRequest request;
    // The reader may run in another folder: the name is made whole here.
    request.Path = path.startsWith('/') || path.isEmpty()
                       ? path
                       : QFile::encodeName(QDir::currentPath()) + '/' + path;
    request.Options = options;
    return read(request, progress);
}

TScanReport TReaderPool::readImage(const QImage& image, const TScanOptions& options,
                                   const TProgressFn& progress) {
    // Sent in four bytes a pixel: beyond what one request may carry it is
    // named too large here, before a copy of it is made.
    if (qint64(image.width()) * image.height() > kMaxRequestFrame / 4)
        return failed(TUnreadable::TooLarge,
                      std::to_string(image.width()) + " x " + std::to_string(image.height()));
    TReadRequest request;
    request.Picture = image;
    request.Options = options;
    return read(request, progress);
}

} // namespace scan
