/*
 * Gathers the linked-in imaging functions into one table of pointers, adding adapters where a
 * plain function does not fit. The readings share one reader pool, created by the first and
 * dropped by endReaders; a reading after that creates a new pool with its own limits.
 */
#include "cli/imaging.h"

#include "imaging/picture.h"
#include "imaging/printexport/printexport.h"

#include <QByteArray>
#include <QImageReader>
#include <QThread>

#include <algorithm>
#include <memory>
#include <mutex>

namespace {

TStatus encodeWindowPicture(const TBitmap& picture, TExportFormat format, std::string& out) {
    QImage image = pictureToMonoImage(picture);
    // A null image means the picture has no one-bit form, so the colour conversion takes over.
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

// The run's readers: made with the limits of the first reading.
std::mutex gReadersMutex;
std::unique_ptr<scan::TReaderPool> gReaders;

scan::TScanReport readInReader(const std::string& path, const scan::TScanOptions& options,
                               const scan::TReaderLimits& limits,
                               const scan::TProgressFn& progress) {
    scan::TReaderPool* readers = nullptr;
    {
        const std::lock_guard lock(gReadersMutex);
        if (!gReaders)
            gReaders = std::make_unique<scan::TReaderPool>(
                limits, std::clamp(QThread::idealThreadCount(), 1, 4));
        readers = gReaders.get();
    }
    // Runs outside the lock, so readings on several threads can overlap. The plain pointer stays
    // valid only while endReaders is not called.
    return readers->readNativeFile(QByteArray::fromStdString(path), options, progress);
}

// Called once no reading is under way.
void endReaders() {
    const std::lock_guard lock(gReadersMutex);
    gReaders.reset();
}

} // namespace

const TImagingCalls& linkedImagingCalls() {
    // The entries are matched by position and must follow the field order of TImagingCalls.
    static const TImagingCalls kCalls{encodeExport,    encodeWindowPicture, readInReader,
                                      endReaders,      scan::reasonText,    scan::pagesNotReadText,
                                      scan::notesText, pictureFormats,      twod::layoutFor};
    return kCalls;
}
