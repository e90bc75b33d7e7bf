#include "app/copypicture.h"

#include "imaging/printexport/printexport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>

#include <memory>

QMimeData* pictureMimeData(const printlayout::TPrintSymbol& symbol,
                           const TExportSettings& settings) {
    // The dialog's choices, in the clipboard's two formats.
    const auto bytesAs = [&](TExportFormat format) {
        TExportOptions options = exportOptions(settings);
        options.Format = format;
        return exportBytes(exportLayout(symbol, options), format);
    };
    const QByteArray png = bytesAs(TExportFormat::Png);
    const QByteArray svg = bytesAs(TExportFormat::Svg);
    if (png.isEmpty() || svg.isEmpty())
        return nullptr;
    auto data = std::make_unique<QMimeData>();
    data->setData(exportMimeType(TExportFormat::Png), png);
    data->setData(exportMimeType(TExportFormat::Svg), svg);
    // Also as the platform's own picture format (a device-independent
    // bitmap on Windows), which many programs paste when they know no PNG.
    data->setImageData(QImage::fromData(png, "PNG"));
    return data.release();
}

bool copyPicture(const printlayout::TPrintSymbol& symbol, const TExportSettings& settings) {
    QMimeData* data = pictureMimeData(symbol, settings);
    if (!data)
        return false;
    QGuiApplication::clipboard()->setMimeData(data);
    return true;
}
