// zintarra-reader: reads the symbols of untrusted pictures and PDF files for
// Zintarra and zintarra-check, which start it (imaging/scan/readerpool.h)
// under a memory limit and a deadline. Not meant to be run by hand.
#include "imaging/scan/postscript.h"
#include "imaging/scan/readerserver.h"

#include <QFile>
#include <QGuiApplication>

#include <cstdio>
#include <cstring>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

// Decoders' warnings about damaged files, and Qt's about the session, are
// of no use to the program that reads the reports; only fatal ones stay.
void quiet(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtFatalMsg)
        std::fprintf(stderr, "zintarra-reader: %s\n", qPrintable(message));
}

} // namespace

int main(int argc, char** argv) {
#ifdef __GLIBC__
    // Every picture takes and frees the same few large blocks (the picture,
    // its grey copy, the decoder's binarised copies): kept in the heap
    // rather than mapped afresh each time, their pages are not zeroed and
    // faulted in again for every picture.
    mallopt(M_MMAP_THRESHOLD, 256 << 20);
    mallopt(M_TRIM_THRESHOLD, 512 << 20);
#endif
    qInstallMessageHandler(quiet);
    // --temp-folder FOLDER: where PostScript files get their temporary
    // folders; the program that started the reader removes it.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--temp-folder") == 0)
            scan::setTemporaryFolder(QFile::decodeName(argv[i + 1]));
    int in = -1, out = -1;
    scan::takeStandardChannels(in, out);
    scan::endWithParent();
    // Pictures are only drawn into memory here: no screen is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    return scan::serveReader(in, out);
}
