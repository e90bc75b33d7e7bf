#include "app/printexport/printexport.h"

#include "app/printexport/vectorwriters.h"

#include <QBuffer>
#include <QDir>
#include <QImageWriter>
#include <QSaveFile>

#include <array>

namespace {

struct TFormatInfo {
    TExportFormat Format;
    std::string_view Name;
    const char* Suffix;
    const char* Mime;
    const char* QtFormat; // raster formats only
};

constexpr std::array<TFormatInfo, 6> kFormats = {{
    {TExportFormat::Svg, "svg", ".svg", "image/svg+xml", nullptr},
    {TExportFormat::Pdf, "pdf", ".pdf", "application/pdf", nullptr},
    {TExportFormat::Eps, "eps", ".eps", "application/postscript", nullptr},
    {TExportFormat::Png, "png", ".png", "image/png", "png"},
    {TExportFormat::Tiff, "tiff", ".tif", "image/tiff", "tiff"},
    {TExportFormat::Bmp, "bmp", ".bmp", "image/bmp", "bmp"},
}};

const TFormatInfo& info(TExportFormat format) {
    for (const TFormatInfo& entry : kFormats)
        if (entry.Format == format)
            return entry;
    return kFormats[0];
}

bool fail(QString* error, const QString& reason) {
    if (error)
        *error = reason;
    return false;
}

} // namespace

std::optional<TExportFormat> exportFormatFromName(std::string_view name) {
    if (name == "tif")
        return TExportFormat::Tiff;
    for (const TFormatInfo& entry : kFormats)
        if (entry.Name == name)
            return entry.Format;
    return std::nullopt;
}

QString exportSuffix(TExportFormat format) {
    return QString::fromLatin1(info(format).Suffix);
}

QString exportMimeType(TExportFormat format) {
    return QString::fromLatin1(info(format).Mime);
}

bool isRasterFormat(TExportFormat format) {
    return info(format).QtFormat != nullptr;
}

bool writeExport(const printlayout::TPrintLayout& layout, TExportFormat format, QIODevice& device,
                 QString* error) {
    if (!layout.Valid)
        return fail(error, QStringLiteral("the number cannot be drawn"));
    if (isRasterFormat(format)) {
        const QImage image = renderRaster(layout);
        if (image.isNull())
            return fail(error, QStringLiteral("a picture needs a resolution in dpi"));
        QImageWriter writer(&device, info(format).QtFormat);
        if (format == TExportFormat::Tiff)
            writer.setCompression(1); // LZW
        if (!writer.write(image))
            return fail(error, writer.errorString());
        return true;
    }
    std::string out;
    out.reserve(16384);
    switch (format) {
    case TExportFormat::Svg:
        printexport::writeSvg(layout, out);
        break;
    case TExportFormat::Pdf:
        printexport::writePdf(layout, out);
        break;
    default:
        printexport::writeEps(layout, out);
        break;
    }
    if (device.write(out.data(), static_cast<qint64>(out.size())) !=
        static_cast<qint64>(out.size()))
        return fail(error, device.errorString());
    return true;
}

bool writeExport(const printlayout::TPrintLayout& layout, TExportFormat format, const QString& path,
                 QString* error) {
    QSaveFile file(path);
    QString reason;
    if (!file.open(QIODevice::WriteOnly))
        reason = file.errorString();
    else if (!writeExport(layout, format, file, &reason))
        file.cancelWriting();
    else if (!file.commit())
        reason = file.errorString();
    if (reason.isEmpty())
        return true;
    return fail(error, QDir::toNativeSeparators(path) + QStringLiteral(": ") + reason);
}

QByteArray exportBytes(const printlayout::TPrintLayout& layout, TExportFormat format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!writeExport(layout, format, buffer, nullptr))
        return {};
    return bytes;
}
