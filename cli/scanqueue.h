// Files read for symbols by reader processes (imaging/scan/readerpool.h),
// each waited for on a worker thread, a few ahead of the one whose records
// are written: reading a folder of artwork keeps every core busy while the
// records keep the order of the files.
#pragma once

#include "imaging/scan/readerpool.h"
#include "imaging/scan/scan.h"

#include <atomic>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class TProgress;

class TScanQueue {
  public:
    // A file read, with the number expected in it when one was given.
    struct TRead {
        std::string File;
        std::optional<std::string> Expected;
        std::uint64_t DoneAfter = 0; // where the progress stands once it is written
        std::string Line;            // the list line that named the file
        scan::TScanReport Report;
    };
    // Writes the records of one file read; false stops the run.
    using TWriteFn = std::function<bool(const TRead&)>;

    // limits: of each reader; options: of each reading.
    explicit TScanQueue(TWriteFn write, const scan::TReaderLimits& limits = {},
                        const scan::TScanOptions& options = {});
    // What is still being read is cancelled and waited for.
    ~TScanQueue();
    TScanQueue(const TScanQueue&) = delete;
    TScanQueue& operator=(const TScanQueue&) = delete;

    // How many files may be read ahead of the one written next: one per core
    // (at most 4, each may hold a large picture), 0 to write each file as
    // soon as it is read (someone typing names at a terminal).
    void setAhead(int ahead) { ahead_ = ahead; }
    // Where each file written is counted, and where waiting for a file
    // reports how far its reading has come; may be null.
    void setProgress(TProgress* progress) { progress_ = progress; }
    // How the files are read (the print check and its resolution, the page
    // limit); set before the first file.
    const scan::TScanOptions& options() const { return options_; }
    void setOptions(const scan::TScanOptions& options) { options_ = options; }

    // Starts reading file, and writes the files before it while more than
    // the allowed number are queued. False once writing failed.
    bool push(std::string file, std::optional<std::string> expected, std::uint64_t doneAfter,
              std::string line = {});
    // Writes every file queued. False once writing failed.
    bool drain();

  private:
    struct TJob;
    bool writeFront();
    void cancelAll();

    TWriteFn write_;
    int ahead_;
    TProgress* progress_ = nullptr;
    std::uint64_t written_ = 0;
    std::atomic<bool> cancelled_{false};
    scan::TScanOptions options_;
    // Before the jobs: the readings under way are stopped and waited for
    // (by cancelAll) before the readers go.
    scan::TReaderLimits limits_;
    bool read_ = false; // the readers were asked for a file
    std::deque<std::unique_ptr<TJob>> jobs_;
};
