#include "cli/pictures.h"

#include "data/meaning.h"
#include "symbology/addon.h"

#include "cli/imaging.h"
#include "cli/sysio.h"
#include "symbology/vectorwriters.h"

#include <QDir>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

TPictureWriter::TPictureWriter(const TOptions& options)
    : folder_(options.PictureDir), printGrade_(printGrade(options)),
      exportOptions_(options.Picture), twoD_(options.TwoD), twoDX_(options.TwoDX) {}

bool TPictureWriter::makeFolder(const std::string& folder) {
    return QDir().mkpath(QString::fromStdString(folder));
}

// The picture is encoded into one buffer, kept across pictures, and handed
// to the system in one write through the plain file calls. A picture that
// cannot be written whole is removed again. No sync to disk per file:
// thousands of pictures would each wait for the disk.
template <class TWrite> bool TPictureWriter::saveFile(const std::string& name, TWrite write) {
    std::string path = folder_;
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    if (!path.empty())
        path += '/';
    path += name;
    bytes_.clear();
    if (const TStatus written = write(bytes_); !written) {
        const std::string& reason = written.message();
        return pictureError(path, reason.empty() ? "the picture could not be encoded" : reason);
    }
    const int fd = sysio::openForWriting(path);
    if (fd < 0)
        return pictureError(path, std::strerror(errno));
    for (std::size_t done = 0; done < bytes_.size();) {
        const std::ptrdiff_t n = sysio::writeSome(fd, bytes_.data() + done, bytes_.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            const int error = n < 0 ? errno : ENOSPC;
            sysio::closeFile(fd);
            std::remove(path.c_str());
            return pictureError(path, std::strerror(error));
        }
        done += static_cast<std::size_t>(n);
    }
    sysio::closeFile(fd);
    return true;
}

// The file is named by pictureFileName: NUMBER+ADDON and the suffix.
bool TPictureWriter::save(TBarcodeType type, std::string_view number, std::string_view addOn) {
    const bool saved =
        saveFile(pictureFileName(number, addOn, exportOptions_.Format), [&](std::string& out) {
            return printGrade_ ? writePrintGrade(type, number, addOn, out)
                               : writeWindowPicture(out);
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
        imaging().TwoDLayout(*twoD_, data, twod::kDefaultDomain, {twoDX_, dpi, true}, &error);
    const std::string file = std::string(name) + "-" + std::string(info.Name) +
                             std::string(formatInfo(exportOptions_.Format).Suffix);
    return saveFile(file, [&](std::string& out) {
        return layout.Valid ? encodeLayout(layout, out) : TStatus::failed(error);
    });
}

// The window's picture, one bit per pixel where it is black and white.
TStatus TPictureWriter::writeWindowPicture(std::string& out) {
    return imaging().EncodeWindowPicture(image_.picture(), exportOptions_.Format, out);
}

TStatus TPictureWriter::writePrintGrade(TBarcodeType type, std::string_view number,
                                        std::string_view addOn, std::string& out) {
    const printlayout::TPrintLayout layout =
        exportLayout({type, std::string(number), std::string(addOn), addon::moduleString(addOn)},
                     exportOptions_);
    return encodeLayout(layout, out);
}

// Vector files straight from the layout; raster pictures through the Qt Gui
// layer.
TStatus TPictureWriter::encodeLayout(const printlayout::TPrintLayout& layout, std::string& out) {
    if (!layout.Valid || isRasterFormat(exportOptions_.Format))
        return imaging().EncodeExport(layout, exportOptions_.Format, out);
    vectorwriters::writeVector(layout, exportOptions_.Format, out);
    return {};
}

bool TPictureWriter::pictureError(const std::string& path, const std::string& reason) {
    error_ = QDir::toNativeSeparators(QString::fromStdString(path)).toStdString() + ": " + reason;
    return false;
}
