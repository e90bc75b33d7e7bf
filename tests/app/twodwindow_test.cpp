// The 2D code window: the fields give the element string, the URI and the
// symbol, with a message for each kind of fault; its exports are read back
// by zxing-cpp's reader; the symbol on screen has whole-pixel modules at the
// screen's scale; the domain and the symbol choice are remembered; and a 2D
// code read from a picture in the main window checks its GTIN and describes
// its AIs. With ZIN_TWOD_SCREENSHOTS set to a folder, the window is saved
// there in English and German at the screen's scale.
#include "tests/app/apptestenv.h"

#include "app/platform/maskedit.h"
#include "app/twodwindow.h"
#include "data/langids.h"
#include "imaging/printexport/printexport.h"
#include "imaging/scan/scan.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>

#include <cmath>
#include <memory>

class TwoDWindowTest : public QObject {
    Q_OBJECT
  private slots:
    void fieldsGiveElementStringUriAndSymbol();
    void faultsAreNamedAndDrawNothing_data();
    void faultsAreNamedAndDrawNothing();
    void exportsReadBackWithTheFieldsData();
    void modulesAreWholeScreenPixels();
    void domainAndSymbolAreRemembered();
    void twoDCodeReadInTheMainWindow();
    void screenshotsInEnglishAndGerman();
};

namespace {

void selectType(Tfm& fm, int type) {
    fm.cbType->setCurrentIndex(type);
    fm.cbTypeChange();
}

// The main window with the 2D window wired to it, a number checked and the
// 2D window opened from the menu.
struct TTwoDWindows : TWindows {
    explicit TTwoDWindows(const TAppTestEnv& env,
                          const QString& language = QStringLiteral("English"))
        : TWindows(env, language) {
        fm.setTwoDWindow(&fmTwoD);
        fm.SetLanguage(language);
        selectType(fm, btEAN13);
        fm.edNumber->setValue(QStringLiteral("9506000134352"));
        fm.btnCheckClick();
        fm.mnTwoD->trigger();
    }
    TfmTwoD fmTwoD;
};

void copyLanguage(const TAppTestEnv& env, const QString& name) {
    env.copyData(name + QStringLiteral(".lng"));
}

// The 2D symbol of an exported file as the program's reader reads it:
// "]d2 " and the element string for GS1 data, else "]d1 " or "]Q1 " and the
// text.
QString readBack(const QString& path) {
    const scan::TScanReport report = scan::scanFile(path);
    for (const scan::TScannedSymbol& symbol : report.Symbols)
        if (symbol.Matrix != scan::TMatrixFormat::None)
            return QString::fromLatin1(symbol.Matrix == scan::TMatrixFormat::QrCode
                                           ? "]Q1 "
                                           : (symbol.Gs1 ? "]d2 " : "]d1 ")) +
                   QString::fromStdString(symbol.Text);
    return {};
}

} // namespace

void TwoDWindowTest::fieldsGiveElementStringUriAndSymbol() {
    TAppTestEnv env;
    TTwoDWindows w(env);
    TfmTwoD& two = w.fmTwoD;
    QVERIFY(two.isVisible());
    QCOMPARE(two.edDomain->text(), QStringLiteral("https://id.gs1.org"));
    QCOMPARE(two.edElementString->text(), QStringLiteral("(01) 09506000134352"));
    two.edLot->setText(QStringLiteral("ABC123"));
    two.edExpiry->setText(QStringLiteral("261231"));
    two.edWeight->setText(QStringLiteral("1,25"));
    QCOMPARE(two.edElementString->text(),
             QStringLiteral("(01) 09506000134352 (10) ABC123 (17) 261231 (3103) 001250"));
    QCOMPARE(
        two.edUri->text(),
        QStringLiteral("https://id.gs1.org/01/09506000134352/10/ABC123?17=261231&3103=001250"));
    QVERIFY(two.edElementString->isReadOnly() && two.edUri->isReadOnly());
    QCOMPARE(two.labMessage->text(), lang(msg::kTwoDValid));
    QVERIFY(!two.imgSymbol->pixmap().isNull());
    QVERIFY(two.btnExport->isEnabled() && two.btnCopy->isEnabled());
    // A new check in the main window follows into the 2D window.
    w.fm.edNumber->setValue(QStringLiteral("5449000000996"));
    w.fm.btnCheckClick();
    QVERIFY(two.edElementString->text().startsWith(QLatin1String("(01) 05449000000996 (10)")));
    // Copy picture gives a PNG and an SVG.
    std::unique_ptr<QMimeData> copied(two.pictureMimeData());
    QVERIFY(copied);
    QVERIFY(copied->hasFormat(QStringLiteral("image/png")));
    QVERIFY(copied->data(QStringLiteral("image/svg+xml")).startsWith("<?xml"));
}

void TwoDWindowTest::faultsAreNamedAndDrawNothing_data() {
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message"); // a part of the message shown
    QTest::newRow("month 13") << "edExpiry"
                              << "261331"
                              << "(17)";
    QTest::newRow("weight with four decimals") << "edWeight"
                                               << "1.2345" << lang(msg::kTwoDBadWeight);
    QTest::newRow("weight of a tonne") << "edWeight"
                                       << "1000" << lang(msg::kTwoDBadWeight);
    QTest::newRow("domain without scheme") << "edDomain"
                                           << "id.gs1.org" << lang(msg::kTwoDBadDomain);
    QTest::newRow("unknown AI") << "edMore"
                                << "(24)X"
                                << "(24)";
    QTest::newRow("lot with a character outside its set") << "edLot"
                                                          << "AB\u00e9"
                                                          << "(10)";
}

void TwoDWindowTest::faultsAreNamedAndDrawNothing() {
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, message);
    TAppTestEnv env;
    TTwoDWindows w(env);
    auto* edit = w.fmTwoD.findChild<QLineEdit*>(field);
    QVERIFY(edit);
    edit->setText(value);
    QVERIFY2(w.fmTwoD.labMessage->text().contains(message),
             qPrintable(w.fmTwoD.labMessage->text()));
    QVERIFY(w.fmTwoD.imgSymbol->pixmap().isNull());
    QVERIFY(!w.fmTwoD.btnExport->isEnabled() && !w.fmTwoD.btnCopy->isEnabled());
}

void TwoDWindowTest::exportsReadBackWithTheFieldsData() {
    TAppTestEnv env;
    TTwoDWindows w(env);
    TfmTwoD& two = w.fmTwoD;
    two.edLot->setText(QStringLiteral("LOT7"));
    two.edSerial->setText(QStringLiteral("S1"));
    struct TCase {
        int Symbol;
        const char* Expected;
    };
    const TCase cases[] = {
        {0, "]d2 010950600013435210LOT7\x1D"
            "21S1"},
        {1, "]Q1 https://id.gs1.org/01/09506000134352/10/LOT7/21/S1"},
        {2, "]d1 https://id.gs1.org/01/09506000134352/10/LOT7/21/S1"},
    };
    for (const TCase& c : cases) {
        two.cbSymbol->setCurrentIndex(c.Symbol);
        const QString path = env.dir.filePath(QStringLiteral("symbol%1.pdf").arg(c.Symbol));
        QVERIFY(two.exportTo(path, TExportFormat::Pdf));
        QCOMPARE(readBack(path), QString::fromLatin1(c.Expected));
    }
    // Together with the EAN: one page, wider than the 2D code's alone.
    two.chkTogether->setChecked(true);
    const printlayout::TPrintLayout both = two.exportLayout(TExportFormat::Pdf);
    two.chkTogether->setChecked(false);
    const printlayout::TPrintLayout alone = two.exportLayout(TExportFormat::Pdf);
    QVERIFY(both.Valid && alone.Valid);
    QVERIFY(both.PageWidth > alone.PageWidth + 30);
    QCOMPARE(both.Bars.size(), alone.Bars.size() + 30); // EAN-13: 30 bars
}

void TwoDWindowTest::modulesAreWholeScreenPixels() {
    TAppTestEnv env;
    TTwoDWindows w(env);
    const QPixmap shown = w.fmTwoD.imgSymbol->pixmap();
    QVERIFY(!shown.isNull());
    const qreal ratio = shown.devicePixelRatio();
    QCOMPARE(ratio, std::round(w.fmTwoD.devicePixelRatioF()));
    const QImage image = shown.toImage();
    // GS1 DataMatrix of (01) alone: 16 x 16 modules and one of quiet zone.
    QCOMPARE(image.width() % 18, 0);
    const int unit = image.width() / 18;
    QVERIFY(unit >= static_cast<int>(ratio));
    QCOMPARE(unit % static_cast<int>(ratio), 0);
    // Every module is one colour all over: black or white, never grey.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            QVERIFY(pixel == image.pixel(x - x % unit, y - y % unit));
            QVERIFY(qGray(pixel) == 0 || qGray(pixel) == 255);
        }
}

void TwoDWindowTest::domainAndSymbolAreRemembered() {
    TAppTestEnv env;
    {
        TTwoDWindows w(env);
        w.fmTwoD.cbSymbol->setCurrentIndex(1);
        w.fmTwoD.edDomain->setText(QStringLiteral("https://example.com/p"));
        emit w.fmTwoD.edDomain->editingFinished();
    }
    TTwoDWindows again(env);
    QCOMPARE(again.fmTwoD.cbSymbol->currentIndex(), 1);
    QCOMPARE(again.fmTwoD.edDomain->text(), QStringLiteral("https://example.com/p"));
    QVERIFY(again.fmTwoD.edUri->text().startsWith(QLatin1String("https://example.com/p/01/")));
    auto store = env.settings();
    QCOMPARE(store->value(QStringLiteral("TwoDSymbol")).toString(), QStringLiteral("qr"));
}

void TwoDWindowTest::twoDCodeReadInTheMainWindow() {
    TAppTestEnv env;
    TTwoDWindows w(env);
    // A Data Matrix drawn by zint, read from its file as Open picture does.
    const QString path = env.dir.filePath(QStringLiteral("dm.png"));
    QCOMPARE(QProcess::execute(QStringLiteral("zint"),
                               {QStringLiteral("-b"), QStringLiteral("DATAMATRIX"),
                                QStringLiteral("--gs1"), QStringLiteral("--quietzones"),
                                QStringLiteral("--scale=4"), QStringLiteral("-d"),
                                QStringLiteral("[01]05449000000996[17]261231[10]ABC123"),
                                QStringLiteral("-o"), path}),
             0);
    const scan::TScanReport report = scan::scanFile(path);
    QCOMPARE(report.Symbols.size(), size_t(1));
    w.fm.pictureSymbolRead(report.Symbols.front(), QStringLiteral("dm.png"));
    QCOMPARE(w.fm.edNumber->value(), QStringLiteral("5449000000996"));
    const QStringList lines = MemoLines(w.fm);
    QVERIFY2(lines.contains(QStringLiteral("(01)05449000000996(17)261231(10)ABC123")),
             qPrintable(lines.join('\n')));
    QVERIFY(lines.filter(QStringLiteral("ABC123")).size() >= 2); // the data and the lot's line
    // The expiry date's own line (as GS1's description writes the date).
    QVERIFY2(lines.filter(QRegularExpression(QStringLiteral("^[^(].*(2026|261231)"))).size() >= 1,
             qPrintable(lines.join(QLatin1Char('\n'))));
    // A QR Code of plain text shows its text.
    scan::TScannedSymbol text;
    text.Matrix = scan::TMatrixFormat::QrCode;
    text.Text = "Hello till";
    w.fm.pictureSymbolRead(text, QStringLiteral("qr.png"));
    QVERIFY(MemoLines(w.fm).contains(QStringLiteral("Hello till")));
    QVERIFY(MemoLines(w.fm).contains(lang(msg::kTwoDNotGs1)));
}

void TwoDWindowTest::screenshotsInEnglishAndGerman() {
    TAppTestEnv env;
    copyLanguage(env, QStringLiteral("Deutsch"));
    const QString folder = qEnvironmentVariable("ZIN_TWOD_SCREENSHOTS");
    for (const QString language : {QStringLiteral("English"), QStringLiteral("Deutsch")}) {
        TTwoDWindows w(env, language);
        w.fmTwoD.edLot->setText(QStringLiteral("ABC123"));
        w.fmTwoD.edExpiry->setText(QStringLiteral("261231"));
        QCOMPARE(w.fmTwoD.labMessage->text(), lang(msg::kTwoDValid));
        const QPixmap shot = w.fmTwoD.grab();
        QCOMPARE(shot.size(), w.fmTwoD.size() * w.fmTwoD.devicePixelRatioF());
        if (!folder.isEmpty())
            QVERIFY(shot.save(QStringLiteral("%1/twod-%2-%3x.png")
                                  .arg(folder, language)
                                  .arg(w.fmTwoD.devicePixelRatioF())));
    }
}

QTEST_MAIN(TwoDWindowTest)
#include "twodwindow_test.moc"
