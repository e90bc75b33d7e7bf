/*
 * Keeps one progress line on a terminal, redrawn in place until it is erased. The constructor
 * notes the start time and whether fd is a terminal; look() asks the clock whether a redraw is due
 * and builds the whole line from the counters, and finish() wipes it.
 */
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
        // Zero ends the loop like an error, since retrying without progress could spin forever.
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
        look();
}

bool TProgress::immediate() const {
    return unit_ == TProgressUnit::Lines && total_ >= kImmediateBytes;
}

TProgress::~TProgress() {
    finish();
}

void TProgress::look() {
    const auto now = std::chrono::steady_clock::now();
    // The first draw waits for kDelay unless immediate(), so a short run shows nothing; later
    // draws are kInterval apart.
    const bool due =
        shown_ ? now - lastDrawn_ >= kInterval : (immediate() || now - start_ >= kDelay);
    if (!due)
        return;
    lastDrawn_ = now;
    shown_ = true;

    const char* what = unit_ == TProgressUnit::Lines ? "lines" : "files";
    const double seconds = std::chrono::duration<double>(now - start_).count();
    const double rate = seconds > 0 ? static_cast<double>(count_) / seconds : 0;
    char counts[96];
    std::snprintf(counts, sizeof counts, "%llu %s  %.*f %s/s",
                  static_cast<unsigned long long>(count_), what, rate < 10 ? 1 : 0, rate, what);
    std::string text = "\r";
    if (total_ > 0) {
        // Capped so that done_ beyond total_ still reads 100%. 50 of 200 gives 0.25: 7 '#', 23
        // dots, 25%.
        const double fraction =
            std::min(1.0, static_cast<double>(done_) / static_cast<double>(total_));
        const int filled = static_cast<int>(fraction * kBarWidth);
        std::string bar(static_cast<std::size_t>(filled), '#');
        bar.resize(kBarWidth, '.');
        char head[64];
        std::snprintf(head, sizeof head, "[%s] %3d%%  ", bar.c_str(),
                      static_cast<int>(fraction * 100));
        text += head;
    }
    text += counts;
    if (inside_ > 0) {
        char file[32];
        std::snprintf(file, sizeof file, "  current file %d%%",
                      static_cast<int>(std::min(inside_, 1.0) * 100));
        text += file;
    }
    // Clears what a longer previous line left to the right.
    text += "\x1b[K";
    writeAll(fd_, text);
}

void TProgress::finish() {
    // Resetting shown_ makes a second call, such as the destructor's, write nothing.
    if (shown_)
        writeAll(fd_, "\r\x1b[K");
    shown_ = false;
    enabled_ = false;
}
