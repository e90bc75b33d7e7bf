// A progress line on standard error for long runs, drawn only when standard
// error is a terminal.
#pragma once

#include <chrono>
#include <cstdint>

class TProgress {
  public:
    // totalBytes: the input's size when known, else 0. fd: where to draw.
    TProgress(int fd, std::uint64_t totalBytes);
    ~TProgress();
    TProgress(const TProgress&) = delete;
    TProgress& operator=(const TProgress&) = delete;

    // Cheap enough to call for every line.
    void update(std::uint64_t bytesDone, std::uint64_t linesDone) {
        if (enabled_ && ++sinceLook_ >= kLinesPerLook) {
            sinceLook_ = 0;
            look(bytesDone, linesDone);
        }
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

    void look(std::uint64_t bytesDone, std::uint64_t linesDone);

    int fd_;
    bool enabled_;
    bool shown_ = false;
    std::uint64_t totalBytes_;
    std::uint32_t sinceLook_ = 0;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastDrawn_;
};
