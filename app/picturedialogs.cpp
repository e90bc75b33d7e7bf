#include "app/picturedialogs.h"

#include "app/picturefile.h"
#include "imaging/picture.h"
#include "symbology/exportformats.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>

namespace {

// The file the user chose, or an empty string when the dialog was cancelled.
QString askSavePath(QWidget* parent, const TSaveDialogSettings& settings,
                    const QString& fileBaseName) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QLatin1String(formatInfo(TExportFormat::Bmp).Suffix.substr(1)));
    dialog.setNameFilters(settings.Filter);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setOption(QFileDialog::ReadOnly, false);
    if (!settings.InitialDir.isEmpty())
        dialog.setDirectory(settings.InitialDir);
    // The number field's text as it stands, spaces of a masked value included.
    dialog.selectFile(QString::fromStdString(
        pictureFileName(fileBaseName.toStdString(), {}, TExportFormat::Bmp)));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

// The printer as the user chose it: its name, or the file it writes.
QString printerShownName(const QPrinter& printer) {
    return printer.printerName().isEmpty() ? QDir::toNativeSeparators(printer.outputFileName())
                                           : printer.printerName();
}

} // namespace

void savePictureAs(QWidget* parent, const TSaveDialogSettings& settings,
                   const QString& fileBaseName, const TImage& Image) {
    const QString path = askSavePath(parent, settings, fileBaseName);
    if (path.isEmpty() || Image.empty())
        return;
    if (const TStatus saved = savePictureFile(pictureToImage(Image.picture()), path); !saved)
        QMessageBox::critical(parent, QStringLiteral("Zintarra"),
                              QString::fromStdString(saved.message()));
}

void printPicture(QWidget* parent, QPrinter& printer, const TImage& Image, int screenDpiY) {
    // A printer that writes a file (chosen in the printer setup) needs no
    // installed printer.
    if (printer.outputFileName().isEmpty() && QPrinterInfo::availablePrinters().isEmpty()) {
        QMessageBox::warning(parent, QStringLiteral("Zintarra"),
                             QStringLiteral("No printer is installed. Install a printer to print "
                                            "the barcode, or save it as a bitmap file."));
        return;
    }
    printer.setDocName(QString());
    QPainter painter;
    if (!painter.begin(&printer)) {
        QMessageBox::critical(
            parent, QStringLiteral("Zintarra"),
            QStringLiteral("Printing could not be started on %1.").arg(printerShownName(printer)));
        return;
    }
    if (!Image.empty()) {
        const QImage picture = pictureToImage(Image.picture());
        const QRect target =
            printRect(picture.width(), picture.height(), printer.logicalDpiX(), screenDpiY);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        // Qt's PDF output stores a picture as JPEG unless asked to keep it
        // lossless; JPEG blurs the edges of the bars.
        painter.setRenderHint(QPainter::LosslessImageRendering, true);
        painter.drawImage(target, picture);
    }
    // The page goes out when the document ends, so that can fail too.
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        QMessageBox::critical(
            parent, QStringLiteral("Zintarra"),
            QStringLiteral("Printing could not be finished on %1.").arg(printerShownName(printer)));
}

void setUpPrinter(QWidget* parent, QPrinter& printer) {
#ifdef Q_OS_WIN
    // The system's page setup dialog, with its Printer button, is the setup
    // dialog there; its print dialog would confirm with "Print".
    QPageSetupDialog dialog(&printer, parent);
#else
    QPrintDialog dialog(&printer, parent);
    // Qt's print dialog confirms with "Print", but here it only chooses the
    // printer and its settings for later prints: it says OK.
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>())
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok))
            ok->setText(QStringLiteral("OK"));
#endif
    dialog.exec();
}
