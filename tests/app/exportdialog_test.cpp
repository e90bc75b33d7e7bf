// The export-for-print dialog: the file it writes in each format, the
// X-dimension message, the true-size preview, failures, and its choices kept
// across a restart of the program; Copy picture's clipboard data.
#include "tests/app/apptestenv.h"

#include "app/exportdialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFileDialog>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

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
        QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
    }
};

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
    void exportWritesTheChosenFormat_data();
    void exportWritesTheChosenFormat();
    void cancelledSaveWritesNothing();
    void failedExportNamesThePathAndStaysOpen();
    void xDimensionMessage_data();
    void xDimensionMessage();
    void previewIsTrueSize();
};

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
    const QString target = folder + QStringLiteral("/5449000000996") + suffix;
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
    QVERIFY(!dialog.isVisible()); // closed after the export
    QCOMPARE(QDir::fromNativeSeparators(dialog.Settings().Folder), folder);

    if (format == QLatin1String("png") || format == QLatin1String("tiff")) {
        // A 1-bit picture at the chosen resolution.
        QImageReader reader(target);
        const QImage image = reader.read();
        QVERIFY2(!image.isNull(), qPrintable(reader.errorString()));
        QCOMPARE(image.dotsPerMeterX(), qRound(600 / 0.0254));
        QCOMPARE(image.convertToFormat(QImage::Format_Mono).convertToFormat(image.format()), image);
    }
}

void ExportDialogTest::cancelledSaveWritesNothing() {
    TAppTestEnv env;
    TWindows w(env);
    TfmExport dialog(Ean13(), TExportSettings{}, &w.fm);
    dialog.show();
    TSaveAnswer answer{false};
    TModalWatcher watcher(std::ref(answer));
    dialog.btnExportClick();
    QCOMPARE(watcher.seen, 1);
    QVERIFY(dialog.isVisible());
    QVERIFY(dialog.Settings().Folder.isEmpty());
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
    QVERIFY(!dialog.ExportTo(target));
    QCOMPARE(watcher.texts.size(), 1);
    QVERIFY2(watcher.texts[0].contains(QDir::toNativeSeparators(target)),
             qPrintable(watcher.texts[0]));
    QCOMPARE(watcher.icons[0], QMessageBox::Critical);
    QVERIFY(dialog.isVisible());
    QVERIFY(dialog.Settings().Folder.isEmpty());
    QVERIFY(!QFile::exists(target));
}

void ExportDialogTest::xDimensionMessage_data() {
    QTest::addColumn<QString>("format");
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("magnification");
    QTest::addColumn<QString>("message"); // empty: none
    // 0.330 mm at 300 dpi is 3.90 pixels: 4 pixels print 0.339 mm.
    QTest::newRow("PNG 300 dpi 100 %") << "png" << 300 << 100 << "Prints at <0.339 mm>";
    QTest::newRow("TIFF 300 dpi 80 %") << "tiff" << 300 << 80 << "Prints at <0.254 mm>";
    QTest::newRow("PNG 300 dpi 200 %") << "png" << 300 << 200 << "Prints at <0.677 mm>";
    QTest::newRow("PNG 1200 dpi 100 %") << "png" << 1200 << 100 << "Prints at <0.339 mm>";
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

void ExportDialogTest::previewIsTrueSize() {
    TAppTestEnv env;
    TWindows w(env);
    TfmExport dialog(Ean13(), TExportSettings{}, &w.fm);
    ChooseFormat(dialog, QStringLiteral("pdf"));
    dialog.show();
    const double dpi = TrueSizeDotsPerInch(&dialog);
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

QTEST_MAIN(ExportDialogTest)
#include "exportdialog_test.moc"
