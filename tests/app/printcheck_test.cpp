// The print check in the window: "Check print quality..." reads artwork (a
// vector PDF drawn by the test) or a scan, and shows the report window
// beside the main window with the figures; a scan without resolution asks
// for it; the report is written as PDF and read back with poppler. "Check
// print quality of this picture" gives the report of the picture or PDF
// last read without asking for it again.
#include "tests/app/apptestenv.h"

#include "app/picturereading.h"
#include "app/platform/maskedit.h"
#include "app/printcheck.h"
#include "app/printreport.h"
#include "tests/imaging/preflight/artwork.h"
#include "tests/waits.h"

#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QProcess>
#include <QScreen>
#include <QScrollArea>
#include <QStandardPaths>

class PrintCheckTest : public QObject {
    Q_OBJECT
  private slots:
    void reportBesideTheMainWindow();
    void scanWithoutResolutionAsksForIt();
    void turnedSymbolWithItsAddOn();
    void checkOfThePictureLastRead();
};

namespace {

// Answers the open dialog with path, and the resolution question with dpi.
TModalWatcher::TAnswer answer(const QString& path, int dpi = 0) {
    return [path, dpi](QWidget* modal) {
        if (auto* files = qobject_cast<QFileDialog*>(modal)) {
            ChooseInFileDialog(files, path);
        } else if (auto* ask = qobject_cast<QInputDialog*>(modal)) {
            QCOMPARE(ask->objectName(), QStringLiteral("printCheckDpi"));
            ask->setIntValue(dpi);
            ask->accept();
        } else {
            QFAIL("an unexpected dialog");
        }
    };
}

QString run(const QString& program, const QStringList& args) {
    QProcess process;
    process.start(program, args);
    process.waitForFinished(kWaitMs);
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace

void PrintCheckTest::reportBesideTheMainWindow() {
    TAppTestEnv env;
    const QString pdf = env.dir.filePath(QStringLiteral("artwork.pdf"));
    artwork::TArtwork truncated;
    truncated.HeightFactor = 0.6;
    QVERIFY(artwork::writePdf(truncated, pdf));
    TWindows w(env, QStringLiteral("English"));
    w.fm.show();
    const QString numberBefore = w.fm.edNumber->value();
    TModalWatcher watcher(answer(pdf));
    w.fm.mnPrintCheck->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(w.fm.printCheckWindow() && w.fm.printCheckWindow()->isVisible(),
                             kWaitMs);
    TfmPrintCheck& report = *w.fm.printCheckWindow();
    // Against the main window's right edge, or moved just onto the screen
    // where that edge leaves no room.
    const QRect screen = w.fm.screen()->availableGeometry();
    QCOMPARE(report.x(), std::min(w.fm.x() + w.fm.width(), screen.right() + 1 - report.width()));
    const QString text = report.Figures->text();
    QVERIFY2(text.contains(QStringLiteral("4006381333931")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("100.0 % (X 0.330 mm)")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("truncated")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("estimate")), qPrintable(text));
    QVERIFY(!report.Crop->pixmap().isNull());
    // The number field is left alone: the check only reports.
    QCOMPARE(w.fm.edNumber->value(), numberBefore);
    const QString shot = qEnvironmentVariable("ZIN_PRINTCHECK_SHOT");
    if (!shot.isEmpty())
        report.grab().save(shot);

    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is missing");
    const QString saved = env.dir.filePath(QStringLiteral("report.pdf"));
    QVERIFY(writeReportPdf(report.symbol(), QStringLiteral("artwork.pdf"), saved));
    // Ligatures ("fi") read back as one character: compared in NFKC.
    const QString pdfText = run(QStringLiteral("pdftotext"), {saved, QStringLiteral("-")})
                                .normalized(QString::NormalizationForm_KC);
    for (const char* expected :
         {"4006381333931", "artwork.pdf", "Magnification", "Bar height", "Quiet zones", "Bar gain",
          "Decodability", "truncated", "ISO/IEC 15426-1"})
        QVERIFY2(pdfText.contains(QLatin1String(expected)),
                 qPrintable(expected + (": " + pdfText)));
    // The crop is in it as a picture.
    const QString images = run(QStringLiteral("pdfimages"), {QStringLiteral("-list"), saved});
    QVERIFY2(images.count(QLatin1Char('\n')) >= 3, qPrintable(images));
}

void PrintCheckTest::scanWithoutResolutionAsksForIt() {
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        QSKIP("pdftoppm is missing");
    TAppTestEnv env;
    const QString pdf = env.dir.filePath(QStringLiteral("artwork.pdf"));
    QVERIFY(artwork::writePdf({}, pdf));
    // pdftoppm's PNG without its resolution: ImageMagick strips it.
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QStringLiteral("600"), QStringLiteral("-png"),
         QStringLiteral("-singlefile"), pdf, env.dir.filePath(QStringLiteral("raw"))});
    const QString scan = env.dir.filePath(QStringLiteral("scan.png"));
    run(QStringLiteral("convert"),
        {env.dir.filePath(QStringLiteral("raw.png")), QStringLiteral("-strip"), scan});
    QVERIFY(QFile::exists(scan));
    TWindows w(env, QStringLiteral("English"));
    w.fm.show();
    TModalWatcher watcher(answer(scan, 600));
    w.fm.mnPrintCheck->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(w.fm.printCheckWindow() && w.fm.printCheckWindow()->isVisible(),
                             kWaitMs);
    const QString text = w.fm.printCheckWindow()->Figures->text();
    QVERIFY2(text.contains(QStringLiteral("100.0 % (X 0.330 mm)")), qPrintable(text));
}

// Artwork turned by 30 degrees with an EAN-5 add-on and a mark 2 modules
// after it: the report gives the turn, the add-on's digits, gap and clear
// space, and the finding; the saved report has the add-on's row.
void PrintCheckTest::turnedSymbolWithItsAddOn() {
    TAppTestEnv env;
    const QString pdf = env.dir.filePath(QStringLiteral("artwork.pdf"));
    artwork::TArtwork art;
    art.Angle = 30;
    art.AddOn = "51299";
    art.AddOnMark = 2;
    QVERIFY(artwork::writePdf(art, pdf));
    TWindows w(env, QStringLiteral("English"));
    w.fm.show();
    TModalWatcher watcher(answer(pdf));
    w.fm.mnPrintCheck->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(w.fm.printCheckWindow() && w.fm.printCheckWindow()->isVisible(),
                             kWaitMs);
    TfmPrintCheck& report = *w.fm.printCheckWindow();
    // Every row and the closing note show whole (scrolled to where the
    // window has no room for them), in each language.
    env.copyData(QStringLiteral("Deutsch.lng"));
    env.copyData(QString::fromUtf8("Français.lng"));
    for (const char* language : {"Deutsch", "Français", "English"}) {
        QVERIFY(w.fm.SetLanguage(QString::fromUtf8(language)));
        report.showReport(report.symbol(), QStringLiteral("artwork.pdf"));
        QApplication::processEvents();
        // Whole: the scroll area gives the figures the height their text
        // takes at their width.
        QVERIFY2(report.Figures->height() >=
                     report.Figures->heightForWidth(report.Figures->width()),
                 language);
        QVERIFY(report.Figures->width() <= report.FiguresScroll->viewport()->width());
        const QString shot = qEnvironmentVariable("ZIN_PRINTCHECK_SHOT");
        if (!shot.isEmpty())
            report.grab().save(QString(shot).replace(
                QStringLiteral(".png"), QStringLiteral("-addon-%1.png").arg(language)));
    }
    const QString text = report.Figures->text();
    for (const char* expected : {"4006381333931+51299", "100.0 % (X 0.330 mm)", "Add-on",
                                 "51299: 9.0 / 2.0 (7\u2013"
                                 "12 / 5)",
                                 "add-on-quiet-zone", "30.0\u00b0"})
        QVERIFY2(text.contains(QString::fromUtf8(expected)), qPrintable(expected + (": " + text)));
    QVERIFY(!text.contains(QStringLiteral("truncated")));

    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext is missing");
    const QString saved = env.dir.filePath(QStringLiteral("report.pdf"));
    QVERIFY(writeReportPdf(report.symbol(), QStringLiteral("artwork.pdf"), saved));
    const QString pdfText = run(QStringLiteral("pdftotext"), {saved, QStringLiteral("-")})
                                .normalized(QString::NormalizationForm_KC);
    for (const char* expected : {"Add-on", "51299: 9.0 / 2.0", "add-on-quiet-zone"})
        QVERIFY2(pdfText.contains(QLatin1String(expected)),
                 qPrintable(expected + (": " + pdfText)));
}

QTEST_MAIN(PrintCheckTest)
// After a PDF is opened with "Open picture..." and after a picture is
// pasted, "Check print quality of this picture" shows the report of the
// symbol read without the open dialog; the pasted picture, which gives no
// resolution, asks for it. The item is offered only once something was read.
void PrintCheckTest::checkOfThePictureLastRead() {
    TAppTestEnv env;
    const QString pdf = env.dir.filePath(QStringLiteral("artwork.pdf"));
    QVERIFY(artwork::writePdf({}, pdf));
    TWindows w(env, QStringLiteral("English"));
    w.fm.show();
    emit w.fm.Menu->aboutToShow();
    QVERIFY(!w.fm.mnPrintCheckLast->isEnabled());
    {
        TModalWatcher opened(answer(pdf));
        w.fm.mnOpenPicture->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(w.fm.edNumber->value().contains(QStringLiteral("400638133393")),
                                 kWaitMs);
        QVERIFY(!w.fm.printCheckWindow());
    }
    emit w.fm.Menu->aboutToShow();
    QVERIFY(w.fm.mnPrintCheckLast->isEnabled());
    // The menu with the item, to look at.
    if (const QString shot = qEnvironmentVariable("ZIN_PRINTCHECK_LAST_SHOT"); !shot.isEmpty()) {
        w.fm.Menu->popup(w.fm.mapToGlobal(QPoint(0, 0)));
        QTRY_VERIFY_WITH_TIMEOUT(w.fm.Menu->isVisible(), kWaitMs);
        w.fm.Menu->grab().save(shot);
        w.fm.Menu->hide();
    }
    // No file dialog this time; the resolution is asked for the pasted
    // picture only.
    int fileDialogs = 0, asked = 0;
    TModalWatcher checked([&](QWidget* modal) {
        if (qobject_cast<QFileDialog*>(modal))
            ++fileDialogs;
        if (auto* ask = qobject_cast<QInputDialog*>(modal)) {
            QCOMPARE(ask->objectName(), QStringLiteral("printCheckDpi"));
            ++asked;
            ask->setIntValue(600);
            ask->accept();
            return;
        }
        QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
    });
    w.fm.mnPrintCheckLast->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(w.fm.printCheckWindow() && w.fm.printCheckWindow()->isVisible(),
                             kWaitMs);
    QString text = w.fm.printCheckWindow()->Figures->text();
    QVERIFY2(text.contains(QStringLiteral("4006381333931")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("100.0 % (X 0.330 mm)")), qPrintable(text));
    QCOMPARE(fileDialogs, 0);
    QCOMPARE(asked, 0);
    w.fm.printCheckWindow()->hide();

    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        QSKIP("pdftoppm is missing");
    // The same artwork at 600 dpi, pasted as a picture without resolution.
    run(QStringLiteral("pdftoppm"),
        {QStringLiteral("-r"), QStringLiteral("600"), QStringLiteral("-png"),
         QStringLiteral("-singlefile"), pdf, env.dir.filePath(QStringLiteral("raw"))});
    const QImage rendered(env.dir.filePath(QStringLiteral("raw.png")));
    QVERIFY(!rendered.isNull());
    QImage pasted(rendered.size(), QImage::Format_RGB32);
    QPainter(&pasted).drawImage(0, 0, rendered);
    w.fm.PictureReading->readImage(pasted);
    QTRY_VERIFY_WITH_TIMEOUT(!w.fm.PictureReading->busy(), kWaitMs);
    w.fm.mnPrintCheckLast->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(asked == 1 && w.fm.printCheckWindow()->isVisible(), kWaitMs);
    QCOMPARE(fileDialogs, 0);
    text = w.fm.printCheckWindow()->Figures->text();
    QVERIFY2(text.contains(QStringLiteral("100.0 % (X 0.330 mm)")), qPrintable(text));
}

#include "printcheck_test.moc"
