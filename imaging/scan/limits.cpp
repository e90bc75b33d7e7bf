#include "imaging/scan/limits.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <QXmlStreamReader>

#include <zlib.h>

#include <cerrno>
#include <cstring>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace scan {

namespace {

// How much of a JPEG's start is searched for its frame header: metadata
// (Exif, colour profiles) come before it.
constexpr qint64 kJpegHeaderWindow = 1 << 20;

// The frame header's size of a segment at data[at], or -1 when there is
// none at all.
int segmentLength(const QByteArray& data, qsizetype at) {
    if (at + 3 >= data.size())
        return -1;
    return static_cast<uchar>(data[at + 2]) << 8 | static_cast<uchar>(data[at + 3]);
}

} // namespace

TOpened openRegularFile(const QString& path, QFile& file, std::string& detail) {
#ifdef _WIN32
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return TOpened::NotAFile;
    file.setFileName(path);
    if (!file.open(QIODevice::ReadOnly)) {
        detail = file.errorString().toStdString();
        return TOpened::Failed;
    }
    return TOpened::Regular;
#else
    // Opened without waiting, so that a FIFO without a writer answers at
    // once; its kind is then taken from what was opened, not from the name.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        detail = std::strerror(errno);
        return TOpened::Failed;
    }
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return TOpened::NotAFile;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        detail = file.errorString().toStdString();
        return TOpened::Failed;
    }
    return TOpened::Regular;
#endif
}

bool isGzip(const QByteArray& head) {
    return head.size() >= 2 && static_cast<uchar>(head[0]) == 0x1f &&
           static_cast<uchar>(head[1]) == 0x8b;
}

TInflated inflateCapped(QIODevice& device, qint64 maxBytes, QByteArray& inflated) {
    z_stream stream{};
    // 16 + MAX_WBITS: gzip data, with their header and checksum.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK)
        return TInflated::Damaged;
    inflated.clear();
    char in[64 * 1024];
    char out[256 * 1024];
    int result = Z_OK;
    while (result != Z_STREAM_END) {
        const qint64 got = device.read(in, sizeof in);
        if (got <= 0)
            break;
        stream.next_in = reinterpret_cast<Bytef*>(in);
        stream.avail_in = static_cast<uInt>(got);
        do {
            stream.next_out = reinterpret_cast<Bytef*>(out);
            stream.avail_out = sizeof out;
            result = inflate(&stream, Z_NO_FLUSH);
            if (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR) {
                inflateEnd(&stream);
                return TInflated::Damaged;
            }
            const qsizetype produced = qsizetype(sizeof out) - stream.avail_out;
            if (inflated.size() + produced > maxBytes) {
                inflateEnd(&stream);
                inflated.clear();
                return TInflated::TooLarge;
            }
            inflated.append(out, produced);
        } while (stream.avail_out == 0 && result != Z_STREAM_END);
    }
    inflateEnd(&stream);
    return result == Z_STREAM_END ? TInflated::Whole : TInflated::Damaged;
}

bool isProgressiveJpeg(QIODevice& device) {
    // From the start, wherever the decoder has left the device.
    const qint64 position = device.pos();
    if (!device.seek(0))
        return true;
    const QByteArray data = device.read(kJpegHeaderWindow);
    device.seek(position);
    qsizetype at = 2; // past the start of image
    while (at + 1 < data.size()) {
        if (static_cast<uchar>(data[at]) != 0xff)
            return true; // not where a marker must be: damaged, held to the tighter rule
        const auto marker = static_cast<uchar>(data[at + 1]);
        if (marker == 0xff) { // fill byte
            ++at;
            continue;
        }
        // Start of frame: 0xc0 to 0xcf but for 0xc4 (tables), 0xc8 and
        // 0xcc; progressive ones are 0xc2, 0xc6, 0xca and 0xce.
        if (marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc)
            return (marker & 0x03) == 0x02;
        if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd8)) {
            at += 2; // markers without a length
            continue;
        }
        const int length = segmentLength(data, at);
        if (length < 2)
            return true;
        at += 2 + length;
    }
    return true;
}

QString svgLinkNotAFile(const QByteArray& svg, const QString& folder) {
    QXmlStreamReader xml(svg);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement || xml.name() != u"image")
            continue;
        for (const QXmlStreamAttribute& attribute : xml.attributes()) {
            if (attribute.name() != u"href")
                continue;
            const QString link = attribute.value().toString().trimmed();
            if (link.isEmpty() || link.startsWith(QLatin1String("data")))
                continue;
            const QUrl url(link);
            const QString name = url.scheme() == QLatin1String("file") ? url.toLocalFile() : link;
            for (const QString& base : {folder, QDir::currentPath()}) {
                const QFileInfo target(QDir(base).absoluteFilePath(name));
                if (target.exists() && !target.isFile())
                    return link;
            }
        }
    }
    return {};
}

} // namespace scan
