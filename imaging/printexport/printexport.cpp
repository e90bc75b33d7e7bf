#include "imaging/printexport/printexport.h"

#include "imaging/printexport/bilevelwriters.h"
#include "symbology/vectorwriters.h"

#include <QBuffer>
#include <QDir>
#include <QFileDevice>
#include <QImageWriter>
#include <QSaveFile>

#include <cstring>

namespace {

TStatus fail(const QString& reason) {
    return TStatus::failed(reason.toStdString());
}

// A 1-bit picture whose bits past the width, and the padding bytes at the
// end of each row, are zero: QImage leaves them undefined, and Qt's BMP
// writer copies whole rows, so the same picture would not always give the
// same bytes.
QImage withCleanRows(QImage mono) {
    const int used = (mono.width() + 7) / 8;
    const int spare = used * 8 - mono.width();
    const auto padding = static_cast<std::size_t>(mono.bytesPerLine() - used);
    for (int y = 0; y < mono.height(); ++y) {
        uchar* line = mono.scanLine(y);
        if (spare)
            line[used - 1] &= static_cast<uchar>(0xFF << spare);
        std::memset(line + used, 0, padding);
    }
    return mono;
}

// Why writing to the device failed: a file's own reason (the system's
// message: "No space left on device") where it has one, else what the
// writer said, which for a refused write is only "Unknown error".
QString failureReason(const QIODevice& device, const QString& writerReason) {
    const auto* file = qobject_cast<const QFileDevice*>(&device);
    if (file && file->error() != QFileDevice::NoError)
        return file->errorString();
    return writerReason;
}

// Writes every byte. A write the system takes only in part (a disk that
// fills up during it) is tried again with the rest, so the failure comes
// with the system's reason instead of a short count without one.
TStatus writeAll(QIODevice& device, const char* data, qint64 size) {
    for (qint64 done = 0; done < size;) {
        const qint64 written = device.write(data + done, size - done);
        if (written <= 0)
            return fail(failureReason(device, device.errorString()));
        done += written;
    }
    return {};
}

TStatus writeAll(QIODevice& device, const std::string& bytes) {
    return writeAll(device, bytes.data(), static_cast<qint64>(bytes.size()));
}

} // namespace

QString exportSuffix(TExportFormat format) {
    return QString::fromLatin1(formatInfo(format).Suffix);
}

QString exportMimeType(TExportFormat format) {
    return QString::fromLatin1(formatInfo(format).Mime);
}

QString exportFilter(TExportFormat format) {
    return QStringLiteral("%1 (%2)").arg(QLatin1String(formatInfo(format).Label),
                                         QLatin1String(formatInfo(format).Patterns));
}

TStatus encodePicture(const QImage& picture, TExportFormat format, std::string& out) {
    if (!isRasterFormat(format) || picture.isNull())
        return fail(QStringLiteral("no picture to write"));
    const bool bilevel = picture.format() == QImage::Format_Mono &&
                         picture.colorTable() == QList<QRgb>{qRgb(255, 255, 255), qRgb(0, 0, 0)};
    if (format != TExportFormat::Tiff || !bilevel) {
        // Qt's image format names are the formats' own names.
        const std::string_view name = formatInfo(format).Name;
        QByteArray encoded;
        QBuffer buffer(&encoded);
        buffer.open(QIODevice::WriteOnly);
        QImageWriter writer(&buffer, QByteArray(name.data(), static_cast<qsizetype>(name.size())));
        if (!writer.write(picture.format() == QImage::Format_Mono ? withCleanRows(picture)
                                                                  : picture))
            return fail(writer.errorString());
        out.append(encoded.constData(), static_cast<std::size_t>(encoded.size()));
        return {};
    }
    out.reserve(out.size() + static_cast<std::size_t>(picture.sizeInBytes() / 8) + 512);
    if (!printexport::writeTiff(picture, out))
        return fail(QStringLiteral("the picture could not be encoded"));
    return {};
}

TStatus encodeExport(const printlayout::TPrintLayout& layout, TExportFormat format,
                     std::string& out) {
    if (!layout.Valid)
        return fail(QStringLiteral("the number cannot be drawn"));
    if (isRasterFormat(format)) {
        const QImage image = renderRaster(layout);
        if (image.isNull())
            return fail(QStringLiteral("a picture needs a resolution in dpi"));
        return encodePicture(image, format, out);
    }
    vectorwriters::writeVector(layout, format, out);
    return {};
}

// Encoded in memory first: Qt's writers say only "Unknown error" when the
// device refuses a write, so the bytes are written here.
TStatus writePicture(const QImage& picture, TExportFormat format, QIODevice& device) {
    std::string out;
    if (TStatus encoded = encodePicture(picture, format, out); !encoded)
        return encoded;
    return writeAll(device, out);
}

TStatus writeExport(const printlayout::TPrintLayout& layout, TExportFormat format,
                    QIODevice& device) {
    std::string out;
    if (TStatus encoded = encodeExport(layout, format, out); !encoded)
        return encoded;
    return writeAll(device, out);
}

TStatus writeExport(const printlayout::TPrintLayout& layout, TExportFormat format,
                    const QString& path) {
    const std::string name = QDir::toNativeSeparators(path).toStdString();
    QSaveFile file(path);
    // Unbuffered: the writers hand over whole files at once, and a write the
    // system refuses must fail here, with its reason. Through the file's
    // buffer it would fail only in commit(), which does not notice it and
    // puts a short file in place.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return TStatus::failed(name, file.errorString().toStdString());
    if (const TStatus written = writeExport(layout, format, file); !written) {
        file.cancelWriting();
        return TStatus::failed(name, written.message());
    }
    if (!file.commit())
        return TStatus::failed(name, file.errorString().toStdString());
    return {};
}

QByteArray exportBytes(const printlayout::TPrintLayout& layout, TExportFormat format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!writeExport(layout, format, buffer))
        return {};
    return bytes;
}
