// zintarra-reader: reads the symbols of untrusted pictures and PDF files for
// Zintarra and zintarra-check, which start it (imaging/scan/readerpool.h)
// under a memory limit and a deadline. Not meant to be run by hand.
#include "imaging/scan/readerserver.h"

#include <QGuiApplication>

#include <cstdio>

namespace {

// Decoders' warnings about damaged files, and Qt's about the session, are
// of no use to the program that reads the reports; only fatal ones stay.
void quiet(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtFatalMsg)
        std::fprintf(stderr, "zintarra-reader: %s\n", qPrintable(message));
}

} // namespace

int main(int argc, char** argv) {
    qInstallMessageHandler(quiet);
    int in = -1, out = -1;
    scan::takeStandardChannels(in, out);
    scan::endWithParent();
    // Pictures are only drawn into memory here: no screen is needed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    return scan::serveReader(in, out);
}
