#include "app/platform/help.h"

#include "data/language.h"

#include <QDirIterator>
#include <QFile>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>
#include <QUrl>

namespace {

constexpr int kXdgMimeTimeoutMs = 3000;

// The help file type and its other names (the desktop entries of CHM viewers
// use either).
QStringList chmTypes() {
    const QMimeType type =
        QMimeDatabase().mimeTypeForFile(QStringLiteral("help.chm"), QMimeDatabase::MatchExtension);
    QStringList names{QStringLiteral("application/vnd.ms-htmlhelp"),
                      QStringLiteral("application/x-chm")};
    if (!type.isDefault())
        names << type.name() << type.aliases();
    names.removeDuplicates();
    return names;
}

bool xdgMimeHasDefault(const QString& xdgMime, const QStringList& types) {
    for (const QString& type : types) {
        QProcess query;
        query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), type});
        if (query.waitForFinished(kXdgMimeTimeoutMs) &&
            !query.readAllStandardOutput().trimmed().isEmpty())
            return true;
    }
    return false;
}

bool declaresType(const QString& desktopFile, const QStringList& types) {
    QFile file(desktopFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (!line.startsWith(QLatin1String("MimeType=")))
            continue;
        const QStringList declared = line.mid(9).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (const QString& type : types)
            if (declared.contains(type))
                return true;
    }
    return false;
}

QString decoded(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

} // namespace

bool desktopEntriesOpenChm(const QStringList& applicationDirs) {
    const QStringList types = chmTypes();
    for (const QString& dir : applicationDirs) {
        QDirIterator it(dir, {QStringLiteral("*.desktop")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            if (declaresType(it.next(), types))
                return true;
    }
    return false;
}

bool hasChmHandler() {
#ifdef Q_OS_WIN
    return true;
#else
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (!xdgMime.isEmpty())
        return xdgMimeHasDefault(xdgMime, chmTypes());
    return desktopEntriesOpenChm(
        QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation));
#endif
}

bool helpAvailable(const std::string& AppDir, const QString& language) {
    const std::string name = QFile::encodeName(language).toStdString();
    return !helpFilePath(AppDir, name).empty() || !helpGuidePath(AppDir, name).empty();
}

QString helpGuide(const std::string& AppDir, const QString& language) {
    return decoded(helpGuidePath(AppDir, QFile::encodeName(language).toStdString()));
}

QString helpTarget(const std::string& AppDir, const QString& language, bool chmHandler) {
    const std::string name = QFile::encodeName(language).toStdString();
    const std::string chm = helpFilePath(AppDir, name);
    if (chmHandler && !chm.empty())
        return decoded(chm);
    const std::string guide = helpGuidePath(AppDir, name);
    if (!guide.empty())
        return QUrl::fromLocalFile(decoded(guide)).toString(QUrl::FullyEncoded);
    return decoded(chm);
}
