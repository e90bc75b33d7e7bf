#include "cli/pictures.h"

#include "data/meaning.h"
#include "symbology/addon.h"

#include <QDir>
#include <QFile>

#include <cstdint>
#include <cstdio>

TPictureWriter::TPictureWriter(const TOptions& options)
    : folder_(options.PictureDir), printGrade_(printGrade(options)),
      exportOptions_(options.Picture), twoD_(options.TwoD), twoDX_(options.TwoDX) {}

bool TPictureWriter::makeFolder(const std::string& folder) {
    return QDir().mkpath(QString::fromStdString(folder));
}

// A picture that cannot be written whole is removed again. No sync to
// disk per file: thousands of pictures would each wait for the disk.
template <class TWrite> bool TPictureWriter::saveFile(const QString& path, TWrite write) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return pictureError(path, file.errorString());
    const TStatus written = write(file);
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

// The file is named by pictureFileName: NUMBER+ADDON and the suffix.
bool TPictureWriter::save(TBarcodeType type, std::string_view number, std::string_view addOn) {
    const QString path = QDir(QString::fromStdString(folder_))
                             .filePath(QString::fromStdString(
                                 pictureFileName(number, addOn, exportOptions_.Format)));
    const bool saved = saveFile(path, [&](QFile& file) {
        return printGrade_ ? writePrintGrade(type, number, addOn, file) : writeWindowPicture(file);
    });
    return saved && (!twoD_ || saveTwoD(type, number));
}

// The 2D symbol of an EAN/UPC number carries its GTIN-14: as the element
// string (01) or as the Digital Link URI on GS1's resolver.
bool TPictureWriter::saveTwoD(TBarcodeType type, std::string_view number) {
    return saveTwoD(twod::gtinData(gtin14(type, number)), number);
}

std::string TPictureWriter::twoDName(const gs1::TGs1Data& data) {
    std::string name = gs1::gtin14(data);
    if (name.empty())
        name = "gs1";
    if (data.Elements.size() == 1 && data.Elements.front().Ai == "01")
        return name;
    // FNV-1a, 32 bits: short, and the same on every run and machine.
    std::uint32_t hash = 2166136261u;
    for (const char c : gs1::bracketed(data))
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    char hex[9];
    std::snprintf(hex, sizeof hex, "%08x", hash);
    return name + "_" + hex;
}

bool TPictureWriter::saveTwoD(const gs1::TGs1Data& data, std::string_view name) {
    const twod::TSymbolKindInfo& info = twod::kindInfo(*twoD_);
    const int dpi = isRasterFormat(exportOptions_.Format) ? exportOptions_.Dpi : 0;
    std::string error;
    const printlayout::TPrintLayout layout =
        twod::layoutFor(*twoD_, data, twod::kDefaultDomain, {twoDX_, dpi, true}, &error);
    const std::string file = std::string(name) + "-" + std::string(info.Name) +
                             std::string(formatInfo(exportOptions_.Format).Suffix);
    const QString path =
        QDir(QString::fromStdString(folder_)).filePath(QString::fromStdString(file));
    return saveFile(path, [&](QFile& out) {
        return layout.Valid ? writeExport(layout, exportOptions_.Format, out)
                            : TStatus::failed(error);
    });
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
