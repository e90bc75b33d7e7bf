#include "cli/pictures.h"

#include "symbology/addon.h"

#include <QDir>
#include <QFile>

TPictureWriter::TPictureWriter(const TOptions& options)
    : folder_(options.PictureDir), printGrade_(printGrade(options)),
      exportOptions_(options.Picture) {}

bool TPictureWriter::makeFolder(const std::string& folder) {
    return QDir().mkpath(QString::fromStdString(folder));
}

// A picture that cannot be written whole is removed again. No sync to
// disk per file: thousands of pictures would each wait for the disk.
// The file is named by pictureFileName: NUMBER+ADDON and the suffix.
bool TPictureWriter::save(TBarcodeType type, std::string_view number, std::string_view addOn) {
    const QString path = QDir(QString::fromStdString(folder_))
                             .filePath(QString::fromStdString(
                                 pictureFileName(number, addOn, exportOptions_.Format)));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return pictureError(path, file.errorString());
    const TStatus written =
        printGrade_ ? writePrintGrade(type, number, addOn, file) : writeWindowPicture(file);
    QString reason = QString::fromStdString(written.message());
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
TStatus TPictureWriter::writeWindowPicture(QFile& file) {
    QImage picture = pictureToMonoImage(image_.picture());
    if (picture.isNull())
        picture = pictureToImage(image_.picture());
    return writePicture(picture, exportOptions_.Format, file);
}

TStatus TPictureWriter::writePrintGrade(TBarcodeType type, std::string_view number,
                                        std::string_view addOn, QFile& file) {
    const printlayout::TPrintLayout layout =
        exportLayout({type, std::string(number), std::string(addOn), addon::moduleString(addOn)},
                     exportOptions_);
    return writeExport(layout, exportOptions_.Format, file);
}

bool TPictureWriter::pictureError(const QString& path, const QString& reason) {
    error_ = (QDir::toNativeSeparators(path) + QStringLiteral(": ") + reason).toStdString();
    return false;
}
