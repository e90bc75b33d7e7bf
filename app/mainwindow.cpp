#include "app/mainwindow.h"

#include "app/about.h"
#include "app/copypicture.h"
#include "app/exportdialog.h"
#include "app/helpwindow.h"
#include "app/imageview.h"
#include "app/langtext.h"
#include "app/listwindow.h"
#include "app/mainlayout.h"
#include "app/numberentry.h"
#include "app/picturedialogs.h"
#include "app/picturereading.h"
#include "app/platform/maskedit.h"
#include "app/printcheck.h"
#include "app/qttranslations.h"
#include "app/tray.h"
#include "app/twodwindow.h"
#include "chrome/chromelook.h"
#include "chrome/hints.h"
#include "chrome/internetlink.h"
#include "data/checkrun.h"
#include "data/langids.h"
#include "data/language.h"
#include "imaging/scan/scan.h"
#include "platform/settings.h"
#include "symbology/addon.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrinter>
#include <QRegularExpression>
#include <QSettings>
#include <QSystemTrayIcon>
#include <QUrl>

#include <algorithm>
#include <limits>

namespace {

// The picture frame keeps its designed height; its width follows the symbology.
constexpr int kPanelImageHeight = findMainLayoutPlace("PanelImage")->Geometry.height();
constexpr int kHintHeight = 13;
constexpr int kLinkWidth = 126;
constexpr int kLinkHeight = 13;
constexpr int kTrayBalloonMs = 10000;

bool isEnter(const QKeyEvent* key) {
    return key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
}

} // namespace

Tfm::Tfm(QWidget* parent) : Tfm(resolveDataLocation(), parent) {}

Tfm::Tfm(const TDataLocation& location, QWidget* parent)
    : TCustomGlueForm(parent), trayAvailable_(&QSystemTrayIcon::isSystemTrayAvailable) {
    setObjectName(QStringLiteral("fm"));
    AppDir = location.AppDir;
    ProductList.setPath(location.ProductsPath);
    buildControls();
    FormCreate();
}

Tfm::~Tfm() = default;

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
    chrome::applyRoundOutline(this);
    // The window goes on without what cannot be read: an unreadable store is
    // kept as it is at exit, a missing or damaged table leaves its meanings
    // out.
    ProductList.LoadProducts();
    LoadPrefixTable(AppDir, PrefixTable);
    loadPrefixTable8(AppDir, PrefixTable8);
    loadIsbnRanges(AppDir, IsbnRanges);
    readSettings();
    ProcessSettings();
    fillLanguageMenu();
    // The application's hint hooks: a change of its current hint updates
    // the status line, and every tooltip asks DisplayHint first.
    THints* hints = THints::application();
    connect(hints, &THints::hintChanged, this, [this] { DisplayStatusHint(); });
    hints->setShowHintHook(this, [this](const QString& hint) {
        bool canShow = false;
        DisplayHint(hint, canShow);
        return canShow;
    });
    ModuleWidth = 1;
    BarHeight = 50;
    cbTypeChange();
}

void Tfm::readSettings() {
    QSettings settings{QString::fromLatin1(kOrganisation), QString::fromLatin1(kApplication)};
    const TSettingsValues values = ::readSettings(settings);
    setPosition(values.Left, values.Top);
    CurrentLanguage = values.Language;
    // Setting the index from the program fires no change handler; an index
    // that names no item leaves nothing selected.
    cbType->setCurrentIndex(values.Type >= 0 && values.Type < cbType->count() ? values.Type : -1);
    edNumber->setValue(entryTextForStoredNumber(values.Number, cbType->currentIndex()));
    CheckCount = values.Total;
    mnUseTrayIcon->setChecked(values.UseTrayIcon);
    MinimizeNotify = values.MinimizeNotify;
    SaveDialogInitialDir = values.InitialDir;
    ExportSettings = readExportSettings(settings);
}

bool Tfm::FormDestroy() {
    if (const TStatus saved = ProductList.SaveProducts(); !saved) {
        QMessageBox::critical(this, QStringLiteral("Zintarra"),
                              QStringLiteral("The product names could not be saved.\n%1")
                                  .arg(langText(saved.message())));
        return false;
    }
    TSettingsValues values;
    values.Left = x();
    values.Top = y();
    values.Total = CheckCount;
    values.Type = cbType->currentIndex();
    values.Number = edNumber->value();
    values.Language = CurrentLanguage;
    values.UseTrayIcon = mnUseTrayIcon->isChecked();
    values.MinimizeNotify = MinimizeNotify;
    values.InitialDir = SaveDialogInitialDir;
    QSettings settings{QString::fromLatin1(kOrganisation), QString::fromLatin1(kApplication)};
    if (!writeSettings(settings, values) || !writeExportSettings(settings, ExportSettings))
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
    // A modal window of the program opened or closed over this one.
    if (e->type() == QEvent::WindowBlocked)
        offerDialogs(false);
    else if (e->type() == QEvent::WindowUnblocked)
        offerDialogs(true);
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
            if (isEnter(key)) {
                QChar ch(13);
                edNumberKeyPress(ch);
                if (ch.isNull())
                    return true;
            }
        } else if (e->type() == QEvent::KeyRelease) {
            if (!static_cast<QKeyEvent*>(e)->isAutoRepeat())
                edNumberKeyUp();
        }
    }
    // The fields would take a dropped file's name as text.
    if ((watched == edNumber || watched == edProduct) && pictureDropped(e))
        return true;
    if (watched == edProduct && e->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(e);
        if (isEnter(key)) {
            QChar ch(13);
            edProductKeyPress(ch);
            if (ch.isNull())
                return true;
        }
    }
    return TCustomGlueForm::eventFilter(watched, e);
}

void Tfm::offerDialogs(bool offered) {
    dialogOpen_ = !offered;
    for (QObject* opener : std::as_const(dialogOpeners_))
        opener->setProperty("enabled", offered);
}

void Tfm::FormActivate() {
    completenessTest();
}

void Tfm::cbTypeChange() {
    SelectedType = cbType->currentIndex();
    const QString mask = editMaskFor(SelectedType);
    if (!mask.isNull())
        edNumber->setEditMask(mask);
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
    if (numberComplete(SelectedType, toStd(edNumber->value())))
        btnCheckClick();
}

void Tfm::btnCheckClick() {
    // The count comes from a setting the user may edit: it stops at the
    // largest value it can hold.
    if (CheckCount < std::numeric_limits<int>::max())
        ++CheckCount;
    describeNumber();
}

void Tfm::clearResult() {
    edLink->setEnabled(false);
    edProduct->clear();
    memo->clear();
    Image.clear();
    ImageView->update();
    CheckMessage.clear();
    LastCheckType = 0;
    LastCheckNumber.clear();
    LastCheckAddOn.clear();
    describedValue_ = QString();
}

void Tfm::numberEdited() {
    const QString value = edNumber->value();
    if (value != notes_.Value)
        notes_ = {};
    if (!describedValue_.isNull() && value != describedValue_)
        clearResult();
}

void Tfm::numberLeftOver(const QString& text) {
    // Only the digits count: a space or "+" alone adds no add-on.
    QString digits = text;
    digits.remove(QRegularExpression(QStringLiteral("[^0-9]")));
    if (digits.isEmpty() || SelectedType == btAutodetect)
        return;
    const QString value = edNumber->value();
    if (notes_.Value != value)
        notes_ = {value};
    notes_.LeftOut += digits;
    // The note shows at once under the value's description, or with the
    // check that the key's release starts.
    if (describedValue_ == value)
        describeNumber();
}

void Tfm::describeNumber() {
    edLink->setEnabled(false);
    edProduct->clear();
    memo->clear();
    Image.clear();
    CheckMessage.clear();

    const std::string Number = toStd(edNumber->value());
    describedValue_ = edNumber->value();
    LastCheckType = SelectedType;
    LastCheckNumber = Number;
    LastCheckAddOn.clear();

    const TCheckOutcome outcome = runCheck(SelectedType, Number, PrefixTable, &ProductList, &Image,
                                           {&PrefixTable8, &IsbnRanges});
    CheckMessage = outcome.CheckMessage;
    showPicture(outcome.PanelWidth);

    QStringList lines;
    for (const std::string& line : outcome.Lines)
        lines << langText(line);
    if (notes_.Value == describedValue_) {
        if (!notes_.LeftOut.isEmpty())
            lines << langText(
                formatPattern(LangStrings[msg::kAddOnLeftOut], toStd(notes_.LeftOut)));
        if (notes_.Read)
            lines << langText(scan::sourceLine(notes_.ReadFrom, notes_.ReadPage));
        if (notes_.Read && !notes_.OtherNumber.empty())
            lines << langText(formatPattern(LangStrings[msg::kScanUncertain], notes_.OtherNumber));
    }
    memo->setPlainText(lines.join(QLatin1Char('\n')));
    if (outcome.Success) {
        if (!outcome.Link.empty()) {
            edLink->Link = fromStd(outcome.Link);
            edLink->setEnabled(true);
            // The hint names where the link goes (GS1, Open Library, the ISSN Portal).
            if (const int hint = lookupHintEntry(outcome.LookupSite); hint >= 0)
                setHint(edLink, langText(LangStrings[static_cast<size_t>(hint)]));
        }
        LastCheckNumber = outcome.Number;
        LastCheckAddOn = outcome.AddOn;
        if (outcome.Product)
            edProduct->setText(langText(*outcome.Product));
    }
    LastCheckType = outcome.WorkingType;
    if (fmTwoD)
        fmTwoD->setNumber(static_cast<TBarcodeType>(LastCheckType),
                          outcome.Success ? LastCheckNumber : std::string());
}

void Tfm::showPicture(int panelWidth) {
    if (panelWidth > 0) {
        PanelImage->resize(panelWidth, kPanelImageHeight);
        ImageView->resize(panelWidth - 2, kPanelImageHeight - 2);
        // A symbol with an add-on is wider than the design's frame: the
        // description box then starts right of the frame, with the design's
        // gap, and keeps its right edge.
        const QRect frame = findMainLayoutPlace("PanelImage")->Geometry;
        const QRect box = findMainLayoutPlace("memo")->Geometry;
        const int left = std::max(box.left(), PanelImage->x() + panelWidth + box.left() -
                                                  (frame.left() + frame.width()));
        memo->setGeometry(left, box.top(), box.left() + box.width() - left, box.height());
    }
    ImageView->update();
}

void Tfm::btnSaveProductClick() {
    // Only the number of a successful check takes a name: after a failed
    // one the store refuses as it does without a type.
    const auto result = ProductList.storeProductName(LastCheckType, LastCheckNumber,
                                                     edProduct->text().toStdString());
    if (result == TProductStore::TStoreResult::NoTypeKnown ||
        result == TProductStore::TStoreResult::NotChecked)
        QMessageBox::warning(this, QStringLiteral("Zintarra"), lang(msg::kNoTypeDetected),
                             QMessageBox::Ok);
}

void Tfm::edProductKeyPress(QChar& Key) {
    if (Key.unicode() == 13) {
        Key = QChar();
        btnSaveProductClick();
    }
}

void Tfm::btnSaveClick() {
    savePictureAs(this, {SaveDialogFilter, SaveDialogInitialDir}, edNumber->value(), Image);
}

void Tfm::btnPrintClick() {
    printPicture(this, printer(), Image, logicalDpiY());
}

QPrinter& Tfm::printer() {
    if (!printer_)
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer_;
}

void Tfm::mnPrinterSetupClick() {
    setUpPrinter(this, printer());
}

std::optional<printlayout::TPrintSymbol> Tfm::lastSymbol() const {
    if (Image.empty())
        return std::nullopt;
    printlayout::TPrintSymbol symbol;
    symbol.Type = static_cast<TBarcodeType>(LastCheckType);
    symbol.Number = LastCheckNumber;
    symbol.AddOn = LastCheckAddOn;
    symbol.AddOnModules = addon::moduleString(LastCheckAddOn);
    return symbol;
}

void Tfm::mnExportForPrintClick() {
    const std::optional<printlayout::TPrintSymbol> symbol = lastSymbol();
    if (!symbol)
        return;
    TfmExport dialog(*symbol, ExportSettings, this);
    dialog.FallbackFolder = SaveDialogInitialDir;
    if (dialog.showModal())
        ExportSettings = dialog.settings();
}

void Tfm::mnCopyPictureClick() {
    if (const std::optional<printlayout::TPrintSymbol> symbol = lastSymbol())
        copyPicture(*symbol, ExportSettings);
}

bool Tfm::SetLanguage(QString Name) {
    const int selected = cbType->currentIndex();
    cbType->clear();
    for (const char* name : TypeNames)
        cbType->addItem(QLatin1String(name));
    cbType->setCurrentIndex(selected);

    std::string resolved;
    if (!loadLanguage(AppDir, toStd(Name), LangStrings, &resolved)) {
        QMessageBox::critical(this, QStringLiteral("Zintarra"),
                              QStringLiteral("Can't set the language"), QMessageBox::Ok);
        return false;
    }
    actHelp->setEnabled(helpAvailable(AppDir, fromStd(resolved)));
    useQtTranslations(lang(msg::kQtLanguageCode));
    relabel();
    // The description on screen was written in the language before.
    if (!describedValue_.isNull())
        describeNumber();
    return true;
}

void Tfm::fillLanguageMenu() {
    for (const std::string& name : languageMenuItems(AppDir)) {
        const QString caption = fromStd(name);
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
    CurrentLanguage = fromStd(stripAccelerator(toStd(CurrentLanguage)));
}

void Tfm::openMenuFromKeyboard() {
    btnMenuClick();
    // The first item is highlighted, so the arrow keys and Enter work at once.
    for (QAction* item : Menu->actions())
        if (item->isVisible() && item->isEnabled() && !item->isSeparator()) {
            Menu->setActiveAction(item);
            break;
        }
}

void Tfm::btnMenuClick() {
    Menu->popup(pos());
}

void Tfm::btnMinClick() {
    const TMinimiseStep step =
        minimiseStep(mnUseTrayIcon->isChecked(), trayAvailable_(), MinimizeNotify);
    if (step.ShowBalloon) {
        TrayIcon->showMessage(QStringLiteral("Zintarra"), lang(msg::kTrayBalloon),
                              QSystemTrayIcon::Information, kTrayBalloonMs);
        MinimizeNotify = true;
    }
    if (step.HideToTray)
        hide();
    else
        showMinimized();
}

bool Tfm::trayInUse() const {
    return minimiseStep(mnUseTrayIcon->isChecked(), trayAvailable_(), MinimizeNotify).HideToTray;
}

void Tfm::btnCloseClick() {
    close();
}

bool Tfm::closeForExit(bool ask) {
    askOnClose_ = ask;
    const bool closed = close();
    askOnClose_ = true;
    return closed;
}

void Tfm::closeEvent(QCloseEvent* event) {
    if (fmList_ && fmList_->isVisible()) {
        if (!askOnClose_)
            fmList_->Model->forgetEdits();
        if (!fmList_->close()) {
            event->ignore();
            return;
        }
    }
    // The tool windows, the help and any dialog still open go with the main
    // window; the program ends when it has closed.
    // (Closing one may delete another, hence the guarded pointers.)
    QList<QPointer<QWidget>> windows;
    for (QWidget* window : QApplication::topLevelWidgets())
        windows.append(window);
    for (const QPointer<QWidget>& window : windows)
        if (window && window != this && window->isVisible())
            window->close();
    TCustomGlueForm::closeEvent(event);
}

void Tfm::mnUseTrayIconClick() {
    // The action has already toggled its own check mark.
    ProcessSettings();
}

void Tfm::ProcessSettings() {
    TrayIcon->setVisible(mnUseTrayIcon->isChecked());
}

// The 2D code window for the number checked last, beside the main window
// the first time (where it glues), afterwards where it was left.
void Tfm::mnTwoDClick() {
    if (!fmTwoD)
        return;
    fmTwoD->setNumber(static_cast<TBarcodeType>(LastCheckType),
                      Image.empty() ? std::string() : LastCheckNumber);
    if (!fmTwoD->property("placed").toBool()) {
        fmTwoD->setProperty("placed", true);
        fmTwoD->setPosition(x() + width(), y());
    }
    fmTwoD->show();
    fmTwoD->raise();
    fmTwoD->activateWindow();
}

void Tfm::mnAboutClick() {
    if (fmAbout)
        fmAbout->showModal();
}

void Tfm::TrayIconClick() {
    restoreWindow(this);
}

void Tfm::actHelpExecute() {
    // The help file where the desktop can show it, else the same guide as
    // web pages in the browser.
    const QString target = helpTarget(AppDir, CurrentLanguage, ChmHandlerQuery());
    if (target.isEmpty() || HelpOpener(target))
        return;
    // Nothing on the desktop took it (no xdg-open, no browser): the guide
    // in the program's own window.
    const QString guide = helpGuide(AppDir, CurrentLanguage);
    if (guide.isEmpty())
        return;
    if (!helpWindow_)
        helpWindow_ = new THelpWindow(this);
    helpWindow_->showPage(guide);
}

void Tfm::linkNotOpened(const QString& link) {
    // No program took the address: it is shown to be copied into a browser.
    QMessageBox box(QMessageBox::Information, QStringLiteral("Zintarra"),
                    lang(msg::kAddressToCopy) + QStringLiteral("\n\n") + link, QMessageBox::Ok,
                    this);
    box.setObjectName(QStringLiteral("addressBox"));
    box.setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    box.exec();
}

void Tfm::DisplayStatusHint() {
    labHint->setText(longHint(THints::application()->currentHint()));
    labHint->resize(labHint->sizeHint().width(), kHintHeight);
    labHint->repaint();
}

void Tfm::DisplayHint(const QString&, bool& canShow) {
    canShow = true;
}

void Tfm::mnOpenPictureClick() {
    PictureReading->chooseFile();
}

void Tfm::mnPrintCheckClick() {
    PictureReading->chooseFile(true);
}

void Tfm::mnPrintCheckLastClick() {
    PictureReading->checkLastRead();
}

// The report window glues to the main window's right edge the first time.
void Tfm::showPrintCheck(const scan::TScannedSymbol& symbol, const QString& name) {
    const bool first = !fmPrintCheck_;
    if (first)
        fmPrintCheck_ = std::make_unique<TfmPrintCheck>();
    fmPrintCheck_->showReport(symbol, name);
    if (first)
        fmPrintCheck_->setPosition(x() + width(), y());
    fmPrintCheck_->show();
    fmPrintCheck_->raise();
}

namespace {

// The local file a drag carries, or an empty string.
QString droppedFile(const QMimeData* data) {
    if (!data || !data->hasUrls() || data->urls().size() != 1)
        return {};
    const QUrl url = data->urls().constFirst();
    return url.isLocalFile() ? url.toLocalFile() : QString();
}

} // namespace

bool Tfm::pictureDropped(QEvent* e) {
    if (e->type() != QEvent::DragEnter && e->type() != QEvent::DragMove &&
        e->type() != QEvent::Drop)
        return false;
    auto* drop = static_cast<QDropEvent*>(e);
    const QMimeData* data = drop->mimeData();
    // A file is read by its name, which the description gives; a picture
    // dragged from a program that offers no file is read as it comes.
    const QString path = droppedFile(data);
    if (path.isEmpty() && !(data && data->hasImage()))
        return false;
    drop->acceptProposedAction();
    if (e->type() != QEvent::Drop)
        return true;
    if (!path.isEmpty())
        openFile(path);
    else
        PictureReading->readImage(qvariant_cast<QImage>(data->imageData()));
    return true;
}

void Tfm::dragEnterEvent(QDragEnterEvent* e) {
    if (pictureDropped(e))
        PictureReading->prepare();
    else
        TCustomGlueForm::dragEnterEvent(e);
}

void Tfm::dropEvent(QDropEvent* e) {
    if (!pictureDropped(e))
        TCustomGlueForm::dropEvent(e);
}

void Tfm::pastePicture() {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data)
        return;
    if (data->hasImage())
        PictureReading->readImage(qvariant_cast<QImage>(data->imageData()));
    else if (const QString path = droppedFile(data); !path.isEmpty())
        PictureReading->readFile(path);
}

void Tfm::pictureSymbolRead(const scan::TScannedSymbol& symbol, const QString& name) {
    if (symbol.Matrix != scan::TMatrixFormat::None) {
        matrixSymbolRead(symbol, name);
        return;
    }
    const TReadInput read = readNumberInput(SelectedType, symbol.Type, symbol.Number, symbol.AddOn);
    if (read.Type != SelectedType) {
        cbType->setCurrentIndex(read.Type);
        cbTypeChange();
    }
    // The UPC-E mask holds the leading "0" itself.
    edNumber->setValue(fromStd(SelectedType == btUPCE ? read.Number.substr(1) : read.Number));
    // Where it was read stays with the value through later checks of it
    // (the Enter that closed the list of symbols arrives as a key release
    // in the field and checks again, as does a language change).
    notes_ = {edNumber->value()};
    notes_.Read = true;
    notes_.ReadFrom = toStd(name);
    notes_.ReadPage = symbol.Page;
    notes_.OtherNumber = symbol.OtherNumber;
    btnCheckClick();
}

// A QR Code or Data Matrix read: the GTIN of GS1 data is checked as a typed
// number, and under the check's lines stand the symbol's name, its data
// bracketed, each AI described and the verdict of GS1's rules; a symbol
// without GS1 data shows its text.
void Tfm::matrixSymbolRead(const scan::TScannedSymbol& symbol, const QString& name) {
    const std::optional<gs1::TGs1Data> data = twod::gs1OfSymbolText(symbol.Text, symbol.Gs1);
    const std::string gtin = data ? gs1::gtin14(*data) : std::string();
    if (!gtin.empty()) {
        if (SelectedType != btAutodetect) {
            cbType->setCurrentIndex(btAutodetect);
            cbTypeChange();
        }
        edNumber->setValue(fromStd(twod::typedFormOfGtin(gtin)));
        btnCheckClick();
    } else {
        memo->clear();
    }
    QStringList lines;
    lines << lang(msg::kTwoDReadLine)
                 .replace(QLatin1String("%s"),
                          QLatin1String(scan::matrixFormatName(symbol.Matrix)));
    if (!data) {
        lines << fromStd(symbol.Text) << lang(msg::kTwoDNotGs1);
    } else {
        lines << fromStd(gs1::bracketed(*data));
        for (const auto& [title, value] : gs1::describe(*data, LangStrings))
            lines << langText(title) + QStringLiteral(": ") + langText(value);
        if (data->Verdict != gs1::TGs1Verdict::Valid)
            lines << fromStd(data->Message);
        if (gtin.empty())
            lines << lang(msg::kTwoDNoGtin);
    }
    lines << langText(scan::sourceLine(toStd(name), symbol.Page));
    memo->appendPlainText(lines.join(QLatin1Char('\n')));
}
