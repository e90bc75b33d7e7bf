#include "app/picturereading.h"

#include "app/langtext.h"
#include "data/langids.h"
#include "data/language.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QImageReader>
#include <QInputDialog>
#include <QMessageBox>
#include <QProgressDialog>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

namespace {

QString formatted(int index, const QString& arg) {
    return langText(formatPattern(LangStrings[static_cast<size_t>(index)], arg.toStdString()));
}

QString title() {
    const QString caption = titleFromCaption(lang(msg::kOpenPictureItem));
    return caption.isEmpty() ? QStringLiteral("Zintarra") : caption;
}

// The files the open dialog offers: the picture formats Qt reads, and PDF.
QStringList pictureFilters() {
    QStringList patterns = {QStringLiteral("*.pdf")};
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns << QStringLiteral("*.") + QString::fromLatin1(format);
    return {patterns.join(QLatin1Char(' ')), QStringLiteral("*")};
}

// "5449000000996+12  (234, 100)", with the page of a PDF.
QString choiceText(const scan::TScannedSymbol& symbol) {
    QString text = fromStd(symbol.Number);
    if (!symbol.AddOn.empty())
        text += QLatin1Char('+') + fromStd(symbol.AddOn);
    text += QStringLiteral("  (%1, %2)").arg(symbol.X).arg(symbol.Y);
    if (symbol.Page > 0)
        text += langText(LangStrings[msg::kScanPage]) + QString::number(symbol.Page);
    return text;
}

} // namespace

TPictureReading::TPictureReading(QWidget* window)
    : QObject(window), window_(window), progressTimer_(new QTimer(this)) {
    progressTimer_->setSingleShot(true);
    connect(progressTimer_, &QTimer::timeout, this, &TPictureReading::showProgress);
    readers_.startAhead();
}

TPictureReading::~TPictureReading() {
    // The reading thread must not outlive the counters it writes.
    cancel_ = true;
    if (watcher_)
        watcher_->waitForFinished();
}

void TPictureReading::chooseFile() {
    if (busy())
        return;
    QFileDialog dialog(window_);
    dialog.setObjectName(QStringLiteral("pictureOpen"));
    dialog.setWindowTitle(title());
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(pictureFilters());
    if (!folder_.isEmpty())
        dialog.setDirectory(folder_);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const QString path = dialog.selectedFiles().constFirst();
    folder_ = QFileInfo(path).absolutePath();
    readFile(path);
}

void TPictureReading::readFile(const QString& path) {
    start([this, path](
              const scan::TProgressFn& progress) { return readers_.readFile(path, {}, progress); },
          QFileInfo(path).fileName());
}

void TPictureReading::readImage(const QImage& image) {
    start(
        [this, image](const scan::TProgressFn& progress) {
            return readers_.readImage(image, {}, progress);
        },
        QString());
}

void TPictureReading::start(const TWork& work, const QString& name) {
    if (busy())
        return;
    name_ = name;
    done_ = 0;
    total_ = 1;
    cancel_ = false;
    watcher_ = std::make_unique<QFutureWatcher<scan::TScanReport>>();
    connect(watcher_.get(), &QFutureWatcher<scan::TScanReport>::finished, this,
            &TPictureReading::finished);
    watcher_->setFuture(QtConcurrent::run([this, work] {
        return work([this](int done, int total) {
            done_ = done;
            total_ = std::max(total, 1);
            return !cancel_.load();
        });
    }));
    progressTimer_->start(kProgressDelayMs);
}

void TPictureReading::showProgress() {
    if (!busy())
        return;
    if (!progress_) {
        progress_ = new QProgressDialog(window_);
        progress_->setObjectName(QStringLiteral("pictureProgress"));
        progress_->setWindowTitle(title());
        progress_->setLabelText(name_);
        progress_->setWindowModality(Qt::WindowModal);
        progress_->setMinimumDuration(0);
        // The Cancel button, and Escape or closing the dialog, stop the reading.
        connect(progress_, &QProgressDialog::canceled, this, [this] { cancel_ = true; });
        connect(progress_, &QProgressDialog::rejected, this, [this] { cancel_ = true; });
    }
    progress_->setMaximum(total_);
    progress_->setValue(std::min(done_.load(), total_.load() - 1));
    progressTimer_->start(100);
}

void TPictureReading::finished() {
    progressTimer_->stop();
    if (progress_)
        progress_->deleteLater();
    const scan::TScanReport result = watcher_->result();
    watcher_.reset();
    report(result);
}

void TPictureReading::report(const scan::TScanReport& result) {
    const QString name = name_.isEmpty() ? title() : name_;
    if (result.Status != scan::TScanStatus::Cancelled && result.PagesNotRead > 0)
        QMessageBox::information(window_, QStringLiteral("Zintarra"),
                                 name + QStringLiteral(": ") +
                                     langText(scan::pagesNotReadText(result)));
    switch (result.Status) {
    case scan::TScanStatus::Cancelled:
        return;
    case scan::TScanStatus::NotFound:
        QMessageBox::information(window_, QStringLiteral("Zintarra"),
                                 formatted(msg::kScanNotFound, name));
        return;
    case scan::TScanStatus::Unreadable:
        QMessageBox::warning(window_, QStringLiteral("Zintarra"),
                             formatted(msg::kScanCannotRead, name) +
                                 langText(scan::reasonText(result)));
        return;
    case scan::TScanStatus::Found:
        break;
    }
    const int chosen = result.Symbols.size() == 1 ? 0 : pick(result.Symbols);
    if (chosen >= 0)
        emit symbolRead(result.Symbols[static_cast<size_t>(chosen)], name_);
}

int TPictureReading::pick(const std::vector<scan::TScannedSymbol>& symbols) {
    QStringList items;
    for (const scan::TScannedSymbol& symbol : symbols)
        items << choiceText(symbol);
    QInputDialog dialog(window_);
    dialog.setObjectName(QStringLiteral("pictureChoice"));
    dialog.setWindowTitle(title());
    dialog.setLabelText(lang(msg::kScanPickSymbol));
    dialog.setComboBoxItems(items);
    dialog.setOption(QInputDialog::UseListViewForComboBoxItems);
    if (dialog.exec() != QDialog::Accepted)
        return -1;
    return static_cast<int>(items.indexOf(dialog.textValue()));
}
