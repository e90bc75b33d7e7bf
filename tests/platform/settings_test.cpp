// The settings mapping and the data location, each in temporary folders.
#include "app/platform/shell.h"
#include "platform/appdir.h"
#include "platform/settings.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Opening for writing leaves an empty file, and mkpath comes first because QFile doesn't make
// missing folders. A failed QVERIFY returns from this helper alone: the test is marked as failed,
// but its caller runs on.
void touch(const QString& path) {
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
}

// TDataLocation holds paths as std::string in the file name encoding, so they are decoded here
// before being compared with Qt's own paths.
QString fromEncoded(const std::string& s) {
    return QFile::decodeName(QByteArray::fromStdString(s));
}

} // namespace

// Qt Test runs the private slots in the order declared: initTestCase once, init before each test
// and again before each data row, and a slot ending in _data to fill the table for its namesake.
// The tests share one temporary folder, so what one leaves there is visible to the next. Those on
// the data location therefore use program folders of their own, and the order of the last two
// matters.
class SettingsTest : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void init();
    void storeIsTheOrganisationsPerUserStore();
    void firstRunGivesTheDefaults();
    void readAdjustsAndFallsBack_data();
    void readAdjustsAndFallsBack();
    void booleans_data();
    void booleans();
    void everyValueIsWrittenAsText();
    void writeReadRoundTrip();
    void textsWithCommasReadAndWriteBackUnchanged();
    void namesInAnotherLetterCaseAreReadAndWrittenOnce();
    void failedWriteIsReported();
    void entryTextForStoredNumber();
    void exportChoicesRoundTripAsText();
    void exportChoicesFallBack_data();
    void exportChoicesFallBack();

    void portableCopyKeepsEverythingBesideTheProgram();
    void installedCopyReadsShareAndKeepsProductsPerUser();
    void installedDataFoundInTheSystemDataFolders();
    void noDataAnywhereFallsBackToTheProgramFolder();
    void shellOpensFilesAndAddresses();
    void x11IsPreferredUnderWayland_data();
    void x11IsPreferredUnderWayland();

  private:
    QTemporaryDir temp;
    // Set by init() from the running test's name, so no two tests share a settings file.
    QString settingsFile;
};

void SettingsTest::initTestCase() {
    // When initTestCase fails, Qt Test skips the test functions, so none of them runs without a
    // usable folder.
    QVERIFY(temp.isValid());
    // Nothing here may reach the user's own settings or data.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, temp.filePath("config"));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, temp.filePath("config"));
    // On Unix, QStandardPaths takes the per-user and the system data folders from these two
    // variables. Pointing both into the temporary folder lets the tests on the data location
    // decide what is found there.
    qputenv("XDG_DATA_HOME", temp.filePath("userdata").toLocal8Bit());
    qputenv("XDG_DATA_DIRS", temp.filePath("systemdata").toLocal8Bit());
    // The two names become path parts, as in Tarnwick/ZedIzed.conf and userdata/Tarnwick/ZedIzed.
    // They must be set before a QSettings is made without arguments, since it takes its names from
    // here.
    QCoreApplication::setOrganizationName(QString::fromLatin1(kOrganisation));
    QCoreApplication::setApplicationName(QString::fromLatin1(kApplication));
}

void SettingsTest::init() {
    settingsFile = temp.filePath(QStringLiteral("run/%1.conf").arg(QTest::currentTestFunction()));
    // The rows of a data-driven test share one function name and so one file. Without the removal,
    // a value stored by one row would still be there for the next.
    QFile::remove(settingsFile);
}

void SettingsTest::storeIsTheOrganisationsPerUserStore() {
    QSettings s;
    // The names are spelled out instead of taken from kOrganisation and kApplication, so changing
    // a constant, which would move the users' store, fails here.
    QCOMPARE(s.organizationName(), QStringLiteral("Tarnwick"));
    QCOMPARE(s.applicationName(), QStringLiteral("ZedIzed"));
    QCOMPARE(s.scope(), QSettings::UserScope);
    QVERIFY2(s.fileName().endsWith(QStringLiteral("Tarnwick/ZedIzed.conf")),
             qPrintable(s.fileName()));
    // Shows that the redirection in initTestCase took effect and the store is not the user's own.
    QVERIFY(s.fileName().startsWith(temp.path()));
}

void SettingsTest::firstRunGivesTheDefaults() {
    // init() has removed the file, so the store is empty and each value read below is a default.
    QSettings s(settingsFile, QSettings::IniFormat);
    const TSettingsValues v = readSettings(s);
    QCOMPARE(v.Left, 180);
    QCOMPARE(v.Top, 9);
    QCOMPARE(v.Language, QStringLiteral("English"));
    QCOMPARE(v.Type, 0);
    QCOMPARE(v.Number, QStringLiteral("5449000000996"));
    QCOMPARE(v.Total, 0);
    QCOMPARE(v.UseTrayIcon, true);
    QCOMPARE(v.MinimizeNotify, false);
    QCOMPARE(v.InitialDir, QString());
}

// Each row stores one text under one name and lists all four numbers expected. The three that were
// not stored must keep their defaults: Left 180, Top 9, Type 0 and total 0.
void SettingsTest::readAdjustsAndFallsBack_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("type");
    QTest::addColumn<int>("total");
    QTest::newRow("Left 800 stays") << "Left"
                                    << "800" << 800 << 9 << 0 << 0;
    // A value over the limit gives the default, not the limit: 801 reads as 180, not as 800.
    QTest::newRow("Left 801 is replaced") << "Left"
                                          << "801" << 180 << 9 << 0 << 0;
    QTest::newRow("Left -40 stays") << "Left"
                                    << "-40" << -40 << 9 << 0 << 0;
    QTest::newRow("Left not a number") << "Left"
                                       << "left" << 180 << 9 << 0 << 0;
    // 4294967476 is 2^32 + 180, too large for a 32-bit int.
    QTest::newRow("Left beyond 32 bits") << "Left"
                                         << "4294967476" << 180 << 9 << 0 << 0;
    QTest::newRow("Top 600 stays") << "Top"
                                   << "600" << 180 << 600 << 0 << 0;
    QTest::newRow("Top 601 is replaced") << "Top"
                                         << "601" << 180 << 9 << 0 << 0;
    // Only the upper side is limited here: a value far below zero is kept as stored.
    QTest::newRow("Top -3000 stays") << "Top"
                                     << "-3000" << 180 << -3000 << 0 << 0;
    // Reading passes the number on unchecked, so code that takes Type from the settings can't rely
    // on its range.
    QTest::newRow("Type out of range stands") << "Type"
                                              << "7" << 180 << 9 << 7 << 0;
    QTest::newRow("Type empty") << "Type"
                                << "" << 180 << 9 << 0 << 0;
    QTest::newRow("total") << "total"
                           << "1234" << 180 << 9 << 0 << 1234;
}

void SettingsTest::readAdjustsAndFallsBack() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(int, left);
    QFETCH(int, top);
    QFETCH(int, type);
    QFETCH(int, total);
    {
        // The inner scope destroys the writing QSettings, which flushes its changes to the file
        // before the second object reads it.
        QSettings s(settingsFile, QSettings::IniFormat);
        s.setValue(name, text);
    }
    QSettings s(settingsFile, QSettings::IniFormat);
    const TSettingsValues v = readSettings(s);
    QCOMPARE(v.Left, left);
    QCOMPARE(v.Top, top);
    QCOMPARE(v.Type, type);
    QCOMPARE(v.Total, total);
}

// The same text is stored under both names. As their defaults differ, a text that can't be read
// shows up as true and false together, while one that is read gives the same value twice.
void SettingsTest::booleans_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("useTrayIcon");    // default true
    QTest::addColumn<bool>("minimizeNotify"); // default false
    QTest::newRow("1") << "1" << true << true;
    QTest::newRow("0") << "0" << false << false;
    QTest::newRow("2 is true") << "2" << true << true;
    QTest::newRow("-1 is true") << "-1" << true << true;
    // Only numbers count. If the word were understood, MinimizeNotify would come out true instead
    // of its default, false.
    QTest::newRow("a word gives the default") << "true" << true << false;
    QTest::newRow("empty gives the default") << "" << true << false;
}

void SettingsTest::booleans() {
    QFETCH(QString, text);
    QFETCH(bool, useTrayIcon);
    QFETCH(bool, minimizeNotify);
    {
        QSettings s(settingsFile, QSettings::IniFormat);
        s.setValue(QStringLiteral("UseTrayIcon"), text);
        s.setValue(QStringLiteral("MinimizeNotify"), text);
    }
    QSettings s(settingsFile, QSettings::IniFormat);
    TSettingsValues v = readSettings(s);
    QCOMPARE(v.UseTrayIcon, useTrayIcon);
    QCOMPARE(v.MinimizeNotify, minimizeNotify);

    // Written back as "1" or "0" whatever the text read.
    QVERIFY(writeSettings(s, v));
    // A stored "2" reads as true and is written as "1". The word "true" leaves MinimizeNotify at
    // false, so it is written as "0".
    QCOMPARE(s.value(QStringLiteral("UseTrayIcon")).toString(),
             useTrayIcon ? QStringLiteral("1") : QStringLiteral("0"));
    QCOMPARE(s.value(QStringLiteral("MinimizeNotify")).toString(),
             minimizeNotify ? QStringLiteral("1") : QStringLiteral("0"));
}

void SettingsTest::everyValueIsWrittenAsText() {
    TSettingsValues v;
    // Each value differs from its default, so one that was left unwritten can't pass unnoticed.
    v.Left = -40;
    v.Top = 600;
    v.Language = QStringLiteral("Deutsch");
    v.Type = 4;
    v.Number = QStringLiteral("0123    "); // an incomplete UPC-E value keeps its spaces
    v.Total = 17;
    v.UseTrayIcon = false;
    v.MinimizeNotify = true;
    v.InitialDir = QStringLiteral("/home/user/bar codes, 2007");
    {
        QSettings s(settingsFile, QSettings::IniFormat);
        QVERIFY(writeSettings(s, v));
    }

    QSettings s(settingsFile, QSettings::IniFormat);
    const QStringList names{"Left",  "Top",         "Language",       "Type",      "number",
                            "total", "UseTrayIcon", "MinimizeNotify", "InitialDir"};
    // The values stand at the top level, which the INI format keeps in its [General] section.
    QCOMPARE(s.childGroups(), QStringList());
    // Together with the loop below, the count shows that exactly these nine names are stored and
    // nothing else.
    QCOMPARE(s.allKeys().size(), names.size());
    const QStringList texts{
        "-40", "600", "Deutsch", "4", "0123    ", "17", "0", "1", "/home/user/bar codes, 2007"};
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QVariant value = s.value(names[i]);
        // The type is checked as well as the text, because toString() would give "-40" for a
        // stored int too.
        QVERIFY2(value.typeId() == QMetaType::QString, qPrintable(names[i]));
        QCOMPARE(value.toString(), texts[i]);
    }

    // The file itself holds plain text lines: no "true", no typed values.
    QFile file(settingsFile);
    QVERIFY(file.open(QIODevice::ReadOnly | QIODevice::Text));
    const QString content = QString::fromUtf8(file.readAll());
    // The number and InitialDir are left out of this list: QSettings puts quotes round a text with
    // outer spaces or a comma, so those lines don't hold the bare text.
    for (const char* line : {"Left=-40", "Top=600", "Type=4", "total=17", "UseTrayIcon=0",
                             "MinimizeNotify=1", "Language=Deutsch"})
        QVERIFY2(content.contains(QLatin1String(line)), line);
    // QSettings writes @Variant for types that have no plain text form, and a bool as the word
    // true or false. Neither may appear, so the other texts in this test must not contain "true".
    QVERIFY(!content.contains(QLatin1String("@Variant")));
    QVERIFY(!content.contains(QLatin1String("true")));
}

// Texts written by another tool or by hand, unquoted: an INI reader would
// take the commas for list separators.
void SettingsTest::textsWithCommasReadAndWriteBackUnchanged() {
    // QSettings makes missing folders when it writes, but QFile does not, and this may be the
    // first test to need the folder.
    QDir().mkpath(QFileInfo(settingsFile).path());
    QFile file(settingsFile);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[General]\r\n"
               "InitialDir=/tmp/a,b\r\n"
               "Language=Smith, Jones ,x\r\n"
               "number=1,2\r\n"
               "[Other]\r\n"
               "number=not this one\r\n");
    // Closing flushes the text to disk before QSettings opens the same file.
    file.close();
    TSettingsValues v;
    {
        QSettings s(settingsFile, QSettings::IniFormat);
        v = readSettings(s);
        QCOMPARE(v.InitialDir, QStringLiteral("/tmp/a,b"));
        // The spaces beside the commas must survive. QSettings drops them when it splits an
        // unquoted list, so joining its items with commas would give "Smith,Jones,x".
        QCOMPARE(v.Language, QStringLiteral("Smith, Jones ,x"));
        // The number comes from [General]; the one of the same name under [Other] is a different
        // key and must not be picked up.
        QCOMPARE(v.Number, QStringLiteral("1,2"));
        QVERIFY(writeSettings(s, v));
    }
    QSettings s(settingsFile, QSettings::IniFormat);
    // Compared as a QVariant, so that a string list in place of a single text would fail.
    QCOMPARE(s.value(QStringLiteral("InitialDir")), QVariant(QStringLiteral("/tmp/a,b")));
    QCOMPARE(readSettings(s), v);
}

// A settings file written by hand or by another tool, with the value names
// in other letter case: each value is read (names are compared without
// regard to case), and written back once, under its own name.
void SettingsTest::namesInAnotherLetterCaseAreReadAndWrittenOnce() {
    QDir().mkpath(QFileInfo(settingsFile).path());
    QFile file(settingsFile);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The names here differ in letter case from those the program writes, which are listed in the
    // names below.
    file.write("[General]\r\n"
               "left=-40\r\n"
               "TOP=600\r\n"
               "language=Deutsch\r\n"
               "type=4\r\n"
               "NUMBER=01234565\r\n"
               "Total=77\r\n"
               "usetrayicon=0\r\n"
               "MINIMIZENOTIFY=1\r\n"
               "initialdir=/tmp/a,b\r\n"
               "exportformat=svg\r\n");
    file.close();
    TSettingsValues v;
    {
        QSettings s(settingsFile, QSettings::IniFormat);
        v = readSettings(s);
        QCOMPARE(v.Left, -40);
        QCOMPARE(v.Top, 600);
        QCOMPARE(v.Language, QStringLiteral("Deutsch"));
        QCOMPARE(v.Type, 4);
        QCOMPARE(v.Number, QStringLiteral("01234565"));
        QCOMPARE(v.Total, 77);
        QCOMPARE(v.UseTrayIcon, false);
        QCOMPARE(v.MinimizeNotify, true);
        QCOMPARE(v.InitialDir, QStringLiteral("/tmp/a,b"));
        QCOMPARE(readExportSettings(s).Format, QStringLiteral("svg"));
        // Changed from 77 so that the old "Total" line can't pass for the new value: if it were
        // left in the file and read first, the total would come back as 77.
        v.Total = 78;
        QVERIFY(writeSettings(s, v));
        // ExportFormat is not among the nine values writeSettings stores, so it needs its own read
        // and write to get its proper spelling.
        QVERIFY(writeExportSettings(s, readExportSettings(s)));
    }
    QSettings s(settingsFile, QSettings::IniFormat);
    const QStringList names{"Left",  "Top",         "Language",       "Type",       "number",
                            "total", "UseTrayIcon", "MinimizeNotify", "InitialDir", "ExportFormat"};
    for (const QString& name : names) {
        // Finds each spelling of the name. The anchors keep out names that merely contain it. If
        // "TOP" had stayed beside "Top", the list would hold two entries and the comparison would
        // fail.
        const QStringList same = s.childKeys().filter(QRegularExpression(
            QLatin1Char('^') + name + QLatin1Char('$'), QRegularExpression::CaseInsensitiveOption));
        QCOMPARE(same, QStringList{name});
    }
    QCOMPARE(s.value(QStringLiteral("total")).toString(), QStringLiteral("78"));
    QCOMPARE(s.value(QStringLiteral("number")).toString(), QStringLiteral("01234565"));
    QCOMPARE(s.value(QStringLiteral("ExportFormat")).toString(), QStringLiteral("svg"));
    QCOMPARE(readSettings(s), v);
}

void SettingsTest::writeReadRoundTrip() {
    TSettingsValues v;
    // The largest Left that is accepted; 801 would come back as the default and break the round
    // trip.
    v.Left = 800;
    v.Top = -9;
    v.Language = QStringLiteral("pt");
    v.Type = 2;
    v.Number = QStringLiteral("@036000291452"); // a leading "@" is special to the INI format
    // The largest 32-bit signed value, so the total has to survive without overflowing.
    v.Total = 2147483647;
    v.UseTrayIcon = true;
    v.MinimizeNotify = true;
    // A backslash starts an escape in the INI format, so it must be escaped on writing and
    // restored on reading.
    v.InitialDir = QStringLiteral("C:\\Bilder\\Codes");
    {
        QSettings s(settingsFile, QSettings::IniFormat);
        QVERIFY(writeSettings(s, v));
    }
    QSettings s(settingsFile, QSettings::IniFormat);
    QCOMPARE(readSettings(s), v);
}

void SettingsTest::failedWriteIsReported() {
    // A settings folder that cannot be made: its parent is a file.
    const QString blocker = temp.filePath(QStringLiteral("blocker"));
    touch(blocker);
    QSettings s(blocker + QStringLiteral("/ZedIzed.conf"), QSettings::IniFormat);
    const TStatus written = writeSettings(s, TSettingsValues{});
    // QSettings::setValue returns nothing. An error shows only in the store's status once the
    // values are synced to the file.
    QVERIFY(!written);
    // The failure names the store's file.
    QVERIFY2(QString::fromStdString(written.message())
                 .startsWith(QDir::toNativeSeparators(blocker + QStringLiteral("/ZedIzed.conf"))),
             written.message().c_str());
}

void SettingsTest::entryTextForStoredNumber() {
    // The leading :: is needed because this test has the same name as the function and would hide
    // it. With type 4 the first of the eight digits is dropped; the other types tried here return
    // the text whole.
    QCOMPARE(::entryTextForStoredNumber(QStringLiteral("01234565"), 4), QStringLiteral("1234565"));
    QCOMPARE(::entryTextForStoredNumber(QStringLiteral("5449000000996"), 1),
             QStringLiteral("5449000000996"));
    QCOMPARE(::entryTextForStoredNumber(QStringLiteral("01234565"), 0), QStringLiteral("01234565"));
    QCOMPARE(::entryTextForStoredNumber(QStringLiteral("01234565"), -1),
             QStringLiteral("01234565"));
    // An empty text stays empty even for type 4, where a digit would otherwise be removed.
    QCOMPARE(::entryTextForStoredNumber(QString(), 4), QString());
}

void SettingsTest::exportChoicesRoundTripAsText() {
    TExportSettings v;
    v.Format = QStringLiteral("tiff");
    v.Resolution = 1200;
    v.Magnification = 80;
    v.BarWidthReduction = 0.0154; // kept to whole micrometres
    v.LightMargins = true;
    v.Folder = QStringLiteral("/home/user/art work, 2026");
    {
        QSettings s(settingsFile, QSettings::IniFormat);
        QVERIFY(writeExportSettings(s, v));
    }
    QSettings s(settingsFile, QSettings::IniFormat);
    // Values of their own: none of the nine is written or changed.
    const QStringList names{"ExportFormat",        "ExportResolution",
                            "ExportMagnification", "ExportBarWidthReduction",
                            "ExportLightMargins",  "ExportFolder"};
    QCOMPARE(s.allKeys().size(), names.size());
    const QStringList texts{"tiff", "1200", "80", "0.015", "1", "/home/user/art work, 2026"};
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QVariant value = s.value(names[i]);
        QVERIFY2(value.typeId() == QMetaType::QString, qPrintable(names[i]));
        QCOMPARE(value.toString(), texts[i]);
    }
    // 0.0154 was stored as "0.015", three decimals of a millimetre, so the expected value is
    // rounded to match before the whole struct is compared.
    v.BarWidthReduction = 0.015;
    QCOMPARE(readExportSettings(s), v);
    // With none of the nine names stored, readSettings must give the same values as a newly made
    // TSettingsValues.
    QCOMPARE(readSettings(s), TSettingsValues{});
}

// Each row stores one text and lists the four values expected. The defaults are pdf, 300, 100 and
// 0.0, and a text that is refused gives the default, not the nearest limit.
void SettingsTest::exportChoicesFallBack_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("resolution");
    QTest::addColumn<int>("magnification");
    QTest::addColumn<double>("bwr");
    // The format is matched without regard to case and comes back in small letters.
    QTest::newRow("format in capitals") << "ExportFormat"
                                        << "SVG"
                                        << "svg" << 300 << 100 << 0.0;
    QTest::newRow("unknown format") << "ExportFormat"
                                    << "bmp"
                                    << "pdf" << 300 << 100 << 0.0;
    QTest::newRow("resolution at its bounds") << "ExportResolution"
                                              << "4800"
                                              << "pdf" << 4800 << 100 << 0.0;
    QTest::newRow("resolution too low") << "ExportResolution"
                                        << "71"
                                        << "pdf" << 300 << 100 << 0.0;
    QTest::newRow("resolution not a number") << "ExportResolution"
                                             << "fine"
                                             << "pdf" << 300 << 100 << 0.0;
    QTest::newRow("magnification 80") << "ExportMagnification"
                                      << "80"
                                      << "pdf" << 300 << 80 << 0.0;
    // One below the lowest accepted value, 80, gives the default 100 and is not raised to 80.
    QTest::newRow("magnification 79") << "ExportMagnification"
                                      << "79"
                                      << "pdf" << 300 << 100 << 0.0;
    QTest::newRow("magnification 201") << "ExportMagnification"
                                       << "201"
                                       << "pdf" << 300 << 100 << 0.0;
    QTest::newRow("reduction at its bound") << "ExportBarWidthReduction"
                                            << "0.1"
                                            << "pdf" << 300 << 100 << 0.1;
    QTest::newRow("negative reduction") << "ExportBarWidthReduction"
                                        << "-0.01"
                                        << "pdf" << 300 << 100 << 0.0;
    // 0.1 is still accepted, but 0.2 falls back to no reduction at all instead of being cut to
    // 0.1.
    QTest::newRow("reduction beyond its bound") << "ExportBarWidthReduction"
                                                << "0.2"
                                                << "pdf" << 300 << 100 << 0.0;
    // Only a point is read as the decimal sign, so this text is not a number.
    QTest::newRow("reduction with a decimal comma") << "ExportBarWidthReduction"
                                                    << "0,02"
                                                    << "pdf" << 300 << 100 << 0.0;
}

void SettingsTest::exportChoicesFallBack() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, format);
    QFETCH(int, resolution);
    QFETCH(int, magnification);
    QFETCH(double, bwr);
    {
        QSettings s(settingsFile, QSettings::IniFormat);
        s.setValue(name, text);
    }
    QSettings s(settingsFile, QSettings::IniFormat);
    const TExportSettings v = readExportSettings(s);
    QCOMPARE(v.Format, format);
    QCOMPARE(v.Resolution, resolution);
    QCOMPARE(v.Magnification, magnification);
    // QCOMPARE allows doubles a tiny relative difference, so 0.1 read from text need not match to
    // the last bit. Against 0.0 that tolerance is nil, and only zero passes.
    QCOMPARE(v.BarWidthReduction, bwr);
    QCOMPARE(v.LightMargins, false);
}

void SettingsTest::portableCopyKeepsEverythingBesideTheProgram() {
    const QString program = temp.filePath(QStringLiteral("portable/Zintarra"));
    touch(program + "/barcodes.par");
    // An installed share folder next to it does not matter.
    touch(temp.filePath(QStringLiteral("portable/share/zintarra/barcodes.par")));
    // Seen from the program folder, the other copy is at ../share/zintarra, where an installed
    // program finds its data. The file beside the program must win.
    const TDataLocation where = resolveDataLocation(program);
    QCOMPARE(fromEncoded(where.AppDir), program + "/");
    QCOMPARE(fromEncoded(where.ProductsPath), program + "/products.dat");
}

void SettingsTest::installedCopyReadsShareAndKeepsProductsPerUser() {
    const QString prefix = temp.filePath(QStringLiteral("usr"));
    touch(prefix + "/bin/zintarra");
    touch(prefix + "/share/zintarra/barcodes.par");
    // There is no barcodes.par in bin, so the search goes on to ../share/zintarra, here
    // usr/share/zintarra.
    const TDataLocation where = resolveDataLocation(prefix + "/bin");
    QCOMPARE(fromEncoded(where.AppDir), prefix + "/share/zintarra/");
    const QString userFolder = temp.filePath(QStringLiteral("userdata/Tarnwick/ZedIzed"));
    QCOMPARE(fromEncoded(where.ProductsPath), userFolder + "/products.dat");
    QVERIFY(QFileInfo(userFolder).isDir()); // made, so that products.dat can be written
}

void SettingsTest::installedDataFoundInTheSystemDataFolders() {
    const QString program = temp.filePath(QStringLiteral("elsewhere/bin"));
    // Neither this folder nor elsewhere/share holds any data, which leaves the system data folders
    // as the place to find it.
    QDir().mkpath(program);
    touch(temp.filePath(QStringLiteral("systemdata/zintarra/barcodes.par")));
    const TDataLocation where = resolveDataLocation(program);
    QCOMPARE(fromEncoded(where.AppDir), temp.filePath(QStringLiteral("systemdata/zintarra/")));
    QCOMPARE(fromEncoded(where.ProductsPath),
             temp.filePath(QStringLiteral("userdata/Tarnwick/ZedIzed/products.dat")));
    // The next test expects no data anywhere and would find this copy through XDG_DATA_DIRS if it
    // stayed.
    QDir(temp.filePath(QStringLiteral("systemdata"))).removeRecursively();
}

void SettingsTest::noDataAnywhereFallsBackToTheProgramFolder() {
    const QString program = temp.filePath(QStringLiteral("bare/bin"));
    QDir().mkpath(program);
    const TDataLocation where = resolveDataLocation(program);
    QCOMPARE(fromEncoded(where.AppDir), program + "/");
    // Without data the products stay beside the program, as in a portable copy, and not in the
    // user's folder.
    QCOMPARE(fromEncoded(where.ProductsPath), program + "/products.dat");
}

namespace {

// Takes the place of the desktop's handler for one scheme.
class UrlCatcher : public QObject {
    Q_OBJECT
  public:
    QList<QUrl> opened;
  public slots:
    // QDesktopServices calls this by its name, "open", through the meta-object system, so it has
    // to remain a slot with a single QUrl argument.
    void open(const QUrl& url) { opened << url; }
};

} // namespace

void SettingsTest::shellOpensFilesAndAddresses() {
    UrlCatcher catcher;
    // All three schemes used below are caught before the first call, so no program is started on
    // the desktop.
    for (const char* scheme : {"file", "http", "mailto"})
        QDesktopServices::setUrlHandler(QLatin1String(scheme), &catcher, "open");
    // The space in the folder name checks that a plain path is turned into a proper file URL and
    // back unchanged.
    const QString help = temp.filePath(QStringLiteral("my help/English.chm"));
    QVERIFY(openWithShell(help));
    QVERIFY(openWithShell(QStringLiteral("http://example.com/cgi-bin/x?val13=5449000000996")));
    QVERIFY(openWithShell(QStringLiteral("mailto:support@example.com?subject=Zintarra")));
    // The catcher is a local object, so its handlers are taken off before it goes out of scope.
    for (const char* scheme : {"file", "http", "mailto"})
        QDesktopServices::unsetUrlHandler(QLatin1String(scheme));

    QCOMPARE(catcher.opened.size(), 3);
    QCOMPARE(catcher.opened[0], QUrl::fromLocalFile(help));
    QCOMPARE(catcher.opened[0].toLocalFile(), help);
    QCOMPARE(catcher.opened[1].query(), QStringLiteral("val13=5449000000996"));
    QCOMPARE(catcher.opened[2].scheme(), QStringLiteral("mailto"));
}

// An empty entry stands for a variable that is not set. An empty "chosen" therefore means that
// QT_QPA_PLATFORM must be left unset.
void SettingsTest::x11IsPreferredUnderWayland_data() {
    QTest::addColumn<QByteArray>("platform");
    QTest::addColumn<QByteArray>("wayland");
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QByteArray>("chosen");
    QTest::newRow("Wayland with X")
        << QByteArray() << QByteArray("wayland-0") << QByteArray(":0") << QByteArray("xcb");
    QTest::newRow("Wayland without X")
        << QByteArray() << QByteArray("wayland-0") << QByteArray() << QByteArray();
    QTest::newRow("X only") << QByteArray() << QByteArray() << QByteArray(":0") << QByteArray();
    // A platform already named in the environment is kept, even though both displays are there and
    // xcb would otherwise be chosen.
    QTest::newRow("chosen by the user") << QByteArray("wayland") << QByteArray("wayland-0")
                                        << QByteArray(":0") << QByteArray("wayland");
}

void SettingsTest::x11IsPreferredUnderWayland() {
    QFETCH(QByteArray, platform);
    QFETCH(QByteArray, wayland);
    QFETCH(QByteArray, display);
    QFETCH(QByteArray, chosen);
    // The environment belongs to the whole process, so the three values are put back afterwards.
    // That happens before the comparison, because a failed QCOMPARE returns at once.
    const QByteArray saved[] = {qgetenv("QT_QPA_PLATFORM"), qgetenv("WAYLAND_DISPLAY"),
                                qgetenv("DISPLAY")};
    // qgetenv gives an empty result for an unset variable, so an empty value is put back by
    // unsetting it.
    const auto set = [](const char* name, const QByteArray& value) {
        if (value.isEmpty())
            qunsetenv(name);
        else
            qputenv(name, value);
    };
    set("QT_QPA_PLATFORM", platform);
    set("WAYLAND_DISPLAY", wayland);
    set("DISPLAY", display);
    preferX11Platform();
    const QByteArray result = qgetenv("QT_QPA_PLATFORM");
    set("QT_QPA_PLATFORM", saved[0]);
    set("WAYLAND_DISPLAY", saved[1]);
    set("DISPLAY", saved[2]);
    QCOMPARE(result, chosen);
}

// The guiless main makes a QCoreApplication, so the tests need no display, and setting
// QT_QPA_PLATFORM does not affect the running program. The moc file is included below because
// classes with Q_OBJECT are defined in this source file.
QTEST_GUILESS_MAIN(SettingsTest)
#include "settings_test.moc"
