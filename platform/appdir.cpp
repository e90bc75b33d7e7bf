/*
 * Settles where data files are read and where the product store is written, and can choose the
 * window platform through an environment variable. Candidate folders are tried in order and the
 * first that fits wins; paths stay QString until the result is encoded.
 */
#include "platform/appdir.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

constexpr char kPrefixTableFile[] = "barcodes.par", kProductsFile[] = "products.dat",
               kDataFolder[] = "zintarra";

std::string encoded(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// cleanPath drops a trailing separator except on the root, so "/opt/x/" comes back unchanged and
// "/" does not become "//".
QString withSeparator(const QString& dir) {
    const QString clean = QDir::cleanPath(dir);
    return clean.endsWith(QLatin1Char('/')) ? clean : clean + QLatin1Char('/');
}

} // namespace

TDataLocation resolveDataLocation(const QString& programDir) {
    const QString program =
        withSeparator(programDir.isEmpty() ? QCoreApplication::applicationDirPath() : programDir);
    const auto portable = [&program] {
        return TDataLocation{encoded(program), encoded(program + QLatin1String(kProductsFile))};
    };
    if (QFileInfo::exists(program + QLatin1String(kPrefixTableFile)))
        return portable();

    // From "/usr/bin/" this gives "/usr/bin/../share/zintarra"; withSeparator later cleans it to
    // "/usr/share/zintarra/".
    QString shared = program + QLatin1String("../share/") + QLatin1String(kDataFolder);
    if (!QFileInfo(shared).isDir())
        shared =
            QStandardPaths::locate(QStandardPaths::GenericDataLocation, QLatin1String(kDataFolder),
                                   QStandardPaths::LocateDirectory);
    if (shared.isEmpty())
        return portable();

    const QString userData = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // On a first run the folder may not exist yet; mkpath also succeeds when it does.
    QDir().mkpath(userData);
    return TDataLocation{encoded(withSeparator(shared)),
                         encoded(withSeparator(userData) + QLatin1String(kProductsFile))};
}

void preferX11Platform() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
        !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
}
