// A progress line on standard error for long runs, drawn only when standard
// error is a terminal.
#pragma once

#include <chrono>
#include <cstdint>

// What the run counts: lines of numbers, or files read for symbols (each
// of which takes long enough to be counted on its own).
enum class TProgressUnit { Lines, Files };

class TProgress {
  public:
    // fd: where to draw. total: the size of the work in what update's first
    // argument counts (the input's bytes, or the number of files given as
    // arguments), 0 when unknown.
    TProgress(int fd, std::uint64_t total, TProgressUnit unit = TProgressUnit::Lines);
    ~TProgress();
    TProgress(const TProgress&) = delete;
    TProgress& operator=(const TProgress&) = delete;

    // Cheap enough to call for every line. done counts in total's unit;
    // count is the lines or files done.
    void update(std::uint64_t done, std::uint64_t count) {
        done_ = done;
        count_ = count;
        inside_ = 0;
        if (enabled_ && ++sinceLook_ >= lookEvery_) {
            sinceLook_ = 0;
            look();
        }
    }
    // How far the work on the next file has come, from 0 to 1: a PDF of
    // many pages takes long on its own.
    void inside(double fraction) {
        inside_ = fraction;
        if (enabled_)
            look();
    }
    // Removes the line; the run's own messages follow on a clean line.
    void finish();

    // A file at least this large shows the bar from the start; shorter or
    // unsized input only once the run has lasted kDelay.
    static constexpr std::uint64_t kImmediateBytes = 8u << 20;

  private:
    static constexpr std::uint32_t kLinesPerLook = 4096;
    static constexpr std::chrono::milliseconds kDelay{1000};
    static constexpr std::chrono::milliseconds kInterval{100};

    void look();
    // Whether the line shows from the start: a large input of lines.
    bool immediate() const;

    int fd_;
    bool enabled_;
    bool shown_ = false;
    std::uint64_t total_;
    TProgressUnit unit_;
    std::uint32_t lookEvery_;
    std::uint32_t sinceLook_ = 0;
    std::uint64_t done_ = 0;
    std::uint64_t count_ = 0;
    double inside_ = 0;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastDrawn_;
};
