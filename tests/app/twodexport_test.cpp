// The 2D window's export follows the suffix typed in its file dialog, as the
// EAN export does: a typed suffix of one of its formats chooses that format
// whatever the dialog's filter, a name without one (or with another) gets the
// filter's suffix; the format chosen is offered again the next time. Text in
// "Further AIs" without a bracket is named as that field's fault.
#include "tests/app/apptestenv.h"

#include "app/platform/maskedit.h"
#include "app/twodwindow.h"
#include "imaging/printexport/printexport.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

namespace {

// The main window with a number checked and the 2D window opened for it.
struct TTwoDWindows : TWindows {
    explicit TTwoDWindows(const TAppTestEnv& env) : TWindows(env, QStringLiteral("English")) {
        fm.setTwoDWindow(&fmTwoD);
        fm.cbType->setCurrentIndex(btEAN13);
        fm.cbTypeChange();
        fm.edNumber->setValue(QStringLiteral("9506000134352"));
        fm.btnCheckClick();
        fm.mnTwoD->trigger();
    }
    TfmTwoD fmTwoD;
};

QByteArray head(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(512) : QByteArray();
}

// Exports through the window's file dialog with filter chosen and name
// typed; the filter the dialog opened with.
QString exportThroughDialog(TfmTwoD& window, TExportFormat filter, const QString& name) {
    QString offered;
    TModalWatcher watcher([&offered, filter, name](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog) {
            QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
            return;
        }
        offered = dialog->selectedNameFilter();
        dialog->selectNameFilter(exportFilter(filter));
        ChooseInFileDialog(dialog, name);
    });
    window.btnExport->click();
    return offered;
}

} // namespace

class TwoDExportTest : public QObject {
    Q_OBJECT
  private slots:
    void typedSuffixChoosesTheFormat_data();
    void typedSuffixChoosesTheFormat();
    void chosenFormatIsOfferedAgain();
    void furtherAisWithoutABracketAreNamed();
};

void TwoDExportTest::typedSuffixChoosesTheFormat_data() {
    QTest::addColumn<int>("filter");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written");
    QTest::addColumn<QByteArray>("magic");
    const auto svg = static_cast<int>(TExportFormat::Svg);
    QTest::newRow("SVG filter, x.pdf") << svg << "x.pdf"
                                       << "x.pdf" << QByteArray("%PDF-");
    QTest::newRow("SVG filter, x.tiff") << svg << "x.tiff"
                                        << "x.tiff" << QByteArray("II*");
    QTest::newRow("SVG filter, x.eps") << svg << "x.eps"
                                       << "x.eps" << QByteArray("%!PS-Adobe");
    QTest::newRow("EPS filter, X.SVG") << static_cast<int>(TExportFormat::Eps) << "X.SVG"
                                       << "X.SVG" << QByteArray("<?xml");
    QTest::newRow("PDF filter, no suffix") << static_cast<int>(TExportFormat::Pdf) << "y"
                                           << "y.pdf" << QByteArray("%PDF-");
    // A suffix of no format the window writes: the filter's is added.
    QTest::newRow("SVG filter, z.png") << svg << "z.png"
                                       << "z.png.svg" << QByteArray("<?xml");
}

void TwoDExportTest::typedSuffixChoosesTheFormat() {
    QFETCH(int, filter);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QFETCH(QByteArray, magic);
    TAppTestEnv env;
    TTwoDWindows w(env);
    QTRY_VERIFY(w.fmTwoD.btnExport->isEnabled());
    exportThroughDialog(w.fmTwoD, static_cast<TExportFormat>(filter), env.dir.filePath(typed));
    const QString path = env.dir.filePath(written);
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(path), 120000);
    QVERIFY2(head(path).startsWith(magic), head(path).left(16).constData());
    QCOMPARE(QDir(env.dir.path()).entryList({QStringLiteral("*.*")}, QDir::Files).size(), 1);
}

void TwoDExportTest::chosenFormatIsOfferedAgain() {
    TAppTestEnv env;
    {
        TTwoDWindows w(env);
        QTRY_VERIFY(w.fmTwoD.btnExport->isEnabled());
        // The first time the dialog offers SVG.
        QCOMPARE(exportThroughDialog(w.fmTwoD, TExportFormat::Svg,
                                     env.dir.filePath(QStringLiteral("a.tif"))),
                 exportFilter(TExportFormat::Svg));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(env.dir.filePath(QStringLiteral("a.tif"))), 120000);
        // The format written is the one offered next, also in a new run.
        QCOMPARE(exportThroughDialog(w.fmTwoD, TExportFormat::Tiff,
                                     env.dir.filePath(QStringLiteral("b.pdf"))),
                 exportFilter(TExportFormat::Tiff));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(env.dir.filePath(QStringLiteral("b.pdf"))), 120000);
    }
    TTwoDWindows again(env);
    QTRY_VERIFY(again.fmTwoD.btnExport->isEnabled());
    QCOMPARE(readTwoDSettings().Format, QStringLiteral("pdf"));
    QCOMPARE(exportThroughDialog(again.fmTwoD, TExportFormat::Pdf,
                                 env.dir.filePath(QStringLiteral("c"))),
             exportFilter(TExportFormat::Pdf));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(env.dir.filePath(QStringLiteral("c.pdf"))), 120000);
}

void TwoDExportTest::furtherAisWithoutABracketAreNamed() {
    TAppTestEnv env;
    TTwoDWindows w(env);
    w.fmTwoD.edLot->setText(QStringLiteral("ABC123"));
    w.fmTwoD.edMore->setText(QStringLiteral("serial 12345"));
    QCOMPARE(w.fmTwoD.labMessage->text(),
             QStringLiteral("Further AIs: each begins with its AI in brackets, as (21)12345"));
    QVERIFY(!w.fmTwoD.btnExport->isEnabled());
    // The batch/lot is not blamed: the element string holds it as typed.
    QVERIFY2(w.fmTwoD.edElementString->text().endsWith(QStringLiteral("ABC123")),
             qPrintable(w.fmTwoD.edElementString->text()));
    w.fmTwoD.edMore->setText(QStringLiteral("(21)12345"));
    QTRY_VERIFY(w.fmTwoD.btnExport->isEnabled());
    QVERIFY2(w.fmTwoD.edElementString->text().endsWith(QStringLiteral("12345")),
             qPrintable(w.fmTwoD.edElementString->text()));
}

QTEST_MAIN(TwoDExportTest)
#include "twodexport_test.moc"
