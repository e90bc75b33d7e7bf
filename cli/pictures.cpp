#include "cli/pictures.h"

#include "symbology/addon.h"

#include <QDir>
#include <QFile>

namespace {

TExportFormat exportFormatOf(TPictureFormat format) {
    switch (format) {
    case TPictureFormat::Png:
        return TExportFormat::Png;
    case TPictureFormat::Svg:
        return TExportFormat::Svg;
    case TPictureFormat::Pdf:
        return TExportFormat::Pdf;
    case TPictureFormat::Eps:
        return TExportFormat::Eps;
    case TPictureFormat::Tiff:
        return TExportFormat::Tiff;
    default:
        return TExportFormat::Bmp;
    }
}

} // namespace

TPictureWriter::TPictureWriter(const TOptions& options)
    : folder_(options.PictureDir), printGrade_(printGrade(options)),
      exportFormat_(exportFormatOf(options.PictureFormat)),
      pictureSuffix_(exportSuffix(exportFormat_)) {
    printOptions_.Magnification = options.Magnification.value_or(100.0);
    printOptions_.BarWidthReduction = options.BarWidthReduction;
    printOptions_.Dpi = isRasterFormat(exportFormat_) ? options.Dpi : 0;
}

bool TPictureWriter::makeFolder(const std::string& folder) {
    return QDir().mkpath(QString::fromStdString(folder));
}

// A picture that cannot be written whole is removed again. No sync to
// disk per file: thousands of pictures would each wait for the disk.
// A number with an add-on is written as NUMBER+ADDON, so pictures of
// one number with different add-ons do not replace each other.
bool TPictureWriter::save(TBarcodeType type, std::string_view number, std::string_view addOn) {
    QString name = QString::fromUtf8(number.data(), static_cast<qsizetype>(number.size()));
    if (!addOn.empty())
        name +=
            QLatin1Char('+') + QLatin1String(addOn.data(), static_cast<qsizetype>(addOn.size()));
    const QString path = QDir(QString::fromStdString(folder_)).filePath(name + pictureSuffix_);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return pictureError(path, file.errorString());
    QString reason;
    const bool written = printGrade_ ? writePrintGrade(type, number, addOn, file, reason)
                                     : writeWindowPicture(file, reason);
    if (!written && reason.isEmpty())
        reason = QStringLiteral("the picture could not be encoded");
    file.close();
    if (reason.isEmpty() && file.error() == QFileDevice::NoError)
        return true;
    if (file.error() != QFileDevice::NoError)
        reason = file.errorString();
    file.remove();
    return pictureError(path, reason);
}

// The window's picture, one bit per pixel where it is black and white.
bool TPictureWriter::writeWindowPicture(QFile& file, QString& reason) {
    QImage picture = PictureToMonoImage(image_.Picture());
    if (picture.isNull())
        picture = PictureToImage(image_.Picture());
    return writePicture(picture, exportFormat_, file, &reason);
}

bool TPictureWriter::writePrintGrade(TBarcodeType type, std::string_view number,
                                     std::string_view addOn, QFile& file, QString& reason) {
    const printlayout::TPrintLayout layout = printlayout::computePrintLayout(
        {type, std::string(number), std::string(addOn), addon::ModuleString(addOn)}, printOptions_);
    return writeExport(layout, exportFormat_, file, &reason);
}

bool TPictureWriter::pictureError(const QString& path, const QString& reason) {
    error_ = (QDir::toNativeSeparators(path) + QStringLiteral(": ") + reason).toStdString();
    return false;
}
