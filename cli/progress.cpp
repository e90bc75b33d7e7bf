#include "cli/progress.h"

#include "cli/sysio.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

constexpr int kBarWidth = 30;

void writeAll(int fd, const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const std::ptrdiff_t n = sysio::writeSome(fd, text.data() + done, text.size() - done);
        if (n <= 0)
            return; // a progress line is no reason to stop the run
        done += static_cast<std::size_t>(n);
    }
}

} // namespace

TProgress::TProgress(int fd, std::uint64_t total, TProgressUnit unit)
    : fd_(fd), enabled_(sysio::isTerminal(fd)), total_(total), unit_(unit),
      lookEvery_(unit == TProgressUnit::Lines ? kLinesPerLook : 1),
      start_(std::chrono::steady_clock::now()), lastDrawn_(start_) {
    if (enabled_ && immediate())
        look(0, 0);
}

bool TProgress::immediate() const {
    return unit_ == TProgressUnit::Lines && total_ >= kImmediateBytes;
}

TProgress::~TProgress() {
    finish();
}

void TProgress::look(std::uint64_t done, std::uint64_t count) {
    const auto now = std::chrono::steady_clock::now();
    const bool due =
        shown_ ? now - lastDrawn_ >= kInterval : (immediate() || now - start_ >= kDelay);
    if (!due)
        return;
    lastDrawn_ = now;
    shown_ = true;

    char text[160];
    const char* what = unit_ == TProgressUnit::Lines ? "lines" : "files";
    const double seconds = std::chrono::duration<double>(now - start_).count();
    const double rate = seconds > 0 ? static_cast<double>(count) / seconds : 0;
    const auto counted = static_cast<unsigned long long>(count);
    if (total_ > 0) {
        const double fraction =
            std::min(1.0, static_cast<double>(done) / static_cast<double>(total_));
        const int filled = static_cast<int>(fraction * kBarWidth);
        std::string bar(static_cast<std::size_t>(filled), '#');
        bar.resize(kBarWidth, '.');
        std::snprintf(text, sizeof text, "\r[%s] %3d%%  %llu %s  %.*f %s/s\x1b[K", bar.c_str(),
                      static_cast<int>(fraction * 100), counted, what, rate < 10 ? 1 : 0, rate,
                      what);
    } else {
        std::snprintf(text, sizeof text, "\r%llu %s  %.*f %s/s\x1b[K", counted, what,
                      rate < 10 ? 1 : 0, rate, what);
    }
    writeAll(fd_, text);
}

void TProgress::finish() {
    if (shown_)
        writeAll(fd_, "\r\x1b[K");
    shown_ = false;
    enabled_ = false;
}
