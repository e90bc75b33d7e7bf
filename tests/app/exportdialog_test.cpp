// The export-for-print dialog: the file it writes in each format, the
// X-dimension message, the true-size preview, failures, and its choices kept
// across a restart of the program; Copy picture's clipboard data.
#include "tests/app/apptestenv.h"

#include "app/exportdialog.h"
#include "app/platform/maskedit.h"
#include "tests/waits.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QImageReader>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>

#include <cmath>

namespace {

printlayout::TPrintSymbol Ean13() {
    printlayout::TPrintSymbol symbol;
    symbol.Type = btEAN13;
    symbol.Number = "5449000000996";
    return symbol;
}

void ChooseFormat(TfmExport& dialog, const QString& format) {
    const int index = dialog.cbFormat->findData(format);
    QVERIFY2(index >= 0, qPrintable(format));
    dialog.cbFormat->setCurrentIndex(index);
}

// Answers the save dialog: records the name, folder and filter it proposes,
// then accepts the proposal, or cancels.
struct TSaveAnswer {
    bool accept = true;
    QString typed; // a file name typed over the proposed one
    QStringList proposed;
    QStringList filters;
    QString directory;
    void operator()(QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog) {
            QMetaObject::invokeMethod(modal, "reject", Qt::QueuedConnection);
            return;
        }
        proposed = dialog->selectedFiles();
        filters = dialog->nameFilters();
        directory = dialog->directory().absolutePath();
        if (!accept) {
            dialog->reject();
            return;
        }
        if (!typed.isEmpty()) {
            ChooseInFileDialog(dialog, typed);
            return;
        }
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    }
};

// What zbarimg reads in a picture file, or a null string when the tool is
// missing.
QString ZbarRead(const QString& path) {
    const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    if (zbarimg.isEmpty())
        return {};
    QProcess zbar;
    zbar.start(zbarimg, {QStringLiteral("--quiet"), QStringLiteral("--raw"), path});
    zbar.waitForFinished(kWaitMs);
    return QString::fromLatin1(zbar.readAllStandardOutput()).trimmed();
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
}

QByteArray FileStart(const QString& path, int size) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(size);
}

} // namespace

class ExportDialogTest : public QObject {
    Q_OBJECT
  private slots:
    void titleFollowsTheLanguage_data();
    void titleFollowsTheLanguage();
    void exportWritesTheChosenFormat_data();
    void exportWritesTheChosenFormat();
    void enterAsksForTheFileAndCancelWritesNothing();
    void failedExportNamesThePathAndStaysOpen();
    void xDimensionMessage_data();
    void xDimensionMessage();
    void closerResolutionIsOfferedAndNamed();
    void previewIsTrueSize();
    void proposedNameCarriesTheAddOn();
    void typedSuffixChoosesTheFormat_data();
    void typedSuffixChoosesTheFormat();
    void choicesKeptAcrossARestart();
    void itemsNeedAPicture();
    void copyPicturePutsPngAndSvg();
};

// The dialog's title in its caption band is the menu item's caption in the
// user's language, shown whole.
void ExportDialogTest::titleFollowsTheLanguage_data() {
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("title");
    QTest::newRow("French") << "Français"
                            << "Exporter pour l'impression";
    QTest::newRow("German") << "Deutsch"
                            << "Für den Druck exportieren";
    QTest::newRow("English") << "English"
                             << "Export for print";
}

void ExportDialogTest::titleFollowsTheLanguage() {
    QFETCH(QString, language);
    QFETCH(QString, title);
    TAppTestEnv env;
    env.copyData(QStringLiteral("Deutsch.lng"));
    env.copyData(QStringLiteral("Français.lng"));
    TWindows w(env, language);
    TfmExport dialog(Ean13(), TExportSettings{}, &w.fm);
    auto* label = dialog.findChild<QLabel*>(QStringLiteral("labTitle"));
    QVERIFY(label);
    QCOMPARE(label->text(), title);
    QCOMPARE(dialog.windowTitle(), title);
    QVERIFY(label->fontMetrics().horizontalAdvance(title) <= label->width());
    // In the caption band, left of the close button.
    QVERIFY(label->geometry().bottom() < 30);
    QVERIFY(label->geometry().right() <
            dialog.findChild<QWidget*>(QStringLiteral("btnClose"))->x());
}

void ExportDialogTest::exportWritesTheChosenFormat_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QByteArray>("magic");
    QTest::newRow("SVG") << "svg"
                         << ".svg" << QByteArray("<?xml");
    QTest::newRow("PDF") << "pdf"
                         << ".pdf" << QByteArray("%PDF-");
    QTest::newRow("EPS") << "eps"
                         << ".eps" << QByteArray("%!PS-Adobe-3.0 EPSF-3.0");
    QTest::newRow("PNG") << "png"
                         << ".png" << QByteArray("\x89PNG\r\n\x1a\n");
    QTest::newRow("TIFF") << "tiff"
                          << ".tif" << QByteArray("II*\0", 4);
}

void ExportDialogTest::exportWritesTheChosenFormat() {
    QFETCH(QString, format);
    QFETCH(QString, suffix);
    QFETCH(QByteArray, magic);
    TAppTestEnv env;
    TWindows w(env);
    TExportSettings settings;
    settings.Resolution = 600;
    TfmExport dialog(Ean13(), settings, &w.fm);
    ChooseFormat(dialog, format);
    dialog.show();

    const QString folder = env.dir.filePath(QStringLiteral("out"));
    QVERIFY(QDir().mkpath(folder));
    // A raster's name carries the magnification its whole pixels print at:
    // 8 pixels of 1/600 inch are 102.6 % of 0.330 mm.
    const bool raster = format == QLatin1String("png") || format == QLatin1String("tiff");
    const QString target =
        folder + QStringLiteral("/5449000000996_") + (raster ? "102.6" : "100") + suffix;
    dialog.FallbackFolder = folder;
    TSaveAnswer answer;
    TModalWatcher watcher(std::ref(answer));
    dialog.btnExportClick();

    QCOMPARE(answer.directory, folder);
    QCOMPARE(answer.proposed.size(), 1);
    QCOMPARE(answer.proposed[0], target);
    QCOMPARE(answer.filters.size(), 1);
    QVERIFY2(answer.filters[0].contains(QStringLiteral("*") + suffix),
             qPrintable(answer.filters[0]));
    QCOMPARE(FileStart(target, magic.size()), magic);
    QVERIFY(dialog.isVisible()); // open for the next export
    QCOMPARE(QDir::fromNativeSeparators(dialog.settings().Folder), folder);

    if (format == QLatin1String("png") || format == QLatin1String("tiff")) {
        // A 1-bit picture at the chosen resolution.
        QImageReader reader(target);
        const QImage image = reader.read();
        QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(image.dotsPerMeterX(), qRound(600 / 0.0254));
        QCOMPARE(image.convertToFormat(QImage::Format_Mono).convertToFormat(image.format()), image);
    }
}

void ExportDialogTest::enterAsksForTheFileAndCancelWritesNothing() {
    TAppTestEnv env;
    TWindows w(env);
    TfmExport dialog(Ean13(), TExportSettings{}, &w.fm);
    dialog.show();
    TSaveAnswer answer{false};
    TModalWatcher watcher(std::ref(answer));
    // Enter in a field saves, as a dialog's default button does.
    QTest::keyClick(dialog.edMagnification, Qt::Key_Return);
    QCOMPARE(watcher.seen, 1);
    QVERIFY(dialog.isVisible());
    QVERIFY(dialog.settings().Folder.isEmpty());
}

void ExportDialogTest::failedExportNamesThePathAndStaysOpen() {
    TAppTestEnv env;
    TWindows w(env);
    TfmExport dialog(Ean13(), TExportSettings{}, &w.fm);
    dialog.show();
    // The folder cannot be made: its parent is a file.
    const QString blocker = env.dir.filePath(QStringLiteral("blocker"));
    QFile(blocker).open(QIODevice::WriteOnly);
    const QString target = blocker + QStringLiteral("/symbol.pdf");
    TModalWatcher watcher;
    QVERIFY(!dialog.exportTo(target));
    QCOMPARE(watcher.texts.size(), 1);
    QVERIFY2(watcher.texts[0].contains(QDir::toNativeSeparators(target)),
             qPrintable(watcher.texts[0]));
    QCOMPARE(watcher.icons[0], QMessageBox::Critical);
    QVERIFY(dialog.isVisible());
    QVERIFY(dialog.settings().Folder.isEmpty());
    QVERIFY(!QFile::exists(target));
}

void ExportDialogTest::xDimensionMessage_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("magnification");
    QTest::addColumn<QString>("message"); // empty: none
    // The X printed, the magnification it makes of the one asked for, and
    // the nearest resolution whose whole pixels print within a percentage
    // point of it, as a link.
    // 0.330 mm at 300 dpi is 3.90 pixels: 4 pixels print 0.339 mm; 4 pixels
    // at 305 dpi print 0.333 mm.
    QTest::newRow("PNG 300 dpi 100 %")
        << "png" << 300 << 100
        << "Prints at &lt;0.339 mm&gt; Is 102.6 for 100 <a href=\"305\">305 dpi</a> gives 100.9";
    // Never outside GS1's 0.264 to 0.660 mm: 3 pixels (0.254 mm) and 8
    // pixels (0.677 mm) are nearer, but out of range.
    QTest::newRow("TIFF 300 dpi 80 %")
        << "tiff" << 300 << 80
        << "Prints at &lt;0.339 mm&gt; Is 102.6 for 80 <a href=\"288\">288 dpi</a> gives 80.2";
    QTest::newRow("PNG 300 dpi 200 %")
        << "png" << 300 << 200
        << "Prints at &lt;0.593 mm&gt; Is 179.6 for 200 <a href=\"308\">308 dpi</a> gives 199.9";
    QTest::newRow("PNG 1200 dpi 100 %")
        << "png" << 1200 << 100
        << "Prints at &lt;0.339 mm&gt; Is 102.6 for 100 <a href=\"1220\">1220 dpi</a> gives 100.9";
    // Within a percentage point: no other resolution offered.
    QTest::newRow("TIFF 288 dpi 80 %")
        << "tiff" << 288 << 80 << "Prints at &lt;0.265 mm&gt; Is 80.2 for 80";
    // 0.330 mm is exactly 33 pixels at 2540 dpi.
    QTest::newRow("PNG 2540 dpi 100 %") << "png" << 2540 << 100 << "";
    QTest::newRow("PDF is exact") << "pdf" << 300 << 100 << "";
    QTest::newRow("SVG is exact") << "svg" << 300 << 137 << "";
}

void ExportDialogTest::xDimensionMessage() {
    QFETCH(QString, format);
    QFETCH(int, dpi);
    QFETCH(int, magnification);
    QFETCH(QString, message);
    TAppTestEnv env;
    TWindows w(env);
    TfmExport dialog(Ean13(), TExportSettings{}, &w.fm);
    ChooseFormat(dialog, format);
    dialog.edResolution->setValue(dpi);
    dialog.edMagnification->setValue(magnification);
    QCOMPARE(dialog.labXDimension->text(), message);
    // The resolution matters for the raster formats only.
    QCOMPARE(dialog.edResolution->isEnabled(), format == "png" || format == "tiff");
}

// The offered resolution is taken by its link; the proposed name carries
// the magnification the file prints at.
void ExportDialogTest::closerResolutionIsOfferedAndNamed() {
    TAppTestEnv env;
    TWindows w(env);
    TfmExport dialog(Ean13(), TExportSettings{}, &w.fm);
    ChooseFormat(dialog, QStringLiteral("tiff"));
    dialog.edResolution->setValue(300);
    dialog.edMagnification->setValue(80);
    QCOMPARE(dialog.proposedFileName(), QStringLiteral("5449000000996_102.6.tif"));
    emit dialog.labXDimension->linkActivated(QStringLiteral("288"));
    QCOMPARE(dialog.edResolution->value(), 288);
    QCOMPARE(dialog.proposedFileName(), QStringLiteral("5449000000996_80.2.tif"));
    ChooseFormat(dialog, QStringLiteral("pdf"));
    QCOMPARE(dialog.proposedFileName(), QStringLiteral("5449000000996_80.pdf"));
}

void ExportDialogTest::previewIsTrueSize() {
    TAppTestEnv env;
    TWindows w(env);
    TfmExport dialog(Ean13(), TExportSettings{}, &w.fm);
    ChooseFormat(dialog, QStringLiteral("pdf"));
    dialog.show();
    const double dpi = trueSizeDotsPerInch(&dialog);
    QVERIFY(dpi > 0);
    // EAN-13 at 100 %: 113 modules of 0.330 mm with the quiet zones.
    const double expected = 113 * 0.330 / 25.4 * dpi;
    QVERIFY2(std::abs(dialog.Preview->width() - expected) <= 1.5,
             qPrintable(QStringLiteral("%1 for %2").arg(dialog.Preview->width()).arg(expected)));
    dialog.edMagnification->setValue(200);
    QVERIFY(std::abs(dialog.Preview->width() - 2 * expected) <= 2.5);
    // The bars are dark, the quiet zone light.
    const QImage shown = dialog.Preview->picture();
    const int row = shown.height() / 3;
    QCOMPARE(qGray(shown.pixel(2, row)), 255);
    int dark = 0;
    for (int x = 0; x < shown.width(); ++x)
        dark += qGray(shown.pixel(x, row)) < 128;
    QVERIFY(dark > shown.width() / 4);
}

void ExportDialogTest::proposedNameCarriesTheAddOn() {
    TAppTestEnv env;
    TWindows w(env);
    printlayout::TPrintSymbol symbol;
    symbol.Type = btEAN13;
    symbol.Number = "9780306406157";
    symbol.AddOn = "51299";
    TExportSettings settings;
    settings.Format = QStringLiteral("eps");
    TfmExport dialog(symbol, settings, &w.fm);
    QCOMPARE(dialog.proposedFileName(), QStringLiteral("9780306406157+51299_100.eps"));
    dialog.edMagnification->setValue(80);
    QCOMPARE(dialog.proposedFileName(), QStringLiteral("9780306406157+51299_80.eps"));
}

void ExportDialogTest::typedSuffixChoosesTheFormat_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("written"); // the file name written
    QTest::addColumn<QByteArray>("magic");
    QTest::newRow("x.eps under PDF") << "pdf"
                                     << "x.eps"
                                     << "x.eps" << QByteArray("%!PS-Adobe-3.0 EPSF-3.0");
    QTest::newRow("X.TIFF under SVG") << "svg"
                                      << "X.TIFF"
                                      << "X.TIFF" << QByteArray("II*\0", 4);
    QTest::newRow("no suffix under PDF") << "pdf"
                                         << "label"
                                         << "label.pdf" << QByteArray("%PDF-");
    QTest::newRow("unknown suffix under PNG") << "png"
                                              << "label.txt"
                                              << "label.txt.png" << QByteArray("\x89PNG\r\n\x1a\n");
}

// The format follows a typed suffix of an offered format, else the chosen
// format's suffix is appended: a file never holds another format than its
// name says. The dialog stays open, and a second export from it works.
void ExportDialogTest::typedSuffixChoosesTheFormat() {
    QFETCH(QString, chosen);
    QFETCH(QString, typed);
    QFETCH(QString, written);
    QFETCH(QByteArray, magic);
    TAppTestEnv env;
    TWindows w(env);
    TExportSettings settings;
    settings.Format = chosen;
    TfmExport dialog(Ean13(), settings, &w.fm);
    dialog.show();
    const QString folder = env.dir.filePath(QStringLiteral("typed"));
    QVERIFY(QDir().mkpath(folder));
    dialog.FallbackFolder = folder;
    {
        TSaveAnswer answer;
        answer.typed = typed;
        TModalWatcher watcher(std::ref(answer));
        dialog.btnExportClick();
    }
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{written});
    QCOMPARE(FileStart(folder + QLatin1Char('/') + written, magic.size()), magic);
    QVERIFY(dialog.isVisible());

    TSaveAnswer again;
    again.typed = QStringLiteral("second.pdf");
    TModalWatcher watcher(std::ref(again));
    dialog.btnExportClick();
    QCOMPARE(FileStart(folder + QStringLiteral("/second.pdf"), 5), QByteArray("%PDF-"));
    QCOMPARE(dialog.settings().Format, QStringLiteral("pdf"));
}

void ExportDialogTest::choicesKeptAcrossARestart() {
    TAppTestEnv env;
    const QString folder = env.dir.filePath(QStringLiteral("art"));
    QVERIFY(QDir().mkpath(folder));
    env.storeSettings({{"InitialDir", folder}});
    TExportSettings chosen;
    chosen.Format = QStringLiteral("tiff");
    chosen.Resolution = 1200;
    chosen.Magnification = 150;
    chosen.BarWidthReduction = 0.02;
    chosen.LightMargins = true;
    chosen.Folder = QDir::toNativeSeparators(folder);
    {
        TWindows w(env);
        w.fm.btnCheckClick();
        // The dialog is set as the user sets it, then saves into the save
        // dialog's folder under the proposed name, and is closed (it stays
        // open after an export).
        // The export dialog may come back to the top for a moment after the
        // save dialog closes; it is set up once.
        int exportDialogs = 0;
        int saveDialogs = 0;
        TModalWatcher watcher([&](QWidget* modal) {
            auto* dialog = qobject_cast<TfmExport*>(modal);
            if (dialog && exportDialogs++ == 0) {
                ChooseFormat(*dialog, chosen.Format);
                dialog->edResolution->setValue(chosen.Resolution);
                dialog->edMagnification->setValue(chosen.Magnification);
                dialog->edBarWidthReduction->setValue(chosen.BarWidthReduction);
                dialog->chkLightMargins->setChecked(chosen.LightMargins);
                QMetaObject::invokeMethod(
                    dialog,
                    [dialog] {
                        dialog->btnExportClick();
                        dialog->close();
                    },
                    Qt::QueuedConnection);
            } else if (qobject_cast<QFileDialog*>(modal)) {
                ++saveDialogs;
                TSaveAnswer{}(modal);
            }
        });
        w.fm.mnExportForPrint->trigger();
        QCOMPARE(saveDialogs, 1);
        // 23 pixels of 1/1200 inch print 147.5 % of 0.330 mm.
        QVERIFY(QFile::exists(folder + QStringLiteral("/5449000000996_147.5.tif")));
        QCOMPARE(w.fm.ExportSettings, chosen);
        QVERIFY(w.fm.FormDestroy());
    }
    auto s = env.settings();
    QCOMPARE(s->value("ExportFormat").toString(), QStringLiteral("tiff"));
    QCOMPARE(s->value("ExportBarWidthReduction").toString(), QStringLiteral("0.02"));
    QCOMPARE(s->value("InitialDir").toString(), folder); // the nine stay as they were

    TWindows w(env);
    QCOMPARE(w.fm.ExportSettings, chosen);
    w.fm.btnCheckClick();
    TExportSettings shown;
    TModalWatcher watcher([&](QWidget* modal) {
        if (auto* dialog = qobject_cast<TfmExport*>(modal)) {
            shown = dialog->settings();
            QMetaObject::invokeMethod(dialog, "close", Qt::QueuedConnection);
        }
    });
    w.fm.mnExportForPrint->trigger();
    QCOMPARE(shown, chosen);
}

void ExportDialogTest::itemsNeedAPicture() {
    TAppTestEnv env;
    TWindows w(env);
    const auto offered = [&] {
        QMetaObject::invokeMethod(w.fm.Menu, "aboutToShow");
        return w.fm.mnExportForPrint->isEnabled() && w.fm.mnCopyPicture->isEnabled();
    };
    QVERIFY(!offered()); // nothing checked yet
    w.fm.btnCheckClick();
    QVERIFY(offered());
    w.fm.edNumber->setValue(QStringLiteral("12345"));
    w.fm.btnCheckClick(); // a failed check leaves no picture
    QVERIFY(!offered());
    QVERIFY(!w.fm.lastSymbol());
    QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
    w.fm.mnCopyPictureClick();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
}

void ExportDialogTest::copyPicturePutsPngAndSvg() {
    TAppTestEnv env;
    TWindows w(env);
    w.fm.edNumber->setValue(QStringLiteral("4006381333931"));
    w.fm.btnCheckClick();
    w.fm.ExportSettings.Resolution = 600;
    w.fm.mnCopyPicture->trigger();

    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    QVERIFY(data);
    QVERIFY2(data->hasFormat(QStringLiteral("image/png")), qPrintable(data->formats().join(' ')));
    QVERIFY(data->hasFormat(QStringLiteral("image/svg+xml")));
    const QImage png = QImage::fromData(data->data(QStringLiteral("image/png")), "PNG");
    QVERIFY(!png.isNull());
    QCOMPARE(png.dotsPerMeterX(), qRound(600 / 0.0254));
    QVERIFY(data->data(QStringLiteral("image/svg+xml")).contains("<svg"));

    // Both carry the checked number, as a scanner reads it.
    const QString pngPath = env.dir.filePath(QStringLiteral("copied.png"));
    WriteFile(pngPath, data->data(QStringLiteral("image/png")));
    const QString fromPng = ZbarRead(pngPath);
    if (fromPng.isNull())
        QSKIP("zbarimg (zbar-tools) is not installed");
    QCOMPARE(fromPng, QStringLiteral("4006381333931"));
    const QString rsvg = QStandardPaths::findExecutable(QStringLiteral("rsvg-convert"));
    if (rsvg.isEmpty())
        QSKIP("rsvg-convert (librsvg2-bin) is not installed");
    const QString svgPath = env.dir.filePath(QStringLiteral("copied.svg"));
    const QString svgPng = env.dir.filePath(QStringLiteral("copied-svg.png"));
    WriteFile(svgPath, data->data(QStringLiteral("image/svg+xml")));
    QCOMPARE(
        QProcess::execute(rsvg, {QStringLiteral("-d"), QStringLiteral("300"), QStringLiteral("-p"),
                                 QStringLiteral("300"), QStringLiteral("-b"),
                                 QStringLiteral("white"), QStringLiteral("-o"), svgPng, svgPath}),
        0);
    QCOMPARE(ZbarRead(svgPng), QStringLiteral("4006381333931"));
}

QTEST_MAIN(ExportDialogTest)
#include "exportdialog_test.moc"
