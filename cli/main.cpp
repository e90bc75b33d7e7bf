// zintarra-check: checks lists of EAN/UPC numbers as the main window does,
// one result line per number.
#include "cli/batch.h"
#include "cli/options.h"
#include "cli/sysio.h"

#include "data/constants.h"
#include "data/langids.h"
#include "data/language.h"
#include "platform/appdir.h"
#include "platform/settings.h"
#include "symbology/exportformats.h"

#include <QCoreApplication>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

constexpr const char* kProgram = "zintarra-check";

int failWith(const std::string& message) {
    std::fprintf(stderr, "%s: %s\n", kProgram, message.c_str());
    return 2;
}

std::string withSeparator(std::string dir) {
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    return dir;
}

// The tables a run reads from the data folder.
struct TRunTables {
    TPrefixTable Prefixes;
    TPrefixTable Prefixes8;
    TIsbnRanges IsbnRanges;
};

// barcodes.par must be there and readable. Without the GS1-8 prefixes or the
// ISBN ranges a run goes on with no EAN-8 prefix and no hyphens, but a file
// that is there and damaged is refused like barcodes.par.
TStatus loadTables(const std::string& dataDir, TRunTables& tables) {
    const std::string prefixPath = dataDir + "barcodes.par";
    std::error_code ec;
    // A FIFO or a device there is refused by the loader, naming the reason.
    if (!std::filesystem::exists(prefixPath, ec) || std::filesystem::is_directory(prefixPath, ec))
        return TStatus::failed(prefixPath, "no prefix table there (see --data)");
    if (TStatus loaded = LoadPrefixTable(dataDir, tables.Prefixes); !loaded)
        return loaded;
    if (TStatus loaded = loadPrefixTable8(dataDir, tables.Prefixes8);
        !loaded && std::filesystem::exists(dataDir + "barcodes8.par", ec))
        return loaded;
    if (TStatus loaded = loadIsbnRanges(dataDir, tables.IsbnRanges);
        !loaded && std::filesystem::exists(dataDir + "isbnranges.par", ec))
        return loaded;
    return {};
}

// Print-grade raster pictures put every module on whole pixels: where that
// makes the X-dimension differ from the magnification's, standard error says
// which X the pictures print at.
void stateRasterX(const TOptions& options) {
    const TExportOptions& picture = options.Picture;
    if (options.PictureDir.empty() || !printGrade(options) || !isRasterFormat(picture.Format))
        return;
    const printlayout::TPrintLayout layout =
        exportLayout({btEAN13, "5449000000996", "", ""}, picture);
    if (!layout.Valid || !layout.XAdjusted)
        return;
    char mm[32];
    std::snprintf(mm, sizeof mm, "%.3f mm", layout.X);
    char requested[96];
    std::snprintf(requested, sizeof requested, " (%.3f mm asked for, %d dpi)", layout.RequestedX,
                  picture.Dpi);
    std::fprintf(stderr, "%s: %s%s\n", kProgram,
                 formatPattern(LangStrings[msg::kExportXDimensionAdjusted], mm).c_str(), requested);
}

} // namespace

int main(int argc, char** argv) {
    const TParsedCommandLine parsed = parseCommandLine(argc, argv);
    switch (parsed.Command) {
    case TCommand::Help:
        std::fputs(helpText().c_str(), stdout);
        return 0;
    case TCommand::Version:
        std::printf("%s %s\n", kProgram, zin::kVersion);
        return 0;
    case TCommand::UsageError:
        return failWith(parsed.Error + " (see --help)");
    case TCommand::Run:
        break;
    }
    const TOptions& options = parsed.Options;
    sysio::keepFreedMemory();

    // The names under which an installed copy keeps the user's data.
    QCoreApplication::setOrganizationName(QLatin1String(kOrganisation));
    QCoreApplication::setApplicationName(QLatin1String(kApplication));
    QCoreApplication application(argc, argv);
    // The defaults of an installed or a portable copy, as the program has them.
    const TDataLocation location =
        options.DataDir && options.ProductsPath ? TDataLocation{} : resolveDataLocation();

    const std::string dataDir = withSeparator(options.DataDir.value_or(location.AppDir));
    TRunTables tables;
    if (const TStatus loaded = loadTables(dataDir, tables); !loaded)
        return failWith(loaded.message());

    const std::string language = stripAccelerator(options.Language);
    std::string languageUsed;
    if (const TStatus loaded = loadLanguage(dataDir, language, LangStrings, &languageUsed); !loaded)
        return failWith(loaded.message());
    if (languageUsed != language)
        std::fprintf(stderr, "%s: %s%s.lng: no such language file, using %s\n", kProgram,
                     dataDir.c_str(), language.c_str(), languageUsed.c_str());

    stateRasterX(options);

    TProductStore products(options.ProductsPath.value_or(location.ProductsPath));
    std::error_code ec;
    if (options.ProductsPath && !std::filesystem::exists(*options.ProductsPath, ec))
        return failWith(*options.ProductsPath + ": " + std::strerror(ENOENT));
    if (const TStatus loaded = products.LoadProducts(); !loaded)
        return failWith(loaded.message());
    const TBatchResult result =
        runBatch(options, tables.Prefixes, {&tables.Prefixes8, &tables.IsbnRanges}, products,
                 sysio::kStdout, sysio::kStderr);
    if (result.ExitStatus == 2)
        return failWith(result.Error);
    return result.ExitStatus;
}
