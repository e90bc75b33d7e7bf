#include "cli/imaging.h"

#include "imaging/picture.h"
#include "imaging/printexport/printexport.h"

#include <QByteArray>
#include <QImageReader>

namespace {

TStatus encodeWindowPicture(const TBitmap& picture, TExportFormat format, std::string& out) {
    QImage image = pictureToMonoImage(picture);
    if (image.isNull())
        image = pictureToImage(picture);
    return encodePicture(image, format, out);
}

std::vector<std::string> pictureFormats() {
    std::vector<std::string> all;
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        all.push_back(format.toLower().toStdString());
    return all;
}

} // namespace

const TImagingCalls& linkedImagingCalls() {
    static const TImagingCalls kCalls{encodeExport,     encodeWindowPicture, scan::scanFile,
                                      scan::reasonText, pictureFormats,      twod::layoutFor};
    return kCalls;
}
