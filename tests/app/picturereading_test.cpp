// Reading barcodes from pictures in the real main window: through the menu
// and its file dialog, dropped on the window, pasted; several symbols, none,
// and a file that is no picture. The pictures are made by zint.
#include "tests/app/apptestenv.h"
#include "tests/imaging/scan/hostilefiles.h"

#include "app/picturereading.h"
#include "app/platform/maskedit.h"
#include "data/checkrun.h"
#include "data/langids.h"
#include "data/language.h"
#include "tests/waits.h"

#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputDialog>
#include <QListView>
#include <QMimeData>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

namespace {

// zint's picture of data (zint's symbology name, e.g. EANX or UPCA).
QString MakeSymbol(const QString& path, const QString& symbology, const QString& data) {
    QProcess::execute(QStringLiteral("zint"),
                      {QStringLiteral("-b"), symbology, QStringLiteral("--scale=2"),
                       QStringLiteral("-d"), data, QStringLiteral("-o"), path});
    return path;
}

// Drags data onto the widget and drops it there; the window must take it.
void DropData(QWidget* on, QMimeData* data) {
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(on, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(on, &drop);
    QVERIFY(drop.isAccepted());
}

void Drop(Tfm& fm, const QString& path, QWidget* target = nullptr) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    DropData(target ? target : &fm, &data);
}

// The description a typed number gets under type, and where it was read.
QStringList Expected(const Tfm& fm, int type, const std::string& number, const QString& source) {
    const TCheckOutcome outcome = runCheck(type, number, fm.PrefixTable, nullptr, nullptr,
                                           {&fm.PrefixTable8, &fm.IsbnRanges});
    QStringList lines;
    for (const std::string& line : outcome.Lines)
        lines << langText(line);
    lines << source;
    return lines;
}

void SelectType(Tfm& fm, int type) {
    fm.cbType->setCurrentIndex(type);
    emit fm.cbType->activated(type);
}

} // namespace

class PictureReadingTest : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void openedThroughTheMenu();
    void droppedOnTheWindowOrAField();
    void postScriptDroppedIsNamedAsSuch();
    void typeKeptWhenItFitsAndSwitchedWhenNot();
    void addOnReadWithItsSymbol();
    void severalSymbolsOfferAChoice();
    void severalSymbolsOnAPdfPage();
    void twoDSymbolNamedInTheChoice();
    void uncertainSymbolMarkedInTheChoice();
    void noSymbolOrNoPictureChangesNothing();
    void pastedPicture();
    void droppedPictureWithoutAFile();
    void longReadingShowsProgressAndCancels();
    void identicalLabelsAreAllOffered();
    void loopingPdfCancelledThenTheWindowReadsOn();
};

// A folder for the test's pictures inside the test's program folder.
QString PictureDir(const TAppTestEnv& env) {
    const QString dir = env.dir.filePath(QStringLiteral("pictures"));
    QDir().mkpath(dir);
    return dir;
}

void PictureReadingTest::init() {
    if (QStandardPaths::findExecutable(QStringLiteral("zint")).isEmpty())
        QSKIP("zint is missing");
}

void PictureReadingTest::openedThroughTheMenu() {
    TAppTestEnv env;
    const QString dir = PictureDir(env);
    const QString picture = MakeSymbol(dir + QStringLiteral("/label.png"), QStringLiteral("EANX"),
                                       QStringLiteral("5449000000996"));
    TWindows w(env, QStringLiteral("English"));
    TModalWatcher watcher([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        QVERIFY(dialog);
        ChooseInFileDialog(dialog, picture);
    });
    const int checks = w.fm.CheckCount;
    w.fm.mnOpenPicture->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!w.fm.PictureReading->busy() && w.fm.CheckCount == checks + 1,
                             kWaitMs);
    QCOMPARE(watcher.seen, 1);
    QCOMPARE(w.fm.edNumber->value(), QStringLiteral("5449000000996"));
    QCOMPARE(MemoLines(w.fm), Expected(w.fm, btAutodetect, "5449000000996",
                                       QStringLiteral("Read from the picture: label.png")));
    QCOMPARE(w.fm.mnOpenPicture->text(), lang(msg::kOpenPictureItem));
}

void PictureReadingTest::droppedOnTheWindowOrAField() {
    TAppTestEnv env;
    const QString dir = PictureDir(env);
    const QString picture = MakeSymbol(dir + QStringLiteral("/upce.png"), QStringLiteral("UPCE"),
                                       QStringLiteral("0123456"));
    TWindows w(env, QStringLiteral("English"));
    w.fm.show();
    // The number the settings hold is checked at the first activation.
    QVERIFY(QTest::qWaitForWindowExposed(&w.fm, kWaitMs));
    Drop(w.fm, picture);
    const QStringList expected =
        Expected(w.fm, btAutodetect, "01234565", QStringLiteral("Read from the picture: upce.png"));
    QTRY_COMPARE_WITH_TIMEOUT(MemoLines(w.fm), expected, kWaitMs);
    QVERIFY(!w.fm.Image.empty());
    if (const QByteArray shots = qgetenv("ZIN_SCREENSHOT_DIR"); !shots.isEmpty())
        w.fm.grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/picture-dropped.png"));

    // On the number field the file is read too, not its name typed in.
    w.fm.memo->clear();
    Drop(w.fm, picture, w.fm.edNumber);
    QTRY_COMPARE_WITH_TIMEOUT(MemoLines(w.fm), expected, kWaitMs);
    QCOMPARE(w.fm.edNumber->value(), QStringLiteral("01234565"));
}

// An EPS file (zint's) dropped on the window is read, and the description
// names it a PostScript file.
void PictureReadingTest::postScriptDroppedIsNamedAsSuch() {
    TAppTestEnv env;
    const QString dir = PictureDir(env);
    const QString eps = MakeSymbol(dir + QStringLiteral("/label.eps"), QStringLiteral("EANX"),
                                   QStringLiteral("5449000000996"));
    TWindows w(env, QStringLiteral("English"));
    w.fm.show();
    QVERIFY(QTest::qWaitForWindowExposed(&w.fm, kWaitMs));
    Drop(w.fm, eps);
    QTRY_COMPARE_WITH_TIMEOUT(MemoLines(w.fm),
                              Expected(w.fm, btAutodetect, "5449000000996",
                                       QStringLiteral("Read from the PostScript file: label.eps")),
                              kWaitMs);
    if (const QByteArray shots = qgetenv("ZIN_SCREENSHOT_DIR"); !shots.isEmpty())
        w.fm.grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/eps-dropped.png"));
}

void PictureReadingTest::typeKeptWhenItFitsAndSwitchedWhenNot() {
    TAppTestEnv env;
    const QString dir = PictureDir(env);
    const QString upce = MakeSymbol(dir + QStringLiteral("/upce.png"), QStringLiteral("UPCE"),
                                    QStringLiteral("0123456"));
    const QString upca = MakeSymbol(dir + QStringLiteral("/upca.png"), QStringLiteral("UPCA"),
                                    QStringLiteral("03600029145"));
    TWindows w(env, QStringLiteral("English"));
    // UPC-E selected: its mask holds the leading 0, the number fills the rest.
    SelectType(w.fm, btUPCE);
    Drop(w.fm, upce);
    QTRY_VERIFY_WITH_TIMEOUT(!w.fm.PictureReading->busy() && MemoLines(w.fm).size() > 1, kWaitMs);
    QCOMPARE(w.fm.SelectedType, int(btUPCE));
    QCOMPARE(w.fm.edNumber->value(), QStringLiteral("01234565"));
    QCOMPARE(MemoLines(w.fm),
             Expected(w.fm, btUPCE, "01234565", QStringLiteral("Read from the picture: upce.png")));
    // A UPC-A symbol does not fit UPC-E: the type switches to autodetect.
    Drop(w.fm, upca);
    QTRY_COMPARE_WITH_TIMEOUT(w.fm.SelectedType, int(btAutodetect), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(MemoLines(w.fm),
                              Expected(w.fm, btAutodetect, "036000291452",
                                       QStringLiteral("Read from the picture: upca.png")),
                              kWaitMs);
    QCOMPARE(w.fm.cbType->currentIndex(), int(btAutodetect));
}

void PictureReadingTest::addOnReadWithItsSymbol() {
    TAppTestEnv env;
    const QString book = MakeSymbol(PictureDir(env) + QStringLiteral("/book.png"),
                                    QStringLiteral("EANX"), QStringLiteral("978030640615+51299"));
    TWindows w(env, QStringLiteral("English"));
    // EAN-13 takes no add-on: the type switches to autodetect, which does.
    SelectType(w.fm, btEAN13);
    Drop(w.fm, book);
    QTRY_VERIFY_WITH_TIMEOUT(!w.fm.PictureReading->busy() && MemoLines(w.fm).size() > 1, kWaitMs);
    QCOMPARE(w.fm.SelectedType, int(btAutodetect));
    QCOMPARE(w.fm.edNumber->value(), QStringLiteral("9780306406157+51299"));
    const QStringList lines = MemoLines(w.fm);
    QCOMPARE(lines, Expected(w.fm, btAutodetect, "9780306406157+51299",
                             QStringLiteral("Read from the picture: book.png")));
    QVERIFY(lines.contains(langText(formatPattern(LangStrings[msg::kAddOnEan5Line], "51299"))));
    if (const QByteArray shots = qgetenv("ZIN_SCREENSHOT_DIR"); !shots.isEmpty()) {
        w.fm.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.fm, kWaitMs));
        w.fm.grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/picture-addon.png"));
    }
}

void PictureReadingTest::severalSymbolsOfferAChoice() {
    TAppTestEnv env;
    const QString dir = PictureDir(env);
    const QString left = MakeSymbol(dir + QStringLiteral("/l.png"), QStringLiteral("EANX"),
                                    QStringLiteral("5449000000996"));
    const QString right = MakeSymbol(dir + QStringLiteral("/r.png"), QStringLiteral("UPCA"),
                                     QStringLiteral("03600029145"));
    QImage a(left), b(right);
    QImage both(a.width() + b.width() + 40, std::max(a.height(), b.height()), QImage::Format_RGB32);
    both.fill(Qt::white);
    {
        QPainter painter(&both);
        painter.drawImage(0, 0, a);
        painter.drawImage(a.width() + 40, 0, b);
    }
    const QString picture = dir + QStringLiteral("/both.png");
    QVERIFY(both.save(picture));

    TWindows w(env, QStringLiteral("English"));
    QStringList offered;
    TModalWatcher watcher([&](QWidget* modal) {
        auto* dialog = qobject_cast<QInputDialog*>(modal);
        QVERIFY(dialog);
        QCOMPARE(dialog->labelText(), lang(msg::kScanPickSymbol));
        offered = dialog->comboBoxItems();
        dialog->setTextValue(offered.value(1));
        dialog->accept();
    });
    Drop(w.fm, picture);
    QTRY_VERIFY_WITH_TIMEOUT(MemoLines(w.fm).size() > 1, kWaitMs);
    // Each with its symbology and its place in words, not in pixels.
    QCOMPARE(offered, (QStringList{QStringLiteral("1. EAN-13 5449000000996, left"),
                                   QStringLiteral("2. UPC-A 036000291452, right")}));
    QCOMPARE(w.fm.edNumber->value(), QStringLiteral("036000291452"));
    const QStringList described = Expected(w.fm, btAutodetect, "036000291452",
                                           QStringLiteral("Read from the picture: both.png"));
    QCOMPARE(MemoLines(w.fm), described);
    // The Enter that closed the list is released in the number field, whose
    // value is complete: that check keeps where the number was read, as
    // does a language change.
    const int checks = w.fm.CheckCount;
    QTest::keyRelease(w.fm.edNumber, Qt::Key_Return);
    QCOMPARE(w.fm.CheckCount, checks + 1);
    QCOMPARE(MemoLines(w.fm), described);
    QVERIFY(w.fm.SetLanguage(QStringLiteral("English")));
    QCOMPARE(MemoLines(w.fm), described);
    // Another value no longer came from the picture.
    w.fm.edNumber->setValue(QStringLiteral("5449000000996"));
    w.fm.btnCheckClick();
    QVERIFY(!MemoLines(w.fm).join(QLatin1Char('\n')).contains(QStringLiteral("both.png")));
}

// A symbol whose upper rows show another valid number, beside a sound one:
// the list names the other number after the uncertain symbol only.
void PictureReadingTest::uncertainSymbolMarkedInTheChoice() {
    TAppTestEnv env;
    const QString dir = PictureDir(env);
    const QImage right(MakeSymbol(dir + QStringLiteral("/right.png"), QStringLiteral("EANX"),
                                  QStringLiteral("4006381333931")));
    const QImage wrong(MakeSymbol(dir + QStringLiteral("/wrong.png"), QStringLiteral("EANX"),
                                  QStringLiteral("4117492444048")));
    QImage sheet(2 * right.width() + 40, right.height(), QImage::Format_RGB32);
    sheet.fill(Qt::white);
    {
        QPainter painter(&sheet);
        painter.drawImage(0, 0, right);
        painter.drawImage(QPoint(0, 0), wrong, QRect(0, 0, wrong.width(), wrong.height() * 2 / 5));
        painter.drawImage(right.width() + 40, 0, right);
    }
    const QString picture = dir + QStringLiteral("/uncertain.png");
    QVERIFY(sheet.save(picture));
    TWindows w(env, QStringLiteral("English"));
    QStringList offered;
    bool shownWhole = false;
    TModalWatcher watcher([&](QWidget* modal) {
        auto* dialog = qobject_cast<QInputDialog*>(modal);
        QVERIFY(dialog);
        offered = dialog->comboBoxItems();
        // The list is wide enough for its longest item.
        const auto* list = dialog->findChild<QListView*>();
        QVERIFY(list);
        shownWhole = list->viewport()->width() >= list->sizeHintForColumn(0);
        dialog->setTextValue(offered.value(0));
        dialog->accept();
    });
    Drop(w.fm, picture);
    QTRY_COMPARE_WITH_TIMEOUT(offered.size(), 2, kWaitMs);
    // Either number may win the vote at the damaged place; the other is named.
    const QRegularExpression uncertain(
        QStringLiteral("^1\\. EAN-13 (4006381333931|4117492444048), left, uncertain, also read as "
                       "(4006381333931|4117492444048)$"));
    const QRegularExpressionMatch match = uncertain.match(offered.value(0));
    QVERIFY2(match.hasMatch(), qPrintable(offered.value(0)));
    QVERIFY(match.captured(1) != match.captured(2));
    QCOMPARE(offered.value(1), QStringLiteral("2. EAN-13 4006381333931, right"));
    QVERIFY(shownWhole);
    QTRY_COMPARE_WITH_TIMEOUT(w.fm.edNumber->value(), match.captured(1), kWaitMs);
}

// Several symbols on a PDF page: the list and the description call it a
// PDF file and name the page; symbols one above the other are told apart
// by top and bottom.
void PictureReadingTest::severalSymbolsOnAPdfPage() {
    TAppTestEnv env;
    const QString dir = PictureDir(env);
    const QImage upper(MakeSymbol(dir + QStringLiteral("/u.png"), QStringLiteral("EANX"),
                                  QStringLiteral("5449000000996")));
    const QImage lower(MakeSymbol(dir + QStringLiteral("/d.png"), QStringLiteral("EANX"),
                                  QStringLiteral("4006381333931")));
    const QString pdf = dir + QStringLiteral("/labels.pdf");
    {
        QPdfWriter writer(pdf);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setResolution(300);
        QPainter painter(&writer);
        writer.newPage(); // the symbols are on page 2
        painter.drawImage(QRect(300, 300, upper.width() * 2, upper.height() * 2), upper);
        painter.drawImage(QRect(300, 1800, lower.width() * 2, lower.height() * 2), lower);
    }
    TWindows w(env, QStringLiteral("English"));
    QStringList offered;
    QString label;
    TModalWatcher watcher([&](QWidget* modal) {
        auto* dialog = qobject_cast<QInputDialog*>(modal);
        QVERIFY2(dialog, modal->metaObject()->className());
        label = dialog->labelText();
        offered = dialog->comboBoxItems();
        dialog->setTextValue(offered.value(1));
        dialog->accept();
    });
    Drop(w.fm, pdf);
    QTRY_VERIFY_WITH_TIMEOUT(MemoLines(w.fm).size() > 1, kWaitMs);
    QCOMPARE(label, QStringLiteral("The PDF file holds several barcodes. Pick one:"));
    QCOMPARE(offered, (QStringList{QStringLiteral("1. EAN-13 5449000000996, top, page 2"),
                                   QStringLiteral("2. EAN-13 4006381333931, bottom, page 2")}));
    QCOMPARE(MemoLines(w.fm),
             Expected(w.fm, btAutodetect, "4006381333931",
                      QStringLiteral("Read from the PDF file: labels.pdf, page 2")));
}

// A 2D code beside an EAN on a PDF page: its item names the symbology and
// the data, GS1 data as its element string.
void PictureReadingTest::twoDSymbolNamedInTheChoice() {
    TAppTestEnv env;
    const QString dir = PictureDir(env);
    const QImage ean(MakeSymbol(dir + QStringLiteral("/e.png"), QStringLiteral("EANX"),
                                QStringLiteral("5449000000996")));
    const QImage qr(MakeSymbol(dir + QStringLiteral("/q.png"), QStringLiteral("QRCODE"),
                               QStringLiteral("https://id.gs1.org/01/09506000134352")));
    QProcess::execute(QStringLiteral("zint"),
                      {QStringLiteral("-b"), QStringLiteral("DATAMATRIX"), QStringLiteral("--gs1"),
                       QStringLiteral("--scale=4"), QStringLiteral("-d"),
                       QStringLiteral("[01]09506000134352[10]ABC123"), QStringLiteral("-o"),
                       dir + QStringLiteral("/m.png")});
    const QImage matrix(dir + QStringLiteral("/m.png"));
    QVERIFY(!ean.isNull() && !qr.isNull() && !matrix.isNull());
    const QString pdf = dir + QStringLiteral("/label.pdf");
    {
        QPdfWriter writer(pdf);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setResolution(300);
        QPainter painter(&writer);
        painter.drawImage(QRect(200, 300, ean.width() * 2, ean.height() * 2), ean);
        painter.drawImage(QRect(1500, 300, qr.width() * 2, qr.height() * 2), qr);
        painter.drawImage(QRect(200, 2000, matrix.width() * 2, matrix.height() * 2), matrix);
    }
    TWindows w(env, QStringLiteral("English"));
    QStringList offered;
    TModalWatcher watcher([&](QWidget* modal) {
        if (qobject_cast<QProgressDialog*>(modal))
            return;
        auto* dialog = qobject_cast<QInputDialog*>(modal);
        QVERIFY2(dialog, modal->metaObject()->className());
        offered = dialog->comboBoxItems();
        dialog->setTextValue(offered.value(0));
        dialog->accept();
    });
    Drop(w.fm, pdf);
    QTRY_VERIFY_WITH_TIMEOUT(offered.size() == 3, 120000);
    offered.sort();
    for (QString& item : offered)
        item = item.mid(3); // the running number depends on the reading order
    QVERIFY2(offered.contains(QStringLiteral("EAN-13 5449000000996, top left, page 1")),
             qPrintable(offered.join(QLatin1Char('|'))));
    QVERIFY2(offered.contains(QStringLiteral("QR Code https://id.gs1.org/01/09506000134352, top "
                                             "right, page 1")),
             qPrintable(offered.join(QLatin1Char('|'))));
    QVERIFY2(offered.contains(
                 QStringLiteral("Data Matrix (01)09506000134352(10)ABC123, bottom left, page 1")),
             qPrintable(offered.join(QLatin1Char('|'))));
}

void PictureReadingTest::noSymbolOrNoPictureChangesNothing() {
    TAppTestEnv env;
    const QString dir = PictureDir(env);
    QImage blank(300, 200, QImage::Format_RGB32);
    blank.fill(Qt::white);
    const QString empty = dir + QStringLiteral("/blank.png");
    QVERIFY(blank.save(empty));
    const QString text = dir + QStringLiteral("/notes.png");
    QFile file(text);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("just some text\n");
    file.close();

    TWindows w(env, QStringLiteral("English"));
    w.fm.edNumber->setValue(QStringLiteral("12345670"));
    w.fm.btnCheckClick();
    const QStringList before = MemoLines(w.fm);
    const int checks = w.fm.CheckCount;
    TModalWatcher watcher;
    Drop(w.fm, empty);
    QTRY_COMPARE_WITH_TIMEOUT(watcher.texts.size(), 1, kWaitMs);
    QCOMPARE(watcher.texts[0], QStringLiteral("No barcode was found in blank.png."));
    Drop(w.fm, text);
    QTRY_COMPARE_WITH_TIMEOUT(watcher.texts.size(), 2, kWaitMs);
    QCOMPARE(watcher.texts[1],
             QStringLiteral("The file notes.png cannot be read: ") + lang(msg::kScanNotAPicture));
    QCOMPARE(watcher.icons[1], QMessageBox::Warning);
    // A pasted picture is named as such, not as a file or the menu item.
    w.fm.PictureReading->readImage(blank);
    QTRY_COMPARE_WITH_TIMEOUT(watcher.texts.size(), 3, kWaitMs);
    QCOMPARE(watcher.texts[2], QStringLiteral("No barcode was found in the pasted picture."));
    QCOMPARE(MemoLines(w.fm), before);
    QCOMPARE(w.fm.CheckCount, checks);
    QCOMPARE(w.fm.edNumber->value(), QStringLiteral("12345670"));
}

void PictureReadingTest::pastedPicture() {
    TAppTestEnv env;
    const QString dir = PictureDir(env);
    const QString picture = MakeSymbol(dir + QStringLiteral("/ean8.png"), QStringLiteral("EANX"),
                                       QStringLiteral("1234567"));
    TWindows w(env, QStringLiteral("English"));
    w.fm.show();
    // The paste key is the window's shortcut: it needs the window active,
    // which a display without a window manager gives only when asked.
    w.fm.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&w.fm, kWaitMs));
    QGuiApplication::clipboard()->setImage(QImage(picture));
    w.fm.memo->clear(); // of the check at the first activation
    // In the number field Ctrl+V pastes text, as in any field.
    w.fm.edNumber->setFocus();
    QTest::keyClick(w.fm.edNumber, Qt::Key_V, Qt::ControlModifier);
    // A reading would have started from within the key's handling.
    QCoreApplication::processEvents();
    // (The key's release checks the complete number the settings hold.)
    QVERIFY(!w.fm.PictureReading->busy());
    QVERIFY(!MemoLines(w.fm).contains(QStringLiteral("Read from the picture")));
    QCOMPARE(w.fm.edNumber->value(), QStringLiteral("5449000000996"));
    // Elsewhere in the window it reads the picture.
    w.fm.cbType->setFocus();
    QTest::keyClick(w.fm.cbType, Qt::Key_V, Qt::ControlModifier);
    QTRY_COMPARE_WITH_TIMEOUT(
        MemoLines(w.fm),
        Expected(w.fm, btAutodetect, "12345670", QStringLiteral("Read from the picture")), kWaitMs);
}

// A picture dragged from a program that offers the picture itself, no file.
void PictureReadingTest::droppedPictureWithoutAFile() {
    TAppTestEnv env;
    const QString picture = MakeSymbol(PictureDir(env) + QStringLiteral("/ean8.png"),
                                       QStringLiteral("EANX"), QStringLiteral("1234567"));
    TWindows w(env, QStringLiteral("English"));
    QMimeData data;
    data.setImageData(QImage(picture));
    DropData(&w.fm, &data);
    QTRY_COMPARE_WITH_TIMEOUT(w.fm.edNumber->value(), QStringLiteral("12345670"), kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(
        MemoLines(w.fm),
        Expected(w.fm, btAutodetect, "12345670", QStringLiteral("Read from the picture")), kWaitMs);

    // Text dragged onto the window is no picture: the drop is not taken.
    QMimeData text;
    text.setText(QStringLiteral("5449000000996"));
    QDragEnterEvent textEnter(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    textEnter.ignore();
    QApplication::sendEvent(&w.fm, &textEnter);
    QVERIFY(!textEnter.isAccepted());
}

void PictureReadingTest::longReadingShowsProgressAndCancels() {
    TAppTestEnv env;
    // Forty blank A4 pages: read at 300 dpi with every extra pass, many
    // seconds of work.
    const QString pdf = PictureDir(env) + QStringLiteral("/blank.pdf");
    {
        QPdfWriter writer(pdf);
        writer.setPageSize(QPageSize(QPageSize::A4));
        QPainter painter(&writer);
        for (int page = 1; page < 40; ++page)
            writer.newPage();
    }
    TWindows w(env, QStringLiteral("English"));
    w.fm.edNumber->setValue(QStringLiteral("12345670"));
    w.fm.btnCheckClick();
    const QStringList before = MemoLines(w.fm);
    // The Cancel button, and Escape, end the reading at its next pass:
    // neither a message nor a change follows.
    for (const bool escape : {false, true}) {
        QPointer<QProgressDialog> progress;
        TModalWatcher watcher(
            [&](QWidget* modal) {
                progress = qobject_cast<QProgressDialog*>(modal);
                if (!progress)
                    QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
            },
            TModalWatcher::TProgress::Answered);
        Drop(w.fm, pdf);
        QVERIFY(w.fm.PictureReading->busy());
        // On a loaded machine the dialog may show before the worker has
        // opened the PDF and counted its pages: wait for the count.
        QTRY_VERIFY_WITH_TIMEOUT(progress, kWaitMs);
        QCOMPARE(progress->labelText(), QStringLiteral("blank.pdf"));
        QTRY_VERIFY_WITH_TIMEOUT(progress && progress->maximum() > 1, kWaitMs);
        if (escape)
            QTest::keyClick(progress, Qt::Key_Escape);
        else if (auto* button = progress->findChild<QPushButton*>())
            button->click();
        // The reading stops at its next pass; its end is reported at once,
        // so any message would have been seen by the time it is not busy.
        QTRY_VERIFY_WITH_TIMEOUT(!w.fm.PictureReading->busy(), kWaitMs);
        QCOMPARE(watcher.seen, 1);
        QCOMPARE(watcher.texts, QStringList());
        QCOMPARE(MemoLines(w.fm), before);
        QCOMPARE(w.fm.edNumber->value(), QStringLiteral("12345670"));
    }
}

void PictureReadingTest::identicalLabelsAreAllOffered() {
    // A row of three identical labels and a second row of one more.
    TAppTestEnv env;
    const QString dir = PictureDir(env);
    const QImage label(MakeSymbol(dir + QStringLiteral("/one.png"), QStringLiteral("EANX"),
                                  QStringLiteral("5449000000996")));
    QImage sheet(3 * (label.width() + 40), 2 * (label.height() + 40), QImage::Format_RGB32);
    sheet.fill(Qt::white);
    {
        QPainter painter(&sheet);
        for (int column = 0; column < 3; ++column)
            painter.drawImage(column * (label.width() + 40), 0, label);
        painter.drawImage(0, label.height() + 40, label);
    }
    const QString picture = dir + QStringLiteral("/sheet.png");
    QVERIFY(sheet.save(picture));
    TWindows w(env, QStringLiteral("English"));
    QStringList offered;
    TModalWatcher watcher([&](QWidget* modal) {
        auto* dialog = qobject_cast<QInputDialog*>(modal);
        QVERIFY(dialog);
        offered = dialog->comboBoxItems();
        dialog->setTextValue(offered.value(3));
        dialog->accept();
    });
    Drop(w.fm, picture);
    QTRY_VERIFY_WITH_TIMEOUT(!w.fm.PictureReading->busy() && MemoLines(w.fm).size() > 1, kWaitMs);
    QCOMPARE(offered.size(), 4);
    // "1. EAN-13 5449000000996, top left": every label, each at its place.
    for (const QString& item : offered)
        QVERIFY2(QRegularExpression(QStringLiteral(R"(^\d\. EAN-13 5449000000996, \S)"))
                     .match(item)
                     .hasMatch(),
                 qPrintable(item));
    QCOMPARE(offered.removeDuplicates(), 0); // four places
    QCOMPARE(w.fm.edNumber->value(), QStringLiteral("5449000000996"));
}

namespace {

// Readers started by this process that still run.
int ReadersRunning() {
    int count = 0;
    const QString parent = QString::number(QCoreApplication::applicationPid());
    for (const QFileInfo& process : QDir(QStringLiteral("/proc")).entryInfoList(QDir::Dirs)) {
        QFile status(process.filePath() + QStringLiteral("/status"));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromLatin1(status.readAll());
        if (text.startsWith(QStringLiteral("Name:\tzintarra-reader")) &&
            text.contains(QStringLiteral("\nPPid:\t") + parent + QLatin1Char('\n')))
            ++count;
    }
    return count;
}

} // namespace

void PictureReadingTest::loopingPdfCancelledThenTheWindowReadsOn() {
    TAppTestEnv env;
    const QString dir = PictureDir(env);
    const QString loop = QString::fromStdString(
        hostile::selfContainingPageTree((dir + QStringLiteral("/loop.pdf")).toStdString())
            .string());
    const QString fifo = QString::fromStdString(
        hostile::fifo((dir + QStringLiteral("/fifo")).toStdString()).string());
    const QString good = MakeSymbol(dir + QStringLiteral("/good.png"), QStringLiteral("EANX"),
                                    QStringLiteral("5449000000996"));
    auto w = std::make_unique<TWindows>(env, QStringLiteral("English"));
    {
        // The page tree loops for ever inside the PDF library: Cancel ends
        // its reader, without a message.
        QPointer<QProgressDialog> progress;
        TModalWatcher watcher(
            [&](QWidget* modal) {
                progress = qobject_cast<QProgressDialog*>(modal);
                if (!progress)
                    QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
            },
            TModalWatcher::TProgress::Answered);
        Drop(w->fm, loop);
        QTRY_VERIFY_WITH_TIMEOUT(progress, kWaitMs);
        QCOMPARE(ReadersRunning(), 1);
        auto* cancel = progress->findChild<QPushButton*>();
        QVERIFY(cancel);
        cancel->click();
        QTRY_VERIFY_WITH_TIMEOUT(!w->fm.PictureReading->busy(), kWaitMs);
        QCOMPARE(watcher.texts, QStringList());
        QCOMPARE(ReadersRunning(), 0);
    }
    {
        // A FIFO is named for what it is; the window goes on.
        TModalWatcher watcher;
        Drop(w->fm, fifo);
        QTRY_VERIFY_WITH_TIMEOUT(!w->fm.PictureReading->busy() && watcher.seen == 1, kWaitMs);
        QCOMPARE(watcher.texts, QStringList{QStringLiteral("The file fifo cannot be read: ") +
                                            lang(msg::kScanNotAFile)});
    }
    // A good picture is read afterwards.
    Drop(w->fm, good);
    QTRY_COMPARE_WITH_TIMEOUT(w->fm.edNumber->value(), QStringLiteral("5449000000996"), kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(!w->fm.PictureReading->busy(), kWaitMs);
    // Closing the window while a reader loops ends that reader.
    Drop(w->fm, loop);
    QTRY_COMPARE_WITH_TIMEOUT(ReadersRunning(), 1, kWaitMs);
    w.reset();
    QCOMPARE(ReadersRunning(), 0);
}

QTEST_MAIN(PictureReadingTest)
#include "picturereading_test.moc"
