// zintarra-check: checks lists of EAN/UPC numbers as the main window does,
// one result line per number.
#include "cli/batch.h"
#include "cli/options.h"
#include "cli/sysio.h"

#include "data/constants.h"
#include "data/language.h"
#include "platform/appdir.h"
#include "platform/settings.h"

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
        options.DataDir && options.ProductsPath ? TDataLocation{} : ResolveDataLocation();

    const std::string dataDir = withSeparator(options.DataDir.value_or(location.AppDir));
    const std::string prefixPath = dataDir + "barcodes.par";
    std::error_code ec;
    if (!std::filesystem::is_regular_file(prefixPath, ec))
        return failWith(prefixPath + ": no prefix table there (see --data)");
    TPrefixTable prefixTable;
    LoadPrefixTable(dataDir, prefixTable);
    if (std::all_of(prefixTable.begin(), prefixTable.end(),
                    [](const TPrefix& prefix) { return prefix.Name.empty(); }))
        return failWith(prefixPath + ": the prefix table cannot be read");

    const std::string language = StripAccelerator(options.Language);
    std::string languageUsed;
    if (!LoadLanguage(dataDir, language, LangStrings, &languageUsed))
        return failWith(LanguageFilePath(dataDir, language) + ": the language file cannot be read");
    if (languageUsed != language)
        std::fprintf(stderr, "%s: %s%s.lng: no such language file, using %s\n", kProgram,
                     dataDir.c_str(), language.c_str(), languageUsed.c_str());

    TProductStore products(options.ProductsPath.value_or(location.ProductsPath));
    if (options.ProductsPath && !std::filesystem::exists(*options.ProductsPath, ec))
        return failWith(*options.ProductsPath + ": " + std::strerror(ENOENT));
    if (!products.LoadProducts())
        return failWith(products.Path() + ": the product store cannot be read");

    // GS1-8 prefixes and ISBN ranges: without them no EAN-8 prefix, no hyphens.
    TPrefixTable prefixTable8;
    LoadPrefixTable8(dataDir, prefixTable8);
    const TIsbnRanges isbnRanges = LoadIsbnRanges(dataDir);
    const TBatchResult result = runBatch(options, prefixTable, {&prefixTable8, &isbnRanges},
                                         products, sysio::kStdout, sysio::kStderr);
    if (result.ExitStatus == 2)
        return failWith(result.Error);
    return result.ExitStatus;
}
