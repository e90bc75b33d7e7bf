/*
 * Loops over framed requests: each is read whole, scanned, and answered with a report before the
 * next is read, with progress frames sent on the same descriptor in between. A failed operator new
 * takes a second path: the new-handler writes a note straight to gAnswers, and the bad_alloc it
 * throws, if it gets as far as answer, becomes a report after which the loop ends.
 * takeStandardChannels comes first, as it supplies the descriptors served, while endWithParent
 * watches from a thread of its own.
 */
#include "imaging/scan/readerserver.h"

#include "imaging/scan/wire.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <new>
#include <thread>
#include <unistd.h>

namespace scan {

namespace {

// Where the out-of-memory note goes; set before any request is read.
int gAnswers = -1;

// A pipe may take only part of a large frame, so the rest is offered again until nothing is left;
// a signal's interruption is no failure.
bool writeAll(int out, const QByteArray& bytes) {
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(out, data, static_cast<size_t>(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        left -= written;
    }
    return true;
}

bool readAll(int in, char* data, qsizetype size) {
    while (size > 0) {
        const ssize_t got = ::read(in, data, static_cast<size_t>(size));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        data += got;
        size -= got;
    }
    return true;
}

// The first failed allocation is told to the parent at once, with bytes
// made beforehand, since the reading may end in an abort right after it;
// later ones just fail.
void noteOutOfMemory() {
    // A whole frame by hand: length 1 in four bytes, low byte first, counting the tag alone, as
    // there is no payload.
    static const char kNote[] = {1, 0, 0, 0, static_cast<char>(TFrameTag::OutOfMemory)};
    (void)!::write(gAnswers, kNote, sizeof kNote);
    // operator new calls its handler again until memory is found or the handler throws; with none
    // set, later failures throw bad_alloc directly.
    std::set_new_handler(nullptr);
    throw std::bad_alloc();
}

enum class TNext { Request, End, Bad };

// The next request, the end of the input, or what is no request of ours.
TNext nextRequest(int in, TReadRequest& request) {
    unsigned char head[5];
    if (!readAll(in, reinterpret_cast<char*>(head), sizeof head))
        return TNext::End;
    // The length counts the tag too: bytes 5, 1, 0, 0 give 5 + 256 = 261, so 260 bytes of payload
    // follow. The top byte is made unsigned before its shift, which could overflow an int.
    const quint32 length = head[0] | head[1] << 8 | head[2] << 16 | quint32(head[3]) << 24;
    if (length < 1 || length > kMaxRequestFrame ||
        head[4] != static_cast<unsigned char>(TFrameTag::Request))
        return TNext::Bad;
    QByteArray payload(qsizetype(length) - 1, Qt::Uninitialized);
    if (!readAll(in, payload.data(), payload.size()))
        return TNext::End;
    return decodeRequest(payload, request) ? TNext::Request : TNext::Bad;
}

TScanReport answer(const TReadRequest& request, int out) {
    // Always true: the parent cancels by ending this process, and a broken output shows when the
    // report is written.
    const TProgressFn progress = [out](int done, int total) {
        writeAll(out, frame(TFrameTag::Progress, encodeProgress(done, total)));
        return true;
    };
    try {
        if (!request.Path.isEmpty())
            return scanNativeFile(request.Path, request.Options, progress);
        return scanImage(request.Picture, request.Options, progress);
    } catch (const std::bad_alloc&) {
        TScanReport report;
        report.Status = TScanStatus::Unreadable;
        report.Reason = TUnreadable::OutOfMemory;
        return report;
    }
}

} // namespace

int serveReader(int in, int out) {
    gAnswers = out;
    for (;;) {
        // Set anew for each request, since noteOutOfMemory removes itself and a scan may survive
        // the failure with another reason in its report.
        std::set_new_handler(noteOutOfMemory);
        TReadRequest request;
        if (const TNext next = nextRequest(in, request); next != TNext::Request)
            return next == TNext::End ? 0 : 1;
        const TScanReport report = answer(request, out);
        if (!writeAll(out, frame(TFrameTag::Report, encodeReport(report))))
            return 1;
        // After a failed allocation a fresh reader takes the next file.
        if (report.Reason == TUnreadable::OutOfMemory)
            return 3;
    }
}

void takeStandardChannels(int& in, int& out) {
    in = ::dup(STDIN_FILENO);
    // Both copies are made before dup2 replaces descriptors 0 and 1, and are closed on exec so
    // that programs started from here do not hold the pipes open.
    out = ::dup(STDOUT_FILENO);
    ::fcntl(in, F_SETFD, FD_CLOEXEC);
    ::fcntl(out, F_SETFD, FD_CLOEXEC);
    const int nothing = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (nothing >= 0) {
        ::dup2(nothing, STDIN_FILENO);
        ::close(nothing);
    }
    ::dup2(STDERR_FILENO, STDOUT_FILENO);
}

// When the parent ends, the system gives this process another one, so a changed getppid is the
// sign, noticed within about 200 ms. _exit runs no destructors or exit handlers, which could wait
// on a hanging decoder.
void endWithParent() {
    const pid_t parent = ::getppid();
    std::thread([parent] {
        while (::getppid() == parent)
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ::_exit(0);
    }).detach();
}

} // namespace scan
