// Saving and printing the picture: the save dialog's proposal and filter,
// the written bitmap, write failures, the printed rectangle.
#include "tests/app/apptestenv.h"

#include "app/picturedialogs.h"
#include "app/picturefile.h"
#include "app/platform/maskedit.h"
#include "imaging/picture.h"
#include "tests/waits.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QPaintEngine>
#include <QPrintEngine>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>

namespace {

// Answers the save dialog: records what it proposes, then saves to target
// (or cancels when target is empty).
struct TSaveAnswer {
    QString target;
    QStringList proposed;
    QString directory;
    QString suffix;
    QStringList filters;
    // Starts as true so that a test expecting no overwrite question fails if no file dialog ever
    // came up.
    bool confirmsOverwrite = true;

    // Tests pass this object by std::ref: what it records must land in their own variable, not in
    // a copy. The object therefore has to be declared before the watcher that uses it.
    void operator()(QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog) {
            QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
            return;
        }
        // The proposal is read before a file is chosen, because choosing replaces the selection.
        proposed = dialog->selectedFiles();
        directory = dialog->directory().absolutePath();
        suffix = dialog->defaultSuffix();
        filters = dialog->nameFilters();
        confirmsOverwrite = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
        if (target.isEmpty()) {
            dialog->reject();
            return;
        }
        ChooseInFileDialog(dialog, target);
    }
};

// setCurrentIndex() alone sends no activated(), the signal a user's choice would send, so it is
// emitted as well.
void SelectType(Tfm& fm, int type) {
    fm.cbType->setCurrentIndex(type);
    emit fm.cbType->activated(type);
}

} // namespace

class PictureFileTest : public QObject {
    Q_OBJECT
  private slots:
    void savedBitmapEqualsThePicture();
    void proposalFollowsTheField_data();
    void proposalFollowsTheField();
    void nothingWrittenWithoutAPicture();
    void writeFailureNamesThePath();
    void filterText_data();
    void filterText();
    void printRectangle_data();
    void printRectangle();
    void printingWithoutAPrinterSaysSo();
    void printingToAFileNeedsNoPrinter();
    void printFailingAtTheEndIsReported();
    void printerSetupConfirmsWithOk();
};

void PictureFileTest::savedBitmapEqualsThePicture() {
    TAppTestEnv env;
    TWindows w(env);
    Tfm& fm = w.fm;
    SelectType(fm, btAutodetect);
    fm.edNumber->setValue(QStringLiteral("5449000000997"));
    fm.btnCheckClick();
    QVERIFY(!fm.Image.empty());

    // An existing file is replaced without a question.
    const QString target = env.dir.filePath(QStringLiteral("saved.bmp"));
    // The target exists beforehand, so the save has to replace it. The BM check below would fail
    // if the old text were still there.
    QFile old(target);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old contents");
    old.close();

    TSaveAnswer answer;
    answer.target = target;
    {
        // The watcher lives only in this block, so its count covers just this one save.
        TModalWatcher watcher(std::ref(answer));
        fm.btnSaveClick();
        QCOMPARE(watcher.seen, 1);
    }
    // The name keeps the number as typed. Its right check digit would be 6 (18 + 3 * 22 = 84, and
    // 6 more make 90), yet the proposal ends in 7. value(0) gives an empty string if nothing was
    // proposed, so the comparison fails without an invalid access.
    QCOMPARE(QFileInfo(answer.proposed.value(0)).fileName(), QStringLiteral("5449000000997.bmp"));
    QCOMPARE(answer.suffix, QStringLiteral("bmp"));
    QCOMPARE(answer.filters,
             QStringList{QStringLiteral("Pictures (*.bmp)")} << QStringLiteral("All files (*.*)"));
    QVERIFY(!answer.confirmsOverwrite);

    QFile saved(target);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.read(2), QByteArray("BM"));
    saved.close();
    QImage image(target, "BMP");
    const QImage expected = pictureToImage(fm.Image.picture());
    QCOMPARE(image.size(), QSize(99, 69));
    // QImage compares the pixel format too, and a loaded bitmap may have another one, so it is
    // converted before the comparison.
    QCOMPARE(image.convertToFormat(QImage::Format_RGB32), expected);
}

void PictureFileTest::proposalFollowsTheField_data() {
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("name");
    // The value has seven digits; the name gets the leading 0 and has eight.
    QTest::newRow("UPC-E with its zero")
        << int(btUPCE) << QStringLiteral("1234565") << QStringLiteral("01234565.bmp");
    // EAN-8 has eight positions: four digits are followed by four spaces, which stay in the name.
    QTest::newRow("blank positions as spaces")
        << int(btEAN8) << QStringLiteral("7351") << QStringLiteral("7351    .bmp");
}

void PictureFileTest::proposalFollowsTheField() {
    QFETCH(int, type);
    QFETCH(QString, value);
    QFETCH(QString, name);
    TAppTestEnv env;
    TWindows w(env);
    Tfm& fm = w.fm;
    // The type is cleared first and selected only after the value is set, so the proposal is made
    // from a field whose type changed with a number already in it.
    fm.cbType->setCurrentIndex(-1);
    emit fm.cbType->activated(-1);
    fm.edNumber->setValue(value);
    SelectType(fm, type);
    fm.SaveDialogInitialDir = env.appDir();
    TSaveAnswer answer; // cancels
    TModalWatcher watcher(std::ref(answer));
    fm.btnSaveClick();
    QCOMPARE(watcher.seen, 1);
    QCOMPARE(QFileInfo(answer.proposed.value(0)).fileName(), name);
    QCOMPARE(answer.directory, QDir(env.appDir()).absolutePath());
}

void PictureFileTest::nothingWrittenWithoutAPicture() {
    TAppTestEnv env;
    TWindows w(env);
    Tfm& fm = w.fm;
    fm.edNumber->setValue(QStringLiteral("12"));
    fm.btnCheckClick();
    QVERIFY(fm.Image.empty());
    TSaveAnswer answer;
    // A target is given although nothing should be saved: if a file dialog did come up, it would
    // be answered with this path and the file would then exist.
    answer.target = env.dir.filePath(QStringLiteral("none.bmp"));
    TModalWatcher watcher(std::ref(answer));
    fm.btnSaveClick();
    QCOMPARE(watcher.seen, 1);
    QVERIFY(!QFile::exists(answer.target));
}

void PictureFileTest::writeFailureNamesThePath() {
    TAppTestEnv env;
    // A plain file stands where the path needs a folder, so the write fails whatever rights the
    // user has.
    env.writeFile(QStringLiteral("plain"), "a file, not a folder");
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::white);
    const QString path = env.appFile(QStringLiteral("plain/x.bmp"));
    const TStatus failed = savePictureFile(picture, path);
    QVERIFY(!failed);
    const QString error = QString::fromStdString(failed.message());
    QVERIFY2(error.contains(QDir::toNativeSeparators(path)), qPrintable(error));
    // The same picture can be saved next to it, so the failure above comes from the path alone.
    QVERIFY(savePictureFile(picture, env.appFile(QStringLiteral("x.bmp"))));
}

void PictureFileTest::filterText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("filters");
    // The text holds pairs of description and patterns, split by |. A description that already
    // names its pattern is left as it is.
    QTest::newRow("design text") << QStringLiteral("Bitmaps (*.bmp)|*.bmp")
                                 << QStringList{"Bitmaps (*.bmp)"};
    // Patterns missing from the description are added in brackets, with spaces in place of the
    // semicolons.
    QTest::newRow("patterns added") << QStringLiteral("Bitmaps|*.bmp;*.dib|All|*.*")
                                    << QStringList{"Bitmaps (*.bmp *.dib)", "All (*.*)"};
    QTest::newRow("empty entry: no filter") << QString() << QStringList{};
    // The last description has no partner and is dropped, while the complete pair before it stays.
    QTest::newRow("description without a pattern")
        << QStringLiteral("Bitmaps|*.bmp|Odd") << QStringList{"Bitmaps (*.bmp)"};
}

void PictureFileTest::filterText() {
    QFETCH(QString, text);
    QFETCH(QStringList, filters);
    QCOMPARE(saveDialogFilters(text), filters);
}

void PictureFileTest::printRectangle_data() {
    QTest::addColumn<QSize>("picture");
    QTest::addColumn<int>("printerDpi");
    QTest::addColumn<int>("screenDpi");
    QTest::addColumn<QRect>("rect");
    // The size is scaled by printer dpi over screen dpi and fractions are cut off: 99 * 600 / 96 =
    // 618.75 gives 618, and 69 * 600 / 96 = 431.25 gives 431.
    QTest::newRow("EAN-13 at 600 dpi") << QSize(99, 69) << 600 << 96 << QRect(0, 0, 618, 431);
    // Cut, not rounded: 116 * 300 / 96 = 362.5 gives 362, and 69 * 300 / 96 = 215.6 gives 215.
    QTest::newRow("UPC-A at 300 dpi") << QSize(116, 69) << 300 << 96 << QRect(0, 0, 362, 215);
    QTest::newRow("same resolution") << QSize(71, 69) << 96 << 96 << QRect(0, 0, 71, 69);
}

void PictureFileTest::printRectangle() {
    QFETCH(QSize, picture);
    QFETCH(int, printerDpi);
    QFETCH(int, screenDpi);
    QFETCH(QRect, rect);
    QCOMPARE(printRect(picture.width(), picture.height(), printerDpi, screenDpi), rect);
}

void PictureFileTest::printingWithoutAPrinterSaysSo() {
    // The message can be tested only where no printer is installed; elsewhere the click would
    // really print.
    if (!QPrinterInfo::availablePrinters().isEmpty())
        QSKIP("a printer is installed here");
    TAppTestEnv env;
    TWindows w(env);
    TModalWatcher watcher;
    w.fm.btnPrintClick();
    QCOMPARE(watcher.seen, 1);
    QVERIFY(watcher.texts.value(0).contains(QStringLiteral("No printer")));
}

void PictureFileTest::printingToAFileNeedsNoPrinter() {
    // The printer setup can choose a printer that writes a PDF file; printing
    // then goes there, whether or not a printer is installed.
    TAppTestEnv env;
    TWindows w(env);
    Tfm& fm = w.fm;
    fm.btnCheckClick();
    QVERIFY(!fm.Image.empty());
    const QString target = env.dir.filePath(QStringLiteral("page.pdf"));
    // This sets the window's own printer, the one btnPrintClick() uses. A name ending in .pdf
    // makes QPrinter write a PDF file.
    fm.printer().setOutputFileName(target);
    TModalWatcher watcher;
    fm.btnPrintClick();
    // A message would be shown modally from within the click.
    QCoreApplication::processEvents();
    QCOMPARE(watcher.seen, 0);
    QVERIFY(!QApplication::activeModalWidget());
    QFile page(target);
    QVERIFY(page.open(QIODevice::ReadOnly));
    // A PDF file starts with these five characters, so a page was really written, not just an
    // empty file created.
    QVERIFY(page.read(5) == "%PDF-");
}

namespace {

// A printer whose document fails only when it is finished, as a print
// system does that refuses the job once the page is complete.
class TFailingAtEndEngine : public QPaintEngine, public QPrintEngine {
  public:
    // The start succeeds, so the caller goes on to draw and meets the error only at the end.
    bool begin(QPaintDevice*) override {
        state_ = QPrinter::Active;
        return true;
    }
    // The failure shows in two ways, the return value and the state that printerState() gives from
    // then on.
    bool end() override {
        state_ = QPrinter::Error;
        return false;
    }
    void updateState(const QPaintEngineState&) override {}
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override { ++drawn; }
    Type type() const override { return QPaintEngine::User; }

    void setProperty(PrintEnginePropertyKey, const QVariant&) override {}
    // The printer name is answered because the error message is expected to contain it. Properties
    // not listed give an invalid QVariant.
    QVariant property(PrintEnginePropertyKey key) const override {
        if (key == PPK_PrinterName)
            return QStringLiteral("Refusing printer");
        if (key == PPK_OutputFileName) // so no installed printer is asked for
            return QStringLiteral("refused.pdf");
        if (key == PPK_Resolution)
            return kDpi;
        return {};
    }
    bool newPage() override { return true; }
    bool abort() override { return true; }
    int metric(QPaintDevice::PaintDeviceMetric metric) const override {
        switch (metric) {
        case QPaintDevice::PdmDpiX:
        case QPaintDevice::PdmDpiY:
        case QPaintDevice::PdmPhysicalDpiX:
        case QPaintDevice::PdmPhysicalDpiY:
            return kDpi;
        case QPaintDevice::PdmWidth:
        case QPaintDevice::PdmHeight:
            // At 600 dpi this is a page of about 8.3 inches each way, with ample room for a
            // picture some 620 dots wide.
            return 5000;
        case QPaintDevice::PdmDepth:
            return 32;
        case QPaintDevice::PdmDevicePixelRatio:
            return 1;
        case QPaintDevice::PdmDevicePixelRatioScaled:
            // Qt expects this ratio multiplied by its fixed scale, so the scale itself stands for
            // a ratio of 1.
            return static_cast<int>(QPaintDevice::devicePixelRatioFScale());
        default:
            return 100;
        }
    }
    QPrinter::PrinterState printerState() const override { return state_; }

    // Public so that the test can see that the picture was drawn before the job failed.
    int drawn = 0;

  private:
    static constexpr int kDpi = 600;
    QPrinter::PrinterState state_ = QPrinter::Idle;
};

class TFailingAtEndPrinter : public QPrinter {
  public:
    // setEngines() is protected in QPrinter, hence this subclass. One object serves as print
    // engine and paint engine. The printer does not take ownership, so the engine must be declared
    // first and outlive it.
    explicit TFailingAtEndPrinter(TFailingAtEndEngine& engine) { setEngines(&engine, &engine); }
};

} // namespace

void PictureFileTest::printFailingAtTheEndIsReported() {
    TAppTestEnv env;
    TWindows w(env);
    w.fm.btnCheckClick();
    TFailingAtEndEngine engine;
    TFailingAtEndPrinter printer(engine);
    TModalWatcher watcher;
    printPicture(&w.fm, printer, w.fm.Image, 96);
    QTRY_COMPARE_WITH_TIMEOUT(watcher.seen, 1, kWaitMs);
    // One drawing call shows that the page was complete and the error came from finishing it.
    QCOMPARE(engine.drawn, 1);
    QCOMPARE(watcher.icons.value(0), QMessageBox::Critical);
    QVERIFY2(watcher.texts.value(0).contains(QStringLiteral("Refusing printer")),
             qPrintable(watcher.texts.value(0)));
}

// The printer setup only chooses the printer and its settings; its button
// says so.
void PictureFileTest::printerSetupConfirmsWithOk() {
    TAppTestEnv env;
    TWindows w(env);
    // Stays empty if the dialog has no OK button, and the comparison at the end then fails.
    QString label;
    TModalWatcher watcher([&label](QWidget* modal) {
        if (auto* buttons = modal->findChild<QDialogButtonBox*>())
            if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok))
                label = ok->text();
        // The rejection is queued, so it runs after the label has been read and this callback has
        // returned.
        QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
    });
    w.fm.mnPrinterSetupClick();
    QCOMPARE(watcher.seen, 1);
    QCOMPARE(label, QStringLiteral("OK"));
}

QTEST_MAIN(PictureFileTest)
#include "picturefile_test.moc"
