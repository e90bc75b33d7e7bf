#include "cli/scanqueue.h"

#include "cli/imaging.h"
#include "cli/progress.h"
#include "symbology/text.h"

#include <QThread>
#include <QThreadPool>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <future>

namespace {

// How often waiting for a file looks at how far its reading has come.
constexpr std::chrono::milliseconds kLook{100};

// The file a name from the command line, a list or a folder's walk stands
// for, in the bytes the system spells it with: those bytes themselves, text
// or not (a Latin-1 name from an old archive). A list made on Windows names
// its files in Windows-1252: when those bytes name no file here, their
// reading as UTF-8 is tried, as the files have once copied.
std::string pathOf(const std::string& name) {
    std::error_code error;
    if (isUtf8(name) || std::filesystem::exists(name, error))
        return name;
    std::string converted = windows1252ToUtf8(name);
    return std::filesystem::exists(converted, error) ? converted : name;
}

int coresToUse() {
    return std::clamp(QThread::idealThreadCount(), 1, 4);
}

} // namespace

struct TScanQueue::TJob {
    TRead Read;
    std::atomic<int> Permille{0};
    std::future<scan::TScanReport> Report;
};

TScanQueue::TScanQueue(TWriteFn write, const scan::TReaderLimits& limits,
                       const scan::TScanOptions& options)
    : write_(std::move(write)), ahead_(coresToUse()), options_(options), limits_(limits) {}

TScanQueue::~TScanQueue() {
    cancelAll();
    if (read_)
        imaging().EndReaders();
}

void TScanQueue::cancelAll() {
    cancelled_ = true;
    for (const std::unique_ptr<TJob>& job : jobs_)
        job->Report.wait();
    jobs_.clear();
    cancelled_ = false;
}

bool TScanQueue::push(std::string file, std::optional<std::string> expected,
                      std::uint64_t doneAfter, std::string line) {
    auto job = std::make_unique<TJob>();
    job->Read.File = std::move(file);
    job->Read.Expected = std::move(expected);
    job->Read.DoneAfter = doneAfter;
    job->Read.Line = std::move(line);
    TJob* reading = job.get();
    read_ = true;
    const std::string path = pathOf(reading->Read.File);
    // The pool takes copyable work only; the task that fills the future is
    // shared.
    auto task = std::make_shared<std::packaged_task<scan::TScanReport()>>([this, reading, path] {
        return imaging().ReadFile(path, options_, limits_, [this, reading](int done, int total) {
            reading->Permille = total > 0 ? done * 1000 / total : 0;
            return !cancelled_.load();
        });
    });
    reading->Report = task->get_future();
    QThreadPool::globalInstance()->start([task] { (*task)(); });
    jobs_.push_back(std::move(job));
    while (jobs_.size() > static_cast<size_t>(ahead_))
        if (!writeFront())
            return false;
    return true;
}

bool TScanQueue::drain() {
    while (!jobs_.empty())
        if (!writeFront())
            return false;
    return true;
}

bool TScanQueue::writeFront() {
    TJob& job = *jobs_.front();
    while (job.Report.wait_for(kLook) != std::future_status::ready)
        if (progress_)
            progress_->inside(job.Permille / 1000.0);
    job.Read.Report = job.Report.get();
    const bool written = write_(job.Read);
    if (written && progress_)
        progress_->update(job.Read.DoneAfter, ++written_);
    jobs_.pop_front();
    if (!written)
        cancelAll();
    return written;
}
