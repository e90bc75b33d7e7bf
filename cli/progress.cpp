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

TProgress::TProgress(int fd, std::uint64_t totalBytes)
    : fd_(fd), enabled_(sysio::isTerminal(fd)), totalBytes_(totalBytes),
      start_(std::chrono::steady_clock::now()), lastDrawn_(start_) {
    if (enabled_ && totalBytes_ >= kImmediateBytes)
        look(0, 0);
}

TProgress::~TProgress() {
    finish();
}

void TProgress::look(std::uint64_t bytesDone, std::uint64_t linesDone) {
    const auto now = std::chrono::steady_clock::now();
    const bool due = shown_ ? now - lastDrawn_ >= kInterval
                            : (totalBytes_ >= kImmediateBytes || now - start_ >= kDelay);
    if (!due)
        return;
    lastDrawn_ = now;
    shown_ = true;

    char text[160];
    const double seconds = std::chrono::duration<double>(now - start_).count();
    const double rate = seconds > 0 ? static_cast<double>(linesDone) / seconds : 0;
    if (totalBytes_ > 0) {
        const double fraction =
            std::min(1.0, static_cast<double>(bytesDone) / static_cast<double>(totalBytes_));
        const int filled = static_cast<int>(fraction * kBarWidth);
        std::string bar(static_cast<std::size_t>(filled), '#');
        bar.resize(kBarWidth, '.');
        std::snprintf(text, sizeof text, "\r[%s] %3d%%  %llu lines  %.0f lines/s\x1b[K",
                      bar.c_str(), static_cast<int>(fraction * 100),
                      static_cast<unsigned long long>(linesDone), rate);
    } else {
        std::snprintf(text, sizeof text, "\r%llu lines  %.0f lines/s\x1b[K",
                      static_cast<unsigned long long>(linesDone), rate);
    }
    writeAll(fd_, text);
}

void TProgress::finish() {
    if (shown_)
        writeAll(fd_, "\r\x1b[K");
    shown_ = false;
    enabled_ = false;
}
