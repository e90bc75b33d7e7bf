// Help: whether the desktop can show help files, and what the help action
// opens for a language with and without such a program.
#include "app/platform/help.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>
#include <QtTest>

// Qt Test runs each private slot as a test and pairs target with target_data by the _data suffix,
// so target runs once per row, each time in a fresh temporary folder.
class HelpTest : public QObject {
    Q_OBJECT
  private slots:
    void desktopEntriesDeclaringTheType();
    void target_data();
    void target();
};

namespace {

// Creates the parent folders first, because opening a QFile for writing does not. A failed QVERIFY
// returns from this helper only, so the calling test runs on, already marked as failed.
void writeFile(const QString& path, const QByteArray& contents) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

} // namespace

void HelpTest::desktopEntriesDeclaringTheType() {
    QTemporaryDir dir;
    const QString apps = dir.filePath(QStringLiteral("applications"));
    writeFile(apps + QStringLiteral("/viewer.desktop"),
              "[Desktop Entry]\nName=Viewer\nMimeType=image/png;text/html;\n");
    // Neither listed type is a help type, and the folder "none" does not exist: it must count as
    // holding no entries.
    QVERIFY(!desktopEntriesOpenChm({apps, dir.filePath(QStringLiteral("none"))}));
    // The type's other name counts too, and entries in subfolders.
    writeFile(apps + QStringLiteral("/kde/chm.desktop"),
              "[Desktop Entry]\nName=CHM\nMimeType=text/plain;application/x-chm\n");
    QVERIFY(desktopEntriesOpenChm({apps}));
    // Without this removal the next check would pass on the old entry and prove nothing about
    // xchm.desktop.
    QFile::remove(apps + QStringLiteral("/kde/chm.desktop"));
    // The MimeType line is indented here and must still be recognised.
    writeFile(apps + QStringLiteral("/xchm.desktop"),
              "[Desktop Entry]\nName=xCHM\n  MimeType=application/vnd.ms-htmlhelp;\n");
    QVERIFY(desktopEntriesOpenChm({apps}));
}

// Files present in the program folder: "E" English.chm, "D" Deutsch.chm,
// "e" the English guide, "d" the German guide.
void HelpTest::target_data() {
    QTest::addColumn<QString>("files");
    QTest::addColumn<bool>("handler");
    QTest::addColumn<QString>("expected"); // a file of the folder, a guide URL, or nothing
    QTest::newRow("handler: the language's help file") << "EDed" << true << "Deutsch.chm";
    QTest::newRow("handler: English help file") << "Ed" << true << "English.chm";
    QTest::newRow("no handler: the language's guide") << "EDed" << false << "url:Deutsch";
    QTest::newRow("no handler: English guide") << "EDe" << false << "url:English";
    // A handler is of no use without a .chm file, so the guide is expected despite it.
    QTest::newRow("handler but no help file: guide") << "d" << true << "url:Deutsch";
    // With no guide to fall back on, the help file is still the answer, handler or not.
    QTest::newRow("no handler, no guide: help file") << "D" << false << "Deutsch.chm";
    QTest::newRow("nothing at all") << "" << false << "";
}

void HelpTest::target() {
    QFETCH(QString, files);
    QFETCH(bool, handler);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    const QString app = dir.path() + QLatin1Char('/');
    const std::string AppDir = QFile::encodeName(app).toStdString();
    const auto guide = [&app](const char* language) {
        return app + QStringLiteral("help/%1/index.html").arg(QLatin1String(language));
    };
    // The letters are matched case-sensitively: "EDe" writes both .chm files and the English
    // guide, but no German guide.
    if (files.contains(QLatin1Char('E')))
        writeFile(app + QStringLiteral("English.chm"), "ITSF");
    if (files.contains(QLatin1Char('D')))
        writeFile(app + QStringLiteral("Deutsch.chm"), "ITSF");
    if (files.contains(QLatin1Char('e')))
        writeFile(guide("English"), "<html>");
    if (files.contains(QLatin1Char('d')))
        writeFile(guide("Deutsch"), "<html>");

    // The language asked for is Deutsch in every row; English files serve only as the fallback. A
    // guide comes back as a URL, a help file as a plain path, hence the two comparisons below:
    // "url:Deutsch" loses its first four characters and becomes the URL of
    // help/Deutsch/index.html.
    const QString target = helpTarget(AppDir, QStringLiteral("Deutsch"), handler);
    QCOMPARE(helpAvailable(AppDir, QStringLiteral("Deutsch")), !files.isEmpty());
    if (expected.isEmpty())
        QCOMPARE(target, QString());
    else if (expected.startsWith(QLatin1String("url:")))
        QCOMPARE(QUrl(target), QUrl::fromLocalFile(guide(qPrintable(expected.mid(4)))));
    else
        QCOMPARE(target, app + expected);
}

QTEST_MAIN(HelpTest)
#include "help_test.moc"
