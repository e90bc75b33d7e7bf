// The main window: number entry and type selection, the check and its
// description, the product name, saving and printing the picture, the
// popup menu with language, tray and help, and the status line for hints.
#pragma once

#include "app/platform/help.h"
#include "app/platform/shell.h"
#include "chrome/uCustomGlueForm.h"
#include "data/checkrun.h"
#include "data/prefixes.h"
#include "data/products.h"
#include "data/publications.h"
#include "platform/appdir.h"
#include "platform/settings.h"
#include "symbology/canvas.h"
#include "symbology/printlayout.h"

#include <QString>

#include <memory>
#include <optional>
#include <string>

class QAction;
class QActionGroup;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPrinter;
class QSystemTrayIcon;
class TCaptionRegion;
class TFlatSpeedButton;
class TfmAbout;
class TfmList;
class THelpWindow;
class TfmTwoD;
class TImageView;
class TInternetLink;
class TJetButton;
class TMaskEdit;
class TPictureReading;
class TfmPrintCheck;
namespace scan {
struct TScannedSymbol;
}

class Tfm : public TCustomGlueForm {
    Q_OBJECT
  public:
    // Builds the window and runs FormCreate with the data location of the
    // running program.
    explicit Tfm(QWidget* parent = nullptr);
    // The same with a given data location (AppDir and the product file).
    explicit Tfm(const TDataLocation& location, QWidget* parent = nullptr);
    ~Tfm() override;

    // The About window, whose texts SetLanguage relabels too.
    void setAboutWindow(TfmAbout* about) { fmAbout = about; }
    // The 2D code window, which follows the number checked and the language.
    void setTwoDWindow(TfmTwoD* twoD) { fmTwoD = twoD; }

    // Whether a notification area exists; replaceable where none can be
    // asked for.
    using TTrayAvailability = bool (*)();
    void setTrayAvailability(TTrayAvailability available) { trayAvailable_ = available; }

    // How the help action opens the help: the desktop's opener for a path or
    // an address, and whether the desktop has a program for help files.
    using THelpOpener = bool (*)(const QString& pathOrUrl);
    using TChmHandlerQuery = bool (*)();
    THelpOpener HelpOpener = &openWithShell;
    TChmHandlerQuery ChmHandlerQuery = &hasChmHandler;

    // State, in the order the window keeps it.
    int SelectedType = -1;
    int LastCheckType = 0;
    int ModuleWidth = 0;
    int BarHeight = 0;
    std::string LastCheckNumber;
    std::string LastCheckAddOn; // the add-on drawn beside the last symbol; empty for none
    std::string CheckMessage;
    TPrefixTable PrefixTable;
    TPrefixTable PrefixTable8; // GS1-8 prefixes, for EAN-8 numbers
    TIsbnRanges IsbnRanges;    // the ISBN agency's ranges, for books
    QList<QAction*> LanguageItems;
    std::string AppDir;
    QString CurrentLanguage;
    int CheckCount = 0;
    bool MinimizeNotify = false;
    TProductStore ProductList;

    // The picture the check draws.
    TImage Image;

    // Handlers and methods.
    void FormCreate();
    // Writes the product store, then the settings. Returns false, after
    // telling the user, when the product store could not be written; the
    // settings are then left as they were.
    bool FormDestroy();
    void FormActivate();
    void cbTypeChange();
    // Key is the character typed; set to 0 to swallow it.
    void edNumberKeyPress(QChar& Key);
    void edNumberKeyUp();
    void btnCheckClick();
    void btnSaveProductClick();
    void edProductKeyPress(QChar& Key);
    void btnSaveClick();
    void btnPrintClick();
    void mnPrinterSetupClick();
    void mnExportForPrintClick();
    void mnCopyPictureClick();
    // Asks for artwork or a scan and shows the print check of its symbol.
    void mnPrintCheckClick();
    void mnPrintCheckLastClick();
    void showPrintCheck(const scan::TScannedSymbol& symbol, const QString& name);
    // The print check's report window; null until the first report.
    TfmPrintCheck* printCheckWindow() const { return fmPrintCheck_.get(); }
    void mnOpenPictureClick();
    // Lists (app/mainwindowlist.cpp): "Check a list..." asks for a file;
    // openList shows it in the list window; openFile takes a file given on
    // the command line, a list or a picture by its name; a row selected in
    // the list is shown here, checked as the list checked it.
    void mnCheckListClick();
    void openList(const QString& path);
    void openFile(const QString& path);
    void showListNumber(const QString& number);
    TfmList* listWindow() const { return fmList_.get(); }
    // A number read from a picture: into the number field, under a type
    // that fits it, then checked, with a line saying where it was read.
    void pictureSymbolRead(const scan::TScannedSymbol& symbol, const QString& name);
    bool SetLanguage(QString Name);
    void mnLangClick(QAction* Sender);
    void btnMenuClick();
    void btnMinClick();
    void btnCloseClick();
    // Closes the main window as a signal or the desktop's logout asks, so
    // that the program ends the normal way. ask: whether unsaved list edits
    // may be asked about (Save / Discard / Cancel); without, they are
    // dropped. Returns false when the user kept the program running.
    bool closeForExit(bool ask);
    void mnUseTrayIconClick();
    void mnAboutClick();
    void mnTwoDClick();
    void matrixSymbolRead(const scan::TScannedSymbol& symbol, const QString& name);
    void TrayIconClick();
    void actHelpExecute();
    // The web link found no program for its address.
    void linkNotOpened(const QString& link);
    // The program's own help window, made when the desktop cannot show help.
    THelpWindow* helpWindow() const { return helpWindow_; }
    void DisplayStatusHint();
    void DisplayHint(const QString& hint, bool& canShow);
    void ProcessSettings();

    // The save dialog's settings.
    QStringList SaveDialogFilter;
    QString SaveDialogInitialDir;
    // The export dialog's choices, kept between runs; Copy picture uses them too.
    TExportSettings ExportSettings;
    // The symbol of the last check, for the export and the clipboard; none
    // while there is no picture.
    std::optional<printlayout::TPrintSymbol> lastSymbol() const;

    // Controls.
    QLabel* imgBack = nullptr;
    QFrame* Splitter = nullptr;
    QLabel* labHint = nullptr;
    TFlatSpeedButton* btnMenu = nullptr;
    TJetButton* btnMin = nullptr;
    TJetButton* btnClose = nullptr;
    QFrame* Panel = nullptr;
    QLabel* labType = nullptr;
    QComboBox* cbType = nullptr;
    QLabel* labNumber = nullptr;
    TMaskEdit* edNumber = nullptr;
    TFlatSpeedButton* btnCheck = nullptr;
    QLabel* labProduct = nullptr;
    QLineEdit* edProduct = nullptr;
    TFlatSpeedButton* btnSaveProduct = nullptr;
    QFrame* PanelImage = nullptr;
    TImageView* ImageView = nullptr; // the picture control "Image"
    QPlainTextEdit* memo = nullptr;
    TFlatSpeedButton* btnSave = nullptr;
    TFlatSpeedButton* btnPrint = nullptr;
    TFlatSpeedButton* FlatSpeedButton1 = nullptr;
    TInternetLink* edLink = nullptr;
    QMenu* Menu = nullptr;
    QAction* mnOptions = nullptr;
    QMenu* mnLanguage = nullptr;
    QAction* mnUseTrayIcon = nullptr;
    QAction* mnPrinterSetup = nullptr;
    QAction* mnExportForPrint = nullptr;
    QAction* mnCopyPicture = nullptr;
    QAction* mnPrintCheck = nullptr;
    QAction* mnPrintCheckLast = nullptr; // the print check of the picture last read
    QAction* mnOpenPicture = nullptr;
    QAction* mnCheckList = nullptr;
    // Reads pictures opened from the menu, dropped on the window or pasted.
    TPictureReading* PictureReading = nullptr;
    QAction* mnAbout = nullptr;
    QAction* mnTwoD = nullptr;
    QAction* actHelp = nullptr;
    QAction* mnHelp = nullptr; // the menu's entry for actHelp
    QSystemTrayIcon* TrayIcon = nullptr;
    // The caption areas that move the window; a right click there opens Menu.
    TCaptionRegion* CaptionRegion = nullptr;
    // The program's printer, made at its first use: setting up a printer
    // asks the print system, which would slow down the start.
    QPrinter& printer();

  protected:
    bool event(QEvent* event) override;
    // Closing the main window ends the program: the list's unsaved edits are
    // asked about first, then every other window of the program closes.
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    // The builders, in app/mainwindowbuild.cpp.
    void buildControls();
    void setKeyboardOrder();
    void openMenuFromKeyboard();
    void buildFrame();
    void buildEntry();
    void buildResult();
    void buildMenu();
    void connectHandlers();
    // A flat button with a glyph of the program's artwork, placed from the
    // layout table; a click runs handler (none when null).
    TFlatSpeedButton* addButton(QWidget* parent, const char* name, const char* glyph,
                                void (Tfm::*handler)());
    // A popup menu item kept in member; a click runs handler (none when null).
    QAction* addMenuItem(QAction* Tfm::*member, const char* name, const char* caption,
                         void (Tfm::*handler)());
    void fitLink();
    void readSettings();
    void fillLanguageMenu();
    void relabel();
    void completenessTest();
    // Reading pictures: a file dropped on the window or on its fields, and
    // a picture (or a copied file) pasted outside the number field.
    bool pictureDropped(QEvent* event);
    void pastePicture();
    void showPicture(int panelWidth);
    // The description of the field's value: the check's outcome and the
    // notes that belong to the value. Counts nothing; btnCheckClick counts.
    void describeNumber();
    // The field's value changed: a result or notes that belong to another
    // value leave the window at once.
    void numberEdited();
    // Empties the picture, the description, the product field and the link,
    // and forgets the last check, so nothing can be stored for it.
    void clearResult();
    // What a fixed type's mask had no room for (an add-on typed or pasted).
    void numberLeftOver(const QString& text);
    bool trayInUse() const;
    // While a modal window blocks this one (any dialog or message box of
    // it), the actions, buttons and keys that open another are disabled,
    // so that quick repeated use cannot stack a second one over the first.
    void offerDialogs(bool offered);

    TfmAbout* fmAbout = nullptr;
    THelpWindow* helpWindow_ = nullptr;
    // The field's value the shown result describes; null while none is shown.
    QString describedValue_;
    // Lines that belong to one value of the field and stay below its
    // description through every check of it: where it was read, and an
    // add-on a fixed type left out. They go when the value changes.
    struct TValueNotes {
        QString Value;
        bool Read = false;
        std::string ReadFrom;    // file name, empty for a pasted picture
        int ReadPage = 0;        // PDF page, 0 for a picture
        std::string OtherNumber; // also read at the symbol's place: an uncertain read
        QString LeftOut;         // digits a fixed type's mask had no room for
    };
    TValueNotes notes_;
    TfmTwoD* fmTwoD = nullptr;
    QActionGroup* languageGroup_ = nullptr;
    QAction* checkedLanguageItem_ = nullptr;
    TTrayAvailability trayAvailable_;
    bool activated_ = false;
    bool dialogOpen_ = false;
    bool askOnClose_ = true; // whether closing may ask about unsaved edits
    // What opens a dialog or a message box: actions, buttons and key
    // shortcuts, each with an "enabled" property.
    QList<QObject*> dialogOpeners_;
    std::unique_ptr<QPrinter> printer_;
    TMeaningTables listTables_{&PrefixTable8, &IsbnRanges};
    std::unique_ptr<TfmList> fmList_; // made at its first use
    // The print check's report window, made when first needed.
    std::unique_ptr<TfmPrintCheck> fmPrintCheck_;
};
