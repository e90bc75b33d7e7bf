// The list window: a list file checked line by line, in a table with a
// filter, sorting, finding, a summary line, saving with the result columns
// and the pictures of the valid numbers. Skinned and glued to the main
// window like the About window.
#pragma once

#include "app/listmodel.h"
#include "chrome/uCustomGlueForm.h"
#include "platform/settings.h"

#include <QString>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;
class QTimer;
class TCaptionRegion;
class TJetButton;

class TfmList : public TCustomGlueForm {
    Q_OBJECT
  public:
    // The tables and products the numbers are checked against; they must
    // outlive the window. exportSettings: the print export's choices, used
    // for the pictures.
    TfmList(const TPrefixTable& PrefixTable, const TMeaningTables& Tables,
            const TProductStore& Products, const TExportSettings& exportSettings,
            QWidget* parent = nullptr);

    // Opens the list at path: the window shows, the rows fill in as they
    // are read.
    void openList(const QString& path);
    // Writes the list to path (its type by the name); false after telling
    // the user why.
    bool saveTo(const QString& path);
    // Asks for the file, then saveTo; false when nothing was saved.
    bool saveAs();
    // Whether the window may close: true when no edit is unsaved, else the
    // user's answer to Save / Discard / Cancel (Save asks for the file).
    bool confirmClose();
    // Asks whether corrected numbers are wanted too (when there are any)
    // and for a folder, then writes the pictures there.
    void exportPictures();
    // Writes one picture of every distinct valid number (and corrected one,
    // when included) to folder; the count of files written, -1 after
    // telling the user what failed.
    int exportPicturesTo(const QString& folder, bool includeCorrected = false);
    void relabel();

    TListModel* Model = nullptr;
    QLabel* labTitle = nullptr;
    TJetButton* btnClose = nullptr;
    QLabel* labShow = nullptr;
    QComboBox* cbFilter = nullptr;
    QLabel* labFind = nullptr;
    QLineEdit* edFind = nullptr;
    QCheckBox* chkHeader = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* btnExport = nullptr;
    QTableView* Table = nullptr;
    QLabel* labSummary = nullptr;
    QProgressBar* Progress = nullptr;
    QPushButton* btnCancel = nullptr;
    TCaptionRegion* CaptionRegion = nullptr;

  signals:
    // A row was selected: its number, as checked, for the main window.
    void numberSelected(const QString& number);

  protected:
    void showEvent(QShowEvent* event) override;
    // Unsaved edits are asked about first (the close button, Escape, the
    // program ending).
    void closeEvent(QCloseEvent* event) override;

  private:
    void buildControls();
    void buildTable(int top);
    void connectHandlers();
    void headerClicked(int section);
    void headerMenu(QPoint at);
    void findNext();
    void updateSummary();
    void workFinished(const QString& error);
    void setBusy(bool busy);
    void rowSelected();

    const TExportSettings& exportSettings_;
    QTimer* progressTimer_ = nullptr;
    bool shownBefore_ = false;
};
