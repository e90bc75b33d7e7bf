#include "app/mainwindow.h"

#include "app/about.h"
#include "app/imageview.h"
#include "app/langtext.h"
#include "app/picture.h"
#include "app/picturefile.h"
#include "app/platform/hints.h"
#include "app/platform/maskedit.h"
#include "app/platform/settings.h"
#include "chrome/captionregion.h"
#include "chrome/chromelook.h"
#include "chrome/flatcontrols.h"
#include "chrome/internetlink.h"
#include "chrome/jetbutton.h"
#include "data/checkrun.h"
#include "data/language.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFrame>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSettings>
#include <QStyledItemDelegate>
#include <QSystemTrayIcon>

#include <algorithm>
#include <array>

namespace {

// Edit masks of the number field, indexed by TBarcodeType.
constexpr std::array<const char*, 5> kEditMasks = {
    "",                  // autodetect: free text
    "9999999999999;1;_", // EAN-13
    "999999999999;1;_",  // UPC-A
    "99999999;1;_",      // EAN-8
    "\\09999999;1;_",    // UPC-E: a fixed leading "0"
};
static_assert(kEditMasks.size() == TypeNames.size());

constexpr int kClientWidth = 416;
constexpr int kClientHeight = 252;
constexpr int kPanelImageHeight = 71;
constexpr int kHintHeight = 13;
constexpr int kLinkWidth = 126;
constexpr int kLinkHeight = 13;
constexpr QColor kSplitterColor{216, 220, 223};
constexpr int kTrayBalloonMs = 10000;
constexpr int kTypeItemHeight = 13;

QString Lang(int index) {
    return LangText(LangStrings[static_cast<size_t>(index)]);
}

// The application's show-hint hook: every tooltip passes through it.
class TShowHintHook : public QObject {
  public:
    TShowHintHook(Tfm* fm) : QObject(fm), fm_(fm) { qApp->installEventFilter(this); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::ToolTip || !watched->isWidgetType())
            return false;
        bool canShow = false;
        fm_->DisplayHint(static_cast<QWidget*>(watched)->toolTip(), canShow);
        return !canShow;
    }

  private:
    Tfm* fm_;
};

// The type selector's list draws its items at a fixed height.
class TFixedItemHeight : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width(), kTypeItemHeight};
    }
};

bool IsEnter(const QKeyEvent* key) {
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

// A flat speed button with a glyph of the program's artwork.
TFlatSpeedButton* MakeButton(QWidget* parent, const char* name, const char* glyph,
                             const QRect& geometry) {
    auto* button = new TFlatSpeedButton(QStringLiteral(":/chrome/") + QLatin1String(glyph), parent);
    button->setObjectName(QLatin1String(name));
    button->setGeometry(geometry);
    return button;
}

// Fills a control with the face colour, so it hides the background picture.
void PaintFace(QWidget* w) {
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, chrome::kFaceColor);
    w->setPalette(pal);
}

QLabel* MakeLabel(QWidget* parent, const char* name, const QString& caption, QPoint at) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QLatin1String(name));
    label->move(at);
    label->adjustSize();
    return label;
}

} // namespace

Tfm::Tfm(QWidget* parent) : Tfm(ResolveDataLocation(), parent) {}

Tfm::Tfm(const TDataLocation& location, QWidget* parent)
    : TCustomGlueForm(parent), trayAvailable_(&QSystemTrayIcon::isSystemTrayAvailable) {
    setObjectName(QStringLiteral("fm"));
    AppDir = location.AppDir;
    ProductList.SetPath(location.ProductsPath);
    buildControls();
    FormCreate();
}

Tfm::~Tfm() = default;

void Tfm::buildControls() {
    setWindowTitle(QStringLiteral("Zintarra"));
    setFont(chrome::WindowFont());
    // Borderless (as every glue window) and not resizable; FormCreate cuts
    // it to its rounded outline.
    setFixedSize(kClientWidth, kClientHeight);
    imgBack = chrome::AddBackgroundPicture(this, QStringLiteral(":/chrome/main_back.png"),
                                           QStringLiteral("imgBack"));

    Splitter = new QFrame(this);
    Splitter->setObjectName(QStringLiteral("Splitter"));
    Splitter->setFrameShape(QFrame::HLine);
    Splitter->setFrameShadow(QFrame::Sunken);
    Splitter->setGeometry(8, 227, 400, 2);
    Splitter->setCursor(Qt::ArrowCursor);
    // The bevel's two lines cover the colour at this height.
    Splitter->setAutoFillBackground(true);
    QPalette splitterColours = Splitter->palette();
    splitterColours.setColor(QPalette::Window, kSplitterColor);
    Splitter->setPalette(splitterColours);

    labHint = new QLabel(this);
    labHint->setObjectName(QStringLiteral("labHint"));
    labHint->setGeometry(16, 232, 0, kHintHeight);
    PaintFace(labHint);

    btnMenu = MakeButton(this, "btnMenu", "menu.png", {88, 6, 23, 22});
    btnMin = TJetButton::fromResources(QStringLiteral("min"), this);
    btnMin->setObjectName(QStringLiteral("btnMin"));
    btnMin->move(360, 8);
    btnClose = TJetButton::fromResources(QStringLiteral("close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->move(384, 8);

    Panel = new QFrame(this);
    Panel->setObjectName(QStringLiteral("Panel"));
    Panel->setFrameShape(QFrame::NoFrame);
    Panel->setGeometry(8, 48, 401, 177);
    PaintFace(Panel);

    labType = MakeLabel(Panel, "labType", QStringLiteral("Type"), {5, 8});
    cbType = new QComboBox(Panel);
    cbType->setObjectName(QStringLiteral("cbType"));
    cbType->setGeometry(56, 5, 117, 19);
    cbType->setItemDelegate(new TFixedItemHeight(cbType));
    cbType->addItem(QStringLiteral("Autodetect"));
    for (size_t i = 1; i < TypeNames.size(); ++i)
        cbType->addItem(QLatin1String(TypeNames[i]));
    cbType->setCurrentIndex(-1);

    labNumber = MakeLabel(Panel, "labNumber", QStringLiteral("Number"), {179, 8});
    edNumber = new TMaskEdit(Panel);
    edNumber->setObjectName(QStringLiteral("edNumber"));
    edNumber->setGeometry(244, 5, 121, 19);
    btnCheck = MakeButton(Panel, "btnCheck", "tick.png", {370, 2, 25, 25});

    labProduct = MakeLabel(Panel, "labProduct", QStringLiteral("Product"), {5, 36});
    edProduct = new QLineEdit(Panel);
    edProduct->setObjectName(QStringLiteral("edProduct"));
    edProduct->setGeometry(56, 33, 310, 19);
    btnSaveProduct = MakeButton(Panel, "btnSaveProduct", "diskette.png", {370, 30, 25, 25});

    PanelImage = new QFrame(Panel);
    PanelImage->setObjectName(QStringLiteral("PanelImage"));
    PanelImage->setFrameStyle(QFrame::Box | QFrame::Plain);
    PanelImage->setLineWidth(1);
    PanelImage->setFocusPolicy(Qt::TabFocus);
    PanelImage->setGeometry(0, 56, 120, kPanelImageHeight);
    ImageView = new TImageView(Image, PanelImage);
    ImageView->setObjectName(QStringLiteral("Image"));
    ImageView->setGeometry(1, 1, 118, kPanelImageHeight - 2);

    memo = new QPlainTextEdit(Panel);
    memo->setObjectName(QStringLiteral("memo"));
    memo->setReadOnly(true);
    memo->setGeometry(124, 58, 273, 95);

    btnSave = MakeButton(Panel, "btnSave", "diskette.png", {2, 129, 25, 25});
    btnPrint = MakeButton(Panel, "btnPrint", "printer.png", {29, 129, 25, 25});
    FlatSpeedButton1 = MakeButton(Panel, "FlatSpeedButton1", "printer.png", {56, 129, 25, 25});
    FlatSpeedButton1->hide();

    edLink = new TInternetLink(QStringLiteral("Check ZedIzed at Internet"), QString(), Panel);
    edLink->setObjectName(QStringLiteral("edLink"));
    edLink->Opener = &OpenWithShell;
    edLink->move(124, 160);
    fitLink();
    edLink->setEnabled(false);

    setTabOrder(cbType, edNumber);
    setTabOrder(edNumber, edProduct);
    setTabOrder(edProduct, PanelImage);
    setTabOrder(PanelImage, memo);

    Menu = new QMenu(QStringLiteral("Menu"), this);
    Menu->setObjectName(QStringLiteral("Menu"));
    mnOptions = Menu->addAction(QStringLiteral("&Options..."));
    mnOptions->setObjectName(QStringLiteral("mnOptions"));
    mnOptions->setVisible(false);
    mnLanguage = Menu->addMenu(QStringLiteral("&Language"));
    mnLanguage->setObjectName(QStringLiteral("mnLanguage"));
    mnUseTrayIcon = Menu->addAction(QStringLiteral("&Use tray icon"));
    mnUseTrayIcon->setObjectName(QStringLiteral("mnUseTrayIcon"));
    mnUseTrayIcon->setCheckable(true);
    mnPrinterSetup = Menu->addAction(QStringLiteral("&Printer Setup..."));
    mnPrinterSetup->setObjectName(QStringLiteral("mnPrinterSetup"));
    mnAbout = Menu->addAction(QStringLiteral("&About..."));
    mnAbout->setObjectName(QStringLiteral("mnAbout"));
    actHelp = new QAction(QStringLiteral("&Help"), this);
    actHelp->setObjectName(QStringLiteral("actHelp"));
    actHelp->setShortcut(QKeySequence(Qt::Key_F1));
    addAction(actHelp); // F1 works anywhere in the window
    Menu->addAction(actHelp);
    mnHelp = actHelp;
    languageGroup_ = new QActionGroup(this);
    languageGroup_->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);

    TrayIcon = new QSystemTrayIcon(this);
    TrayIcon->setObjectName(QStringLiteral("TrayIcon"));
    TrayIcon->setToolTip(QStringLiteral("Zintarra"));
    TrayIcon->setIcon(QIcon(QStringLiteral(":/chrome/zintarra_16.png")));

    SaveDialogFilter = SaveDialogFilters(QStringLiteral("Bitmaps (*.bmp)|*.bmp"));

    edNumber->installEventFilter(this);
    edProduct->installEventFilter(this);

    connect(cbType, &QComboBox::activated, this, [this] { cbTypeChange(); });
    connect(btnCheck, &TFlatSpeedButton::clicked, this, [this] { btnCheckClick(); });
    connect(btnSaveProduct, &TFlatSpeedButton::clicked, this, [this] { btnSaveProductClick(); });
    connect(btnSave, &TFlatSpeedButton::clicked, this, [this] { btnSaveClick(); });
    connect(btnPrint, &TFlatSpeedButton::clicked, this, [this] { btnPrintClick(); });
    connect(btnMenu, &TFlatSpeedButton::clicked, this, [this] { btnMenuClick(); });
    connect(btnMin, &TJetButton::clicked, this, [this] { btnMinClick(); });
    connect(btnClose, &TJetButton::clicked, this, [this] { btnCloseClick(); });
    connect(mnUseTrayIcon, &QAction::triggered, this, [this] { mnUseTrayIconClick(); });
    connect(mnPrinterSetup, &QAction::triggered, this, [this] { mnPrinterSetupClick(); });
    connect(mnAbout, &QAction::triggered, this, [this] { mnAboutClick(); });
    connect(actHelp, &QAction::triggered, this, [this] { actHelpExecute(); });
    connect(TrayIcon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
                    TrayIconClick();
            });
    // The popup menu is also the context menu of the menu button.
    btnMenu->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(btnMenu, &QWidget::customContextMenuRequested, this,
            [this](QPoint at) { Menu->popup(btnMenu->mapToGlobal(at)); });
    // Dragging the title or the grip moves the window; a right click there
    // opens the menu at the pointer. Made last, so it lies over the controls.
    CaptionRegion =
        new TCaptionRegion(this, QStringLiteral("R0,0,84,40\r\nX\r\nR110,0,350,40"), Menu);
}

void Tfm::fitLink() {
    // The designed width, or the caption's when a language makes it wider,
    // so the caption is never cut.
    const QSize text = edLink->sizeHint();
    edLink->resize(std::max(kLinkWidth, text.width()), std::max(kLinkHeight, text.height()));
}

void Tfm::FormCreate() {
    // The product list starts empty and is filled from the store's file.
    ProductList.ProductList.clear();
    // The window never changes size, so its outline is cut once.
    chrome::ApplyRoundOutline(this);
    ProductList.LoadProducts();
    LoadPrefixTable(AppDir, PrefixTable);
    readSettings();
    ProcessSettings();
    fillLanguageMenu();
    hintTracker_ = new THintTracker(this);
    hintTracker_->install(qApp);
    connect(hintTracker_, &THintTracker::hintChanged, this, [this] { DisplayStatusHint(); });
    new TShowHintHook(this);
    ModuleWidth = 1;
    BarHeight = 50;
    cbTypeChange();
}

void Tfm::readSettings() {
    QSettings settings{QString::fromLatin1(kOrganisation), QString::fromLatin1(kApplication)};
    const TSettingsValues values = ReadSettings(settings);
    SetPosition(values.Left, values.Top);
    CurrentLanguage = values.Language;
    // Setting the index from the program fires no change handler; an index
    // that names no item leaves nothing selected.
    cbType->setCurrentIndex(values.Type >= 0 && values.Type < cbType->count() ? values.Type : -1);
    edNumber->SetValue(EntryTextForStoredNumber(values.Number, cbType->currentIndex()));
    CheckCount = values.Total;
    mnUseTrayIcon->setChecked(values.UseTrayIcon);
    MinimizeNotify = values.MinimizeNotify;
    SaveDialogInitialDir = values.InitialDir;
}

bool Tfm::FormDestroy() {
    std::string error;
    if (!ProductList.SaveProducts(&error)) {
        QMessageBox::critical(
            this, QStringLiteral("Zintarra"),
            QStringLiteral("The product names could not be saved.\n%1").arg(LangText(error)));
        return false;
    }
    TSettingsValues values;
    values.Left = x();
    values.Top = y();
    values.Total = CheckCount;
    values.Type = cbType->currentIndex();
    values.Number = edNumber->Value();
    values.Language = CurrentLanguage;
    values.UseTrayIcon = mnUseTrayIcon->isChecked();
    values.MinimizeNotify = MinimizeNotify;
    values.InitialDir = SaveDialogInitialDir;
    QSettings settings{QString::fromLatin1(kOrganisation), QString::fromLatin1(kApplication)};
    if (!WriteSettings(settings, values))
        QMessageBox::critical(this, QStringLiteral("Zintarra"),
                              QStringLiteral("The settings could not be saved to %1.")
                                  .arg(QDir::toNativeSeparators(settings.fileName())));
    return true;
}

bool Tfm::event(QEvent* e) {
    // The program's focused window changes to this window once, when it is
    // first activated after start-up; closing a modal window or returning
    // from another application gives it back without a new activation.
    if (e->type() == QEvent::WindowActivate && !activated_) {
        activated_ = true;
        FormActivate();
    }
    // With the tray icon in use, a minimise by any means (the taskbar, the
    // window manager) leaves only the icon, as the minimise button does.
    if (e->type() == QEvent::WindowStateChange && isMinimized() && trayInUse())
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (isMinimized() && trayInUse())
                    hide();
            },
            Qt::QueuedConnection);
    return TCustomGlueForm::event(e);
}

bool Tfm::eventFilter(QObject* watched, QEvent* e) {
    if (watched == edNumber) {
        if (e->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(e);
            if (IsEnter(key)) {
                QChar ch(13);
                edNumberKeyPress(ch);
                if (ch.isNull())
                    return true;
            }
        } else if (e->type() == QEvent::KeyRelease) {
            if (!static_cast<QKeyEvent*>(e)->isAutoRepeat())
                edNumberKeyUp();
        }
    } else if (watched == edProduct && e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        if (IsEnter(key)) {
            QChar ch(13);
            edProductKeyPress(ch);
            if (ch.isNull())
                return true;
        }
    }
    return TCustomGlueForm::eventFilter(watched, e);
}

void Tfm::FormActivate() {
    completenessTest();
}

void Tfm::cbTypeChange() {
    SelectedType = cbType->currentIndex();
    if (SelectedType >= 0 && SelectedType < static_cast<int>(kEditMasks.size()))
        edNumber->SetEditMask(QLatin1String(kEditMasks[static_cast<size_t>(SelectedType)]));
}

void Tfm::edNumberKeyPress(QChar& Key) {
    if (Key.unicode() == 13) {
        Key = QChar();
        btnCheckClick();
    }
}

void Tfm::edNumberKeyUp() {
    completenessTest();
}

void Tfm::completenessTest() {
    const int T = SelectedType;
    const auto complete = [this](qsizetype length) {
        const QString value = edNumber->Value();
        return value.size() == length && !value.contains(QLatin1Char(' '));
    };
    if ((T == btEAN13 || T == btAutodetect) && complete(13)) {
        btnCheckClick();
        return;
    }
    if ((T == btUPCA || T == btAutodetect) && complete(12)) {
        btnCheckClick();
        return;
    }
    if (edNumber->Value().size() == 8 &&
        (T == btUPCE || (T == btAutodetect && edNumber->Value().startsWith(QLatin1Char('0')))) &&
        complete(8)) {
        btnCheckClick();
        return;
    }
    if ((T == btEAN8 || T == btAutodetect) && complete(8))
        btnCheckClick();
}

void Tfm::btnCheckClick() {
    ++CheckCount;
    edLink->setEnabled(false);
    edProduct->clear();
    memo->clear();
    Image.Clear();
    CheckMessage.clear();

    const std::string Number = ToStd(edNumber->Value());
    LastCheckType = SelectedType;
    LastCheckNumber = Number;

    const TCheckOutcome outcome = RunCheck(SelectedType, Number, PrefixTable, &ProductList, &Image);
    CheckMessage = outcome.CheckMessage;
    showPicture(outcome.PanelWidth);

    QStringList lines;
    for (const std::string& line : outcome.Lines)
        lines << LangText(line);
    memo->setPlainText(lines.join(QLatin1Char('\n')));
    if (outcome.Success) {
        if (!outcome.Link.empty()) {
            edLink->Link = FromStd(outcome.Link);
            edLink->setEnabled(true);
        }
        LastCheckNumber = outcome.Number;
        if (outcome.Product)
            edProduct->setText(LangText(*outcome.Product));
    }
    LastCheckType = outcome.WorkingType;
}

void Tfm::showPicture(int panelWidth) {
    if (panelWidth > 0) {
        PanelImage->resize(panelWidth, kPanelImageHeight);
        ImageView->resize(panelWidth - 2, kPanelImageHeight - 2);
    }
    ImageView->update();
}

void Tfm::btnSaveProductClick() {
    const auto result = ProductList.StoreProductName(LastCheckType, LastCheckNumber,
                                                     edProduct->text().toStdString());
    if (result == TProductStore::TStoreResult::NoTypeKnown)
        QMessageBox::warning(this, QStringLiteral("Zintarra"), Lang(msg::NoTypeDetected),
                             QMessageBox::Ok);
}

void Tfm::edProductKeyPress(QChar& Key) {
    if (Key.unicode() == 13) {
        Key = QChar();
        btnSaveProductClick();
    }
}

void Tfm::btnSaveClick() {
    QFileDialog dialog(this);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("bmp"));
    dialog.setNameFilters(SaveDialogFilter);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setOption(QFileDialog::ReadOnly, false);
    if (!SaveDialogInitialDir.isEmpty())
        dialog.setDirectory(SaveDialogInitialDir);
    dialog.selectFile(edNumber->Value() + QStringLiteral(".bmp"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    if (Image.Empty())
        return;
    QString error;
    if (!SavePictureFile(PictureToImage(Image.Picture()), dialog.selectedFiles().constFirst(),
                         &error))
        QMessageBox::critical(this, QStringLiteral("Zintarra"), error);
}

void Tfm::btnPrintClick() {
    QPrinter& printer = Printer();
    // A printer that writes a file (chosen in the printer setup) needs no
    // installed printer.
    if (printer.outputFileName().isEmpty() && QPrinterInfo::availablePrinters().isEmpty()) {
        QMessageBox::warning(this, QStringLiteral("Zintarra"),
                             QStringLiteral("No printer is installed. Install a printer to print "
                                            "the barcode, or save it as a bitmap file."));
        return;
    }
    printer.setDocName(QString());
    QPainter painter;
    if (!painter.begin(&printer)) {
        QMessageBox::critical(this, QStringLiteral("Zintarra"),
                              QStringLiteral("Printing could not be started on %1.")
                                  .arg(printer.printerName().isEmpty()
                                           ? QDir::toNativeSeparators(printer.outputFileName())
                                           : printer.printerName()));
        return;
    }
    if (!Image.Empty()) {
        const QImage picture = PictureToImage(Image.Picture());
        const QRect target =
            PrintRect(picture.width(), picture.height(), printer.logicalDpiX(), logicalDpiY());
        painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
        painter.drawImage(target, picture);
    }
    painter.end();
}

QPrinter& Tfm::Printer() {
    if (!printer_)
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer_;
}

void Tfm::mnPrinterSetupClick() {
    QPrintDialog dialog(&Printer(), this);
    dialog.exec();
}

bool Tfm::SetLanguage(QString Name) {
    const int selected = cbType->currentIndex();
    cbType->clear();
    for (const char* name : TypeNames)
        cbType->addItem(QLatin1String(name));
    cbType->setCurrentIndex(selected);

    std::string resolved;
    if (!LoadLanguage(AppDir, ToStd(Name), LangStrings, &resolved)) {
        QMessageBox::critical(this, QStringLiteral("Zintarra"),
                              QStringLiteral("Can't set the language"), QMessageBox::Ok);
        return false;
    }
    actHelp->setEnabled(!HelpFilePath(AppDir, resolved).empty());
    cbType->setItemText(0, Lang(0));
    relabel();
    return true;
}

void Tfm::relabel() {
    const auto caption = [](QLabel* label, int index) {
        label->setText(Lang(index));
        label->adjustSize();
    };
    caption(labType, 1);
    caption(labNumber, 2);
    edLink->setText(Lang(3));
    fitLink();
    SetHint(edLink, Lang(3));
    mnOptions->setText(Lang(7));
    mnAbout->setText(Lang(9));
    actHelp->setText(Lang(10));
    if (fmAbout)
        fmAbout->SetCloseHints(Lang(28));
    SetHint(btnMin, Lang(29));
    SetHint(btnClose, Lang(30));
    SetHint(btnCheck, Lang(31));
    SetHint(cbType, Lang(32));
    SetHint(memo, Lang(33));
    SetHint(btnSave, Lang(35));
    SaveDialogFilter = SaveDialogFilters(Lang(36));
    mnUseTrayIcon->setText(Lang(37));
    SetHint(mnUseTrayIcon, Lang(38));
    SetHint(mnAbout, Lang(39));
    SetHint(mnLanguage->menuAction(), Lang(40));
    SetHint(mnHelp, Lang(41));
    caption(labProduct, 44);
    SetHint(btnSaveProduct, Lang(45));
    SetHint(ImageView, Lang(46));
    SetHint(edProduct, Lang(47));
    SetHint(edNumber, Lang(48));
    SetHint(btnPrint, Lang(50));
    mnPrinterSetup->setText(Lang(51));
    SetHint(mnPrinterSetup, Lang(52));
    SetHint(btnMenu, Lang(53));
}

void Tfm::fillLanguageMenu() {
    for (const std::string& name : LanguageMenuItems(AppDir)) {
        const QString caption = FromStd(name);
        auto* item = new QAction(caption, this);
        mnLanguage->addAction(item);
        item->setObjectName(QStringLiteral("mnLang_") + caption);
        item->setCheckable(true);
        item->setChecked(caption == CurrentLanguage);
        if (item->isChecked())
            checkedLanguageItem_ = item;
        languageGroup_->addAction(item);
        connect(item, &QAction::triggered, this, [this, item] { mnLangClick(item); });
        LanguageItems << item;
    }
}

void Tfm::mnLangClick(QAction* Sender) {
    if (SetLanguage(Sender->text())) {
        CurrentLanguage = Sender->text();
        checkedLanguageItem_ = Sender;
    }
    // A click has already moved the group's mark to the clicked item; it
    // stays only when the language applied.
    for (QAction* item : LanguageItems)
        item->setChecked(item == checkedLanguageItem_);
    CurrentLanguage = FromStd(StripAccelerator(ToStd(CurrentLanguage)));
}

void Tfm::btnMenuClick() {
    Menu->popup(pos());
}

void Tfm::btnMinClick() {
    if (!MinimizeNotify && mnUseTrayIcon->isChecked() && trayAvailable_()) {
        TrayIcon->showMessage(QStringLiteral("Zintarra"), Lang(34), QSystemTrayIcon::Information,
                              kTrayBalloonMs);
        MinimizeNotify = true;
    }
    if (trayInUse())
        hide();
    else
        showMinimized();
}

bool Tfm::trayInUse() const {
    return mnUseTrayIcon->isChecked() && trayAvailable_();
}

void Tfm::btnCloseClick() {
    close();
}

void Tfm::mnUseTrayIconClick() {
    // The action has already toggled its own check mark.
    ProcessSettings();
}

void Tfm::ProcessSettings() {
    TrayIcon->setVisible(mnUseTrayIcon->isChecked());
}

void Tfm::mnAboutClick() {
    if (fmAbout)
        fmAbout->ShowModal();
}

void Tfm::TrayIconClick() {
    if (isMinimized())
        showNormal();
    show();
    raise();
    activateWindow();
}

void Tfm::actHelpExecute() {
    const std::string path = HelpFilePath(AppDir, ToStd(CurrentLanguage));
    if (!path.empty())
        OpenWithShell(FromStd(path));
}

void Tfm::DisplayStatusHint() {
    labHint->setText(LongHint(hintTracker_->currentHint()));
    labHint->resize(labHint->sizeHint().width(), kHintHeight);
    labHint->repaint();
}

void Tfm::DisplayHint(const QString&, bool& canShow) {
    canShow = true;
}
