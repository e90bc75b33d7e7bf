// zintarra-check's imaging(): the module zintarra-imaging, loaded from the
// executable's folder (a build tree or portable copy) or from the installed
// library folder the first time a run needs a raster picture or reads a
// file.
#include "cli/imaging.h"

#include "symbology/types.h"

#include <QCoreApplication>
#include <QLibrary>

namespace {

// Written by load() before it returns kMissing, so the fallback functions below find the message
// already in place.
std::string& loadError() {
    static std::string error;
    return error;
}

TStatus failEncoding(const printlayout::TPrintLayout&, TExportFormat, std::string&) {
    return TStatus::failed(loadError());
}

TStatus failWindowPicture(const TBitmap&, TExportFormat, std::string&) {
    return TStatus::failed(loadError());
}

scan::TScanReport failScan(const std::string&, const scan::TScanOptions&,
                           const scan::TReaderLimits&, const scan::TProgressFn&) {
    scan::TScanReport report;
    report.Status = scan::TScanStatus::Unreadable;
    report.Reason = scan::TUnreadable::System;
    report.Detail = loadError();
    return report;
}

// Serves as both ReasonText and PagesNotReadText, so either one gives the load error that failScan
// put in Detail.
std::string detailOnly(const scan::TScanReport& report) {
    return report.Detail;
}

std::string noNotes(const scan::TScanReport&) {
    return {};
}

// With this empty list scannableName still accepts pdf, eps and ps, which it adds itself.
std::vector<std::string> noFormats() {
    return {};
}

printlayout::TPrintLayout noTwoD(twod::TSymbolKind, const gs1::TGs1Data&, std::string_view,
                                 const twod::TLayoutOptions&, std::string* error) {
    if (error)
        *error = loadError();
    return {};
}

void noReaders() {}

// Has an entry for each call, so callers need no null check when loading failed.
const TImagingCalls kMissing{failEncoding, failWindowPicture, failScan,  noReaders, detailOnly,
                             detailOnly,   noNotes,           noFormats, noTwoD};

// Tries the executable's folder first, then the module folder below it, and returns the first
// table found. If both fail, the two error texts are joined by "; " into one message.
const TImagingCalls* load() {
    using TEntry = const TImagingCalls* (*)(const TLangStrings&);
    const QString here = QCoreApplication::applicationDirPath();
    QString errors;
    for (const QString& folder : {here, here + QStringLiteral("/" ZIN_IMAGING_MODULE_DIR)}) {
        QLibrary module(folder + QStringLiteral("/zintarra-imaging"));
        // A QLibrary going out of scope does not unload its library, so the returned table stays
        // usable after module is gone.
        if (const auto entry = reinterpret_cast<TEntry>(module.resolve("zintarraImagingCalls")))
            return entry(LangStrings);
        errors += (errors.isEmpty() ? QString() : QStringLiteral("; ")) + module.errorString();
    }
    loadError() = "the picture and reading module cannot be loaded: " + errors.toStdString();
    return &kMissing;
}

} // namespace

const TImagingCalls& imaging() {
    // The static runs load() once, even when several threads arrive together. A failure is kept as
    // well: later calls get kMissing without another try.
    static const TImagingCalls* const kCalls = load();
    return *kCalls;
}
