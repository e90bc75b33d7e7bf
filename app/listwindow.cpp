/*
 * Runs the window around a TListModel: the model reads, checks, sorts and saves the list, while
 * the code here lays out the controls, turns clicks into model calls and shows what the model
 * reports. Work starts with a model call and setBusy(true); the model's finished signal comes back
 * through workFinished, which ends the busy look. Saving is the exception: saveTo waits for the
 * saved signal in an event loop of its own. Picture export runs directly, walking the model's
 * successful rows with a callback. Whether work is running is asked of the model, not of the
 * controls.
 */
#include "app/listwindow.h"

#include "app/langtext.h"
#include "app/picturefile.h"
#include "chrome/captionregion.h"
#include "chrome/chromelook.h"
#include "chrome/hints.h"
#include "chrome/jetbutton.h"
#include "cli/pictures.h"
#include "data/langids.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTimer>

#include <set>
#include <string>

namespace {

constexpr int kClientWidth = 760;
constexpr int kClientHeight = 460;
constexpr int kCaptionHeight = 34;
// The bar takes whole numbers, so Model->progress() is multiplied by this: a progress of 0.25 puts
// the bar at 250.
constexpr int kProgressSteps = 1000;

} // namespace

TfmList::TfmList(const TPrefixTable& PrefixTable, const TMeaningTables& Tables,
                 const TProductStore& Products, const TExportSettings& exportSettings,
                 QWidget* parent)
    : TCustomGlueForm(parent), exportSettings_(exportSettings) {
    setObjectName(QStringLiteral("fmList"));
    setFont(chrome::windowFont());
    chrome::applyWindowChrome(this, QSize(kClientWidth, kClientHeight));
    setAutoFillBackground(true);
    QPalette face = palette();
    face.setColor(QPalette::Window, chrome::kFaceColor);
    setPalette(face);
    // Comes before the controls: buildTable hands the model to the table, connectHandlers connects
    // to its signals, and relabel reads its path, columns and counts.
    Model = new TListModel(PrefixTable, Tables, Products, this);
    buildControls();
    connectHandlers();
    relabel();
}

// Places everything at fixed positions worked out from the client size. Captions stay empty here;
// relabel fills them in, so that a change of language needs no rebuilding.
void TfmList::buildControls() {
    labTitle = new QLabel(this);
    labTitle->setObjectName(QStringLiteral("labTitle"));
    labTitle->setFont(chrome::windowFont(true));
    labTitle->setGeometry(24, 10, kClientWidth - 80, 18);
    btnClose = TJetButton::fromResources(QStringLiteral("close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->move(kClientWidth - 40, 8);

    const int top = kCaptionHeight + 4;
    labShow = new QLabel(this);
    labShow->setGeometry(16, top + 3, 60, 18);
    cbFilter = new QComboBox(this);
    cbFilter->setObjectName(QStringLiteral("cbFilter"));
    // Three empty entries, because relabel uses setItemText, which changes existing items and adds
    // none.
    cbFilter->addItems({QString(), QString(), QString()});
    cbFilter->setGeometry(78, top, 110, 22);
    labFind = new QLabel(this);
    labFind->setGeometry(200, top + 3, 56, 18);
    edFind = new QLineEdit(this);
    edFind->setObjectName(QStringLiteral("edFind"));
    edFind->setGeometry(258, top, 110, 22);
    chkHeader = new QCheckBox(this);
    chkHeader->setObjectName(QStringLiteral("chkHeader"));
    chkHeader->setGeometry(376, top, 206, 22);
    btnSave = new QPushButton(this);
    btnSave->setObjectName(QStringLiteral("btnSave"));
    btnSave->setGeometry(586, top, 158, 23);

    buildTable(top + 30);

    // With a height of 460 this is 404. The table starts at 68 and is 460 - 68 - 64 = 328 high, so
    // it ends at 396, 8 pixels above this strip.
    const int bottom = kClientHeight - 56;
    labSummary = new QLabel(this);
    labSummary->setObjectName(QStringLiteral("labSummary"));
    labSummary->setGeometry(16, bottom + 6, 330, 18);
    Progress = new QProgressBar(this);
    Progress->setObjectName(QStringLiteral("Progress"));
    Progress->setRange(0, kProgressSteps);
    Progress->setGeometry(350, bottom + 4, 200, 20);
    btnCancel = new QPushButton(this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(560, bottom + 3, 90, 23);
    btnExport = new QPushButton(this);
    btnExport->setObjectName(QStringLiteral("btnExport"));
    btnExport->setGeometry(16, bottom + 28, 300, 23);
    // Gives "R0,0,716,34": the region ends 4 pixels left of btnClose, which sits at x = 720.
    CaptionRegion =
        new TCaptionRegion(this, QStringLiteral("R0,0,%1,%2").arg(kClientWidth - 44).arg(34));
    progressTimer_ = new QTimer(this);
    progressTimer_->setInterval(100);
    // Has to come last: it touches the progress bar, the buttons, the check box and the timer,
    // which must all exist by now.
    setBusy(false);
}

void TfmList::buildTable(int tableTop) {
    Table = new QTableView(this);
    Table->setObjectName(QStringLiteral("Table"));
    // Setting the model also creates the table's selection model, which connectHandlers connects
    // to. Setting another model later would replace that selection model and leave the connection
    // on the old one.
    Table->setModel(Model);
    Table->setGeometry(16, tableTop, kClientWidth - 32, kClientHeight - tableTop - 64);
    Table->setSelectionBehavior(QAbstractItemView::SelectRows);
    Table->setSelectionMode(QAbstractItemView::SingleSelection);
    Table->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                           QAbstractItemView::AnyKeyPressed);
    Table->verticalHeader()->setVisible(false);
    Table->verticalHeader()->setDefaultSectionSize(20);
    Table->horizontalHeader()->setSectionsClickable(true);
    // Makes the header emit customContextMenuRequested, which opens headerMenu.
    Table->horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    Table->horizontalHeader()->setDefaultSectionSize(110);
    Table->setWordWrap(false);
}

// Runs once, after buildControls, since it needs the controls, the timer and the table's selection
// model.
void TfmList::connectHandlers() {
    connect(btnClose, &TJetButton::clicked, this, [this] { close(); });
    auto* escape = new QAction(this);
    escape->setShortcut(QKeySequence(Qt::Key_Escape));
    addAction(escape);
    // Goes through close(), as the close button does, so closeEvent asks about unsaved edits here
    // too.
    connect(escape, &QAction::triggered, this, [this] { close(); });
    auto* save = new QAction(this);
    save->setObjectName(QStringLiteral("actSave"));
    save->setShortcut(QKeySequence::Save);
    save->setShortcutContext(Qt::WindowShortcut);
    addAction(save);
    connect(save, &QAction::triggered, this, [this] { saveAs(); });
    connect(btnSave, &QPushButton::clicked, this, [this] { saveAs(); });
    connect(btnExport, &QPushButton::clicked, this, [this] { exportPictures(); });
    connect(btnCancel, &QPushButton::clicked, Model, &TListModel::cancel);
    // The index is cast straight to TFilter, so the order of the entries (all, failed, corrected)
    // must match that enum. The activated signal comes from the user's choice only, not from
    // changes made in code.
    connect(cbFilter, &QComboBox::activated, this,
            [this](int index) { Model->setFilter(static_cast<TListModel::TFilter>(index)); });
    connect(edFind, &QLineEdit::returnPressed, this, [this] { findNext(); });
    // Uses clicked, which setChecked does not emit: when shapeChanged below sets the box from the
    // model, no new check is started.
    connect(chkHeader, &QCheckBox::clicked, this, [this](bool header) {
        // Set before the model call, so that a finished signal raised during the call would still
        // have the last word on the busy state.
        setBusy(true);
        Model->setHeader(header);
    });
    connect(Table->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int section) { headerClicked(section); });
    connect(Table->horizontalHeader(), &QWidget::customContextMenuRequested, this,
            [this](QPoint at) { headerMenu(at); });
    connect(Table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { rowSelected(); });
    connect(Model, &TListModel::countsChanged, this, [this] { updateSummary(); });
    connect(Model, &TListModel::shapeChanged, this, [this] {
        chkHeader->setChecked(Model->hasHeader());
        Table->setColumnWidth(0, 56); // the line number
    });
    connect(Model, &TListModel::finished, this,
            [this](const QString& error) { workFinished(error); });
    connect(Model, &QAbstractItemModel::modelReset, this, [this] {
        // The selection model stays; the current row is gone.
        Table->horizontalHeader()->setSortIndicatorShown(false);
    });
    // Progress is polled by the timer, every 100 ms while busy. The cast cuts off the fraction:
    // 0.3456 shows as 345.
    connect(progressTimer_, &QTimer::timeout, this,
            [this] { Progress->setValue(static_cast<int>(Model->progress() * kProgressSteps)); });
}

// Sets every text that depends on the language, and may be called again at any time after the
// controls are built. The title also holds the list's file name, so openList calls this once the
// model has its new path.
void TfmList::relabel() {
    labShow->setText(lang(msg::kListShow));
    cbFilter->setItemText(0, lang(msg::kListAll));
    cbFilter->setItemText(1, lang(msg::kListFailed));
    cbFilter->setItemText(2, lang(msg::kListCorrected));
    labFind->setText(lang(msg::kListFind));
    setHint(edFind, lang(msg::kListFindHint));
    chkHeader->setText(lang(msg::kListHeader));
    btnSave->setText(lang(msg::kListSave));
    setHint(btnSave, lang(msg::kListSaveHint));
    btnExport->setText(lang(msg::kListExportPictures));
    setHint(btnExport, lang(msg::kListExportHint));
    btnCancel->setText(lang(msg::kListCancel));
    setHint(btnClose, lang(msg::kListCloseHint));
    const QString name = QFileInfo(Model->path()).fileName();
    setWindowTitle(lang(msg::kListTitle).arg(name));
    labTitle->setText(windowTitle());
    // Makes the table ask for the column captions again. With no columns, columnCount() - 1 would
    // be -1; max keeps the end of the range at 0.
    Model->headerDataChanged(Qt::Horizontal, 0, std::max(0, Model->columnCount() - 1));
    updateSummary();
}

void TfmList::openList(const QString& path) {
    Model->open(path);
    relabel();
    setBusy(true);
    show();
    raise();
    activateWindow();
}

// Changes only what the window shows and allows; it neither starts nor stops work in the model.
// The table, the filter and the find field stay usable while busy.
void TfmList::setBusy(bool busy) {
    Progress->setVisible(busy);
    btnCancel->setVisible(busy);
    btnSave->setEnabled(!busy);
    btnExport->setEnabled(!busy);
    chkHeader->setEnabled(!busy);
    if (busy) {
        Progress->setValue(0);
        progressTimer_->start();
    } else {
        progressTimer_->stop();
    }
}

void TfmList::workFinished(const QString& error) {
    // Done before the message box, which waits for the user: otherwise the progress bar and Cancel
    // would stay up behind it.
    setBusy(false);
    updateSummary();
    if (!error.isEmpty())
        QMessageBox::warning(this, lang(msg::kListCannotOpen), error);
}

// The numbers fill %1 valid, %2 corrected and %3 failed, so a translation may put them in another
// order. This overwrites the "saved" and "pictures written" messages, which share the label.
void TfmList::updateSummary() {
    const TListModel::TCounts counts = Model->counts();
    labSummary->setText(
        lang(msg::kListSummary).arg(counts.Valid).arg(counts.Corrected).arg(counts.Failed));
}

void TfmList::headerClicked(int section) {
    // A click on one of the input's columns checks that column; on the
    // others it sorts by them.
    if (const int input = Model->inputColumnOf(section); input > 0) {
        // A click on the column already checked, or during other work, does nothing; the return
        // below keeps it from turning into a sort.
        if (input != Model->checkedColumn() && !Model->busy()) {
            setBusy(true);
            Model->setCheckedColumn(input);
        }
        return;
    }
    QHeaderView* header = Table->horizontalHeader();
    const Qt::SortOrder order = header->isSortIndicatorShown() &&
                                        header->sortIndicatorSection() == section &&
                                        header->sortIndicatorOrder() == Qt::AscendingOrder
                                    ? Qt::DescendingOrder
                                    : Qt::AscendingOrder;
    // The model is sorted directly and the indicator set by hand, as the table's own sorting is
    // not switched on.
    Model->sort(section, order);
    header->setSortIndicator(section, order);
    header->setSortIndicatorShown(true);
}

// Offers sorting for the input's columns as well, where a plain click chooses the column to check
// instead.
void TfmList::headerMenu(QPoint at) {
    const int section = Table->horizontalHeader()->logicalIndexAt(at);
    // The section is -1 when the click lands beyond the last column.
    if (section < 0 || Model->busy())
        return;
    QMenu menu(this);
    QHeaderView* header = Table->horizontalHeader();
    const auto sortBy = [this, header, section](Qt::SortOrder order) {
        Model->sort(section, order);
        header->setSortIndicator(section, order);
        header->setSortIndicatorShown(true);
    };
    menu.addAction(lang(msg::kListSortAscending), this, [sortBy] { sortBy(Qt::AscendingOrder); });
    menu.addAction(lang(msg::kListSortDescending), this, [sortBy] { sortBy(Qt::DescendingOrder); });
    if (Model->inputColumnOf(section) > 0)
        menu.addAction(lang(msg::kListCheckColumn), this, [this, section] {
            setBusy(true);
            Model->setCheckedColumn(Model->inputColumnOf(section));
        });
    // Blocks until the menu closes, so the menu can live on the stack while its actions run.
    menu.exec(header->mapToGlobal(at));
}

void TfmList::findNext() {
    // With no current row the search gets -1, the place before row 0.
    const int from = Table->currentIndex().isValid() ? Table->currentIndex().row() : -1;
    const int row = Model->find(edFind->text(), from);
    if (row < 0) {
        QApplication::beep();
        return;
    }
    // Moving to another row also fires currentRowChanged, so a number that is found goes out
    // through rowSelected like one that is clicked.
    Table->setCurrentIndex(Model->index(row, Model->checkedColumn()));
    Table->scrollTo(Table->currentIndex());
}

void TfmList::rowSelected() {
    const QModelIndex current = Table->currentIndex();
    // Nothing is sent while the model is busy, nor when there is no current row.
    if (current.isValid() && !Model->busy())
        emit numberSelected(Model->checkedNumber(current.row()));
}

// Makes the model's save, which reports by signal, look like a plain call. The error text starts
// as "cancelled" and keeps that value if no saved signal arrives; an empty message means success.
bool TfmList::saveTo(const QString& path) {
    // The window stays in use while the list is written, with the progress
    // and Cancel shown as while it is read.
    QString error = QStringLiteral("cancelled");
    QEventLoop loop;
    // Connected before save() is called, so that a signal raised during the call is caught. In
    // that case saving() is already false and the loop is not entered, where it would wait for a
    // quit that has passed.
    const QMetaObject::Connection done =
        connect(Model, &TListModel::saved, &loop, [&error, &loop](const QString& message) {
            error = message;
            loop.quit();
        });
    setBusy(true);
    Model->save(path);
    if (Model->saving())
        loop.exec();
    // The program ending leaves the loop early: the save is stopped.
    if (Model->saving())
        Model->stopSave();
    disconnect(done);
    // Asks the model instead of passing false, as the window stayed in use during the loop and
    // other work may be running.
    setBusy(Model->busy());
    // A cancelled save returns false without a message, since the user asked for it.
    if (error == QLatin1String("cancelled"))
        return false;
    if (!error.isEmpty()) {
        QMessageBox::warning(this, titleFromCaption(lang(msg::kListSave)), error);
        return false;
    }
    labSummary->setText(lang(msg::kListSaved).arg(QFileInfo(path).fileName()));
    return true;
}

bool TfmList::saveAs() {
    if (Model->busy() || Model->path().isEmpty())
        return false;
    QFileDialog dialog(this, titleFromCaption(lang(msg::kListSave)));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(saveDialogFilters(lang(msg::kListSaveFilter)));
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    const QFileInfo input(Model->path());
    dialog.setDirectory(input.absolutePath());
    // Suggests a new name beside the input: "orders.v2.txt" gives "orders.v2-checked.csv", as
    // completeBaseName drops only the last suffix.
    dialog.selectFile(input.completeBaseName() + QStringLiteral("-checked.csv"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    return saveTo(dialog.selectedFiles().constFirst());
}

bool TfmList::confirmClose() {
    if (!Model->edited())
        return true;
    QMessageBox box(QMessageBox::Question, windowTitle(),
                    lang(msg::kListUnsavedEdits).arg(QFileInfo(Model->path()).fileName()),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    box.setObjectName(QStringLiteral("unsavedBox"));
    box.setDefaultButton(QMessageBox::Save);
    switch (box.exec()) {
    case QMessageBox::Save:
        // The answer is that of the save itself, so leaving the file dialog or a failed write
        // keeps the window open.
        return saveAs();
    case QMessageBox::Discard:
        Model->forgetEdits();
        return true;
    default:
        return false;
    }
}

void TfmList::closeEvent(QCloseEvent* event) {
    if (!confirmClose()) {
        // Ignoring the event keeps the window open; the base class sees the event only once
        // closing is agreed.
        event->ignore();
        return;
    }
    TCustomGlueForm::closeEvent(event);
}

void TfmList::exportPictures() {
    if (Model->busy())
        return;
    // A corrected number's check digit is one the supplier never printed:
    // its picture is made only when asked for.
    bool includeCorrected = false;
    // Without corrected numbers the question is skipped. No goes on with the valid numbers only,
    // while Cancel ends the export before a folder is asked for.
    if (const std::size_t corrected = Model->counts().Corrected; corrected > 0) {
        QMessageBox box(QMessageBox::Question, titleFromCaption(lang(msg::kListExportPictures)),
                        lang(msg::kListIncludeCorrected).arg(corrected),
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, this);
        box.setObjectName(QStringLiteral("includeCorrectedBox"));
        box.setDefaultButton(QMessageBox::No);
        const int answer = box.exec();
        if (answer == QMessageBox::Cancel)
            return;
        includeCorrected = answer == QMessageBox::Yes;
    }
    const QString folder = QFileDialog::getExistingDirectory(
        this, lang(msg::kListPicturesFolder), QFileInfo(Model->path()).absolutePath());
    // The folder is empty when the dialog was cancelled.
    if (!folder.isEmpty())
        exportPicturesTo(folder, includeCorrected);
}

int TfmList::exportPicturesTo(const QString& folder, bool includeCorrected) {
    TOptions options;
    options.PictureDir = toStd(folder);
    // The settings are held by reference, so each export uses their present values; they must
    // outlive the window.
    options.Picture = exportOptions(exportSettings_);
    options.MagnificationGiven = true;
    TPictureWriter pictures(options);
    const TListModel::TCounts counts = Model->counts();
    QProgressDialog progress(
        titleFromCaption(lang(msg::kListExportPictures)), lang(msg::kListCancel), 0,
        static_cast<int>(counts.Valid + (includeCorrected ? counts.Corrected : 0)), this);
    // For a modal progress dialog setValue also handles waiting events, which lets the Cancel
    // button respond although the export runs in one call.
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(500);
    // A number listed twice (with the same add-on) is one file.
    std::set<std::string> written;
    int rows = 0;
    const auto picture = [&](TBarcodeType type, std::string_view number, std::string_view addOn) {
        // Counts rows, repeated numbers included, to match the dialog's maximum: 40 valid and 5
        // corrected give 45 when corrected ones are wanted, else 40.
        progress.setValue(++rows);
        std::string name(number);
        // The plus sign keeps number and add-on apart: without it "12" with "3" and "1" with "23"
        // would share the key "123".
        name.append(1, '+').append(addOn);
        // A repeated number fails the insert, so save is not called again for it. A name whose
        // save failed is taken out, so that the set holds only pictures that were written.
        if (written.insert(name).second && !pictures.save(type, number, addOn)) {
            written.erase(name);
            return false;
        }
        return !progress.wasCanceled();
    };
    // If the folder cannot be made, no picture is tried.
    const bool ok = TPictureWriter::makeFolder(options.PictureDir) &&
                    Model->forEachSuccess(picture, includeCorrected);
    progress.reset();
    if (!ok && !progress.wasCanceled()) {
        QMessageBox::warning(this, lang(msg::kListPicturesFailed),
                             QString::fromStdString(pictures.error()));
        return -1;
    }
    // Counts files, not rows: three rows with one number repeated give 2.
    const int files = static_cast<int>(written.size());
    labSummary->setText(lang(msg::kListPicturesWritten).arg(files).arg(folder));
    return files;
}

void TfmList::showEvent(QShowEvent* event) {
    // Centres the window on its first showing only; later it appears where the user left it.
    if (!shownBefore_) {
        shownBefore_ = true;
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            // The available area need not begin at 0, so its corner is added. In an area of 1920
            // by 1040 at 0,0, a window of 760 by 460 goes to 580,290.
            setPosition(area.left() + (area.width() - width()) / 2,
                        area.top() + (area.height() - height()) / 2);
        }
    }
    TCustomGlueForm::showEvent(event);
}
