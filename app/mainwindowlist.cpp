// The main window's part in checking lists: opening a list file in the list
// window, and showing the number of a row selected there.
#include "app/mainwindow.h"

#include "app/langtext.h"
#include "app/listwindow.h"
#include "app/picturefile.h"
#include "app/picturereading.h"
#include "app/platform/maskedit.h"
#include "cli/listread.h"
#include "data/langids.h"

#include <QComboBox>
#include <QFileDialog>

void Tfm::mnCheckListClick() {
    QFileDialog dialog(this, titleFromCaption(lang(msg::kListItem)));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(saveDialogFilters(lang(msg::kListOpenFilter)));
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        openList(dialog.selectedFiles().constFirst());
}

void Tfm::openList(const QString& path) {
    if (!fmList_) {
        fmList_ = std::make_unique<TfmList>(PrefixTable, listTables_, ProductList, ExportSettings);
        connect(fmList_.get(), &TfmList::numberSelected, this,
                [this](const QString& number) { showListNumber(number); });
    }
    fmList_->openList(path);
}

void Tfm::openFile(const QString& path) {
    if (isListPath(toStd(path)))
        openList(path);
    else
        PictureReading->readFile(path);
}

void Tfm::showListNumber(const QString& number) {
    // The list checks with the type detected; so does the window here.
    if (SelectedType != 0) {
        cbType->setCurrentIndex(0);
        cbTypeChange();
    }
    edNumber->setValue(number);
    btnCheckClick();
}
