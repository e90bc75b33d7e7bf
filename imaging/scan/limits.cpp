#include "imaging/scan/limits.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <zlib.h>

#include <algorithm>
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

// Whether an href points outside the drawing: neither inline data nor a
// place within it.
bool linksOutside(QStringView value) {
    const QStringView link = value.trimmed();
    return !link.isEmpty() && !link.startsWith(u'#') &&
           !link.startsWith(QLatin1String("data:"), Qt::CaseInsensitive);
}

// The name without its namespace prefix ("xlink:href" is "href").
QStringView localName(QStringView qualified) {
    const qsizetype colon = qualified.lastIndexOf(u':');
    return colon < 0 ? qualified : qualified.mid(colon + 1);
}

bool isOutsideLink(const QXmlStreamAttribute& attribute) {
    return localName(attribute.qualifiedName()) == u"href" && linksOutside(attribute.value());
}

// Whether the element at the reader holds a link outside the drawing.
bool holdsOutsideLink(const QXmlStreamReader& xml) {
    const QXmlStreamAttributes attributes = xml.attributes();
    return std::any_of(attributes.begin(), attributes.end(), isOutsideLink);
}

// The reader's element written without its links outside the drawing; true
// when it had any and draws (a hyperlink, <a>, draws nothing itself).
bool writeWithoutLinks(const QXmlStreamReader& xml, QXmlStreamWriter& out) {
    out.writeStartElement(xml.qualifiedName().toString());
    bool dropped = false;
    for (const QXmlStreamAttribute& attribute : xml.attributes()) {
        if (isOutsideLink(attribute))
            dropped = true;
        else
            out.writeAttribute(attribute.qualifiedName().toString(), attribute.value().toString());
    }
    return dropped && localName(xml.qualifiedName()) != u"a";
}

} // namespace

TOpened openRegularFile(const QByteArray& path, QFile& file, std::string& detail) {
#ifdef _WIN32
    const QFileInfo info(QFile::decodeName(path));
    if (info.exists() && !info.isFile())
        return TOpened::NotAFile;
    file.setFileName(QFile::decodeName(path));
    if (!file.open(QIODevice::ReadOnly)) {
        detail = file.errorString().toStdString();
        return TOpened::Failed;
    }
    return TOpened::Regular;
#else
    // Opened without waiting, so that a FIFO without a writer answers at
    // once; its kind is then taken from what was opened, not from the name.
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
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

QByteArray svgWithoutLinks(const QByteArray& svg, int& leftOut) {
    leftOut = 0;
    // Namespace declarations pass through as the attributes they are
    // written as, prefixes and all, as Qt's SVG reader takes them.
    QXmlStreamReader look(svg);
    look.setNamespaceProcessing(false);
    bool any = false;
    while (!any && !look.atEnd())
        any = look.readNext() == QXmlStreamReader::StartElement && holdsOutsideLink(look);
    if (!any)
        return svg;
    QXmlStreamReader xml(svg);
    xml.setNamespaceProcessing(false);
    QByteArray drawn;
    QXmlStreamWriter out(&drawn);
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement && holdsOutsideLink(xml))
            leftOut += writeWithoutLinks(xml, out) ? 1 : 0;
        else if (!xml.hasError())
            out.writeCurrentToken(xml);
    }
    // Damaged XML stays damaged: it ends where the fault was, unclosed.
    return drawn;
}

} // namespace scan
