// A stand-in for zintarra-reader that misbehaves on request, for the reader
// pool's tests: the name of the file asked for says what it does.
//   ok        answers with one symbol
//   pages     reports five pages, one every 600 ms, then answers
//   segv      ends on a segmentation fault
//   abort     aborts
//   hang      never answers
//   exit      ends without a word
//   garbage   answers with a frame no reader writes
//   oom       notes a failed allocation, then aborts
//   limit     answers with the address space it may take, in MiB, as the number
//   anything else: answers with the file's name as the number.
#include "imaging/scan/reader.h"
#include "imaging/scan/wire.h"

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>

namespace {

bool readAll(char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t got = ::read(STDIN_FILENO, data, size);
        if (got <= 0)
            return false;
        data += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

void send(scan::TFrameTag tag, const QByteArray& payload) {
    const QByteArray bytes = scan::frame(tag, payload);
    (void)!::write(STDOUT_FILENO, bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

void answer(const std::string& number) {
    scan::TScanReport report;
    report.Status = scan::TScanStatus::Found;
    report.Symbols.push_back({btEAN13, number, {}, 0, 1, 2});
    send(scan::TFrameTag::Report, scan::encodeReport(report));
}

void act(const std::string& name) {
    if (name == "segv")
        std::raise(SIGSEGV);
    if (name == "abort")
        std::abort();
    if (name == "exit")
        std::_Exit(0);
    if (name == "hang")
        for (;;)
            ::pause();
    if (name == "garbage")
        send(scan::TFrameTag::Request, "?");
    if (name == "oom") {
        send(scan::TFrameTag::OutOfMemory, {});
        std::abort();
    }
    if (name == "limit") {
        rlimit limit{};
        ::getrlimit(RLIMIT_AS, &limit);
        answer(limit.rlim_cur == RLIM_INFINITY ? "unlimited"
                                               : std::to_string(limit.rlim_cur >> 20));
        return;
    }
    if (name == "pages")
        for (int page = 1; page <= 5; ++page) {
            std::this_thread::sleep_for(std::chrono::milliseconds(600));
            send(scan::TFrameTag::Progress,
                 scan::encodeProgress(page * scan::passCount(), 5 * scan::passCount()));
        }
    answer(name == "ok" ? "5449000000996" : name);
}

} // namespace

int main() {
    for (;;) {
        unsigned char head[5];
        if (!readAll(reinterpret_cast<char*>(head), sizeof head))
            return 0;
        const quint32 length = head[0] | head[1] << 8 | head[2] << 16 | quint32(head[3]) << 24;
        QByteArray payload(qsizetype(length) - 1, Qt::Uninitialized);
        scan::TReadRequest request;
        if (!readAll(payload.data(), static_cast<std::size_t>(payload.size())) ||
            !scan::decodeRequest(payload, request))
            return 1;
        act(request.Path.mid(request.Path.lastIndexOf('/') + 1).toStdString());
    }
}
