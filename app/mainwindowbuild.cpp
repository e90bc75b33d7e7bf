// The main window's controls, built area by area, and their relabelling.
//
// Adding a control: give it a row in kMainLayout (app/mainlayout.h) under its
// object name, then create it in the builder of its area with MakeControl
// (or addButton for a flat button with its click handler), which names and
// places it from that row. When a language entry labels it, add a row to
// kRelabelRows (app/mainlayout.h): object name, msg:: entry, caption or hint.
//
// Adding a menu item: one addMenuItem line in buildMenu (the Tfm member that
// keeps it, object name, design caption, handler), and its caption and hint
// rows in kRelabelRows.
#include "app/mainwindow.h"

#include "app/about.h"
#include "app/imageview.h"
#include "app/langtext.h"
#include "app/listwindow.h"
#include "app/mainlayout.h"
#include "app/picturefile.h"
#include "app/picturereading.h"
#include "app/platform/maskedit.h"
#include "app/platform/shell.h"
#include "app/printcheck.h"
#include "app/tray.h"
#include "app/twodwindow.h"
#include "chrome/captionregion.h"
#include "chrome/chromelook.h"
#include "chrome/flatcontrols.h"
#include "chrome/hints.h"
#include "chrome/internetlink.h"
#include "chrome/jetbutton.h"
#include "data/checkrun.h"
#include "platform/appdir.h"

#include <QAction>
#include <QActionGroup>
#include <QColor>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QStyledItemDelegate>
#include <QtDebug>

#include <utility>

namespace {

constexpr int kClientWidth = 460;
constexpr int kClientHeight = 325;
constexpr QColor kSplitterColor{216, 220, 223};
constexpr int kTypeItemHeight = 13;

// The type selector's list draws its items at a fixed height.
class TFixedItemHeight : public QStyledItemDelegate {
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        return {QStyledItemDelegate::sizeHint(option, index).width(), kTypeItemHeight};
    }
};

// Names the control and puts it at its place in kMainLayout.
void place(QWidget* control, const char* name) {
    control->setObjectName(QLatin1String(name));
    const TControlPlace* row = findMainLayoutPlace(name);
    if (!row) {
        qWarning("The main window's layout has no place for %s", name);
        return;
    }
    if (row->Geometry.size().isNull())
        control->move(row->Geometry.topLeft());
    else
        control->setGeometry(row->Geometry);
}

// A control of type T on parent, made with the constructor arguments before
// the parent, named and placed.
template <class T, class... Args>
T* makeControl(QWidget* parent, const char* name, Args&&... args) {
    auto* control = new T(std::forward<Args>(args)..., parent);
    place(control, name);
    return control;
}

// A caption label, as wide as its caption.
QLabel* makeLabel(QWidget* parent, const char* name, const QString& caption) {
    auto* label = makeControl<QLabel>(parent, name, caption);
    label->adjustSize();
    return label;
}

// Fills a control with the face colour, so it hides the background picture.
void paintFace(QWidget* w) {
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, chrome::kFaceColor);
    w->setPalette(pal);
}

// Applies one relabel row to the control of that name under window.
// Whether a caption label names the control (its buddy).
bool hasCaptionLabel(const QWidget* control) {
    const QWidget* parent = control->parentWidget();
    if (!parent)
        return false;
    for (const QLabel* label : parent->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        if (label->buddy() == control)
            return true;
    return false;
}

// A widget's hint or caption, also as what screen readers say of it: the
// caption label names its control, the short hint names a control without
// one, and the long hint describes it.
void relabelWidget(QWidget* widget, TLabelPart part, const QString& text) {
    auto* label = qobject_cast<QLabel*>(widget);
    if (part == TLabelPart::Description) {
        widget->setAccessibleDescription(text);
    } else if (part == TLabelPart::Hint) {
        setHint(widget, text);
        if (!hasCaptionLabel(widget) && !label)
            widget->setAccessibleName(shortHint(text));
        widget->setAccessibleDescription(longHint(text));
    } else if (label) {
        label->setText(text);
        label->adjustSize();
        if (QWidget* named = label->buddy())
            named->setAccessibleName(QString(text).remove(QLatin1Char('&')));
    }
}

void relabel(QObject* window, const TRelabelRow& row) {
    QObject* target = window->findChild<QObject*>(QLatin1String(row.Name));
    if (auto* menu = qobject_cast<QMenu*>(target))
        target = menu->menuAction();
    const QString text = lang(row.Entry);
    if (auto* action = qobject_cast<QAction*>(target)) {
        if (row.Part == TLabelPart::Caption)
            action->setText(text);
        else if (row.Part == TLabelPart::Hint)
            setHint(action, text);
    } else if (auto* widget = qobject_cast<QWidget*>(target)) {
        relabelWidget(widget, row.Part, text);
    } else {
        qWarning("No control %s to relabel", row.Name);
    }
}

} // namespace

void Tfm::buildControls() {
    buildFrame();
    buildEntry();
    buildResult();
    buildMenu();
    TrayIcon = makeTrayIcon(this, [this] { TrayIconClick(); });
    SaveDialogFilter = saveDialogFilters(QStringLiteral("Bitmaps (*.bmp)|*.bmp"));
    connectHandlers();
    // Dragging the title or the grip moves the window; a right click there
    // opens the menu at the pointer. Made last, so it lies over the controls.
    CaptionRegion =
        new TCaptionRegion(this, QStringLiteral("R0,0,84,40\r\nX\r\nR110,0,394,40"), Menu);
}

TFlatSpeedButton* Tfm::addButton(QWidget* parent, const char* name, const char* glyph,
                                 void (Tfm::*handler)()) {
    auto* button = makeControl<TFlatSpeedButton>(
        parent, name, QStringLiteral(":/chrome/") + QLatin1String(glyph));
    if (handler)
        connect(button, &TFlatSpeedButton::clicked, this, [this, handler] { (this->*handler)(); });
    return button;
}

// The window itself, its background, the caption buttons, the status line
// and the panel that holds the entry and the result.
void Tfm::buildFrame() {
    setWindowTitle(QStringLiteral("Zintarra"));
    setFont(chrome::windowFont());
    // Borderless (as every glue window) and not resizable; FormCreate cuts
    // it to its rounded outline.
    setFixedSize(kClientWidth, kClientHeight);
    imgBack = chrome::addBackgroundPicture(this, QStringLiteral(":/chrome/main_back.png"),
                                           QStringLiteral("imgBack"));

    Splitter = makeControl<QFrame>(this, "Splitter");
    Splitter->setFrameShape(QFrame::HLine);
    Splitter->setFrameShadow(QFrame::Sunken);
    Splitter->setCursor(Qt::ArrowCursor);
    // The bevel's two lines cover the colour at this height.
    Splitter->setAutoFillBackground(true);
    QPalette splitterColours = Splitter->palette();
    splitterColours.setColor(QPalette::Window, kSplitterColor);
    Splitter->setPalette(splitterColours);

    labHint = makeControl<QLabel>(this, "labHint");
    paintFace(labHint);

    btnMenu = addButton(this, "btnMenu", "menu.png", &Tfm::btnMenuClick);
    btnMin = TJetButton::fromResources(QStringLiteral("min"), this);
    place(btnMin, "btnMin");
    btnClose = TJetButton::fromResources(QStringLiteral("close"), this);
    place(btnClose, "btnClose");

    Panel = makeControl<QFrame>(this, "Panel");
    Panel->setFrameShape(QFrame::NoFrame);
    paintFace(Panel);
}

// Type selector, number field and product name, each with its button.
void Tfm::buildEntry() {
    labType = makeLabel(Panel, "labType", QStringLiteral("Type"));
    cbType = makeControl<QComboBox>(Panel, "cbType");
    cbType->setItemDelegate(new TFixedItemHeight(cbType));
    cbType->addItem(QStringLiteral("Autodetect"));
    for (size_t i = 1; i < TypeNames.size(); ++i)
        cbType->addItem(QLatin1String(TypeNames[i]));
    cbType->setCurrentIndex(-1);

    labNumber = makeLabel(Panel, "labNumber", QStringLiteral("Number"));
    edNumber = makeControl<TMaskEdit>(Panel, "edNumber");
    // A number pasted from a spreadsheet cell leaves the cell's line break,
    // TABs and surrounding spaces behind.
    edNumber->setPasteFilter(
        [](const QString& pasted) { return fromStd(pastedNumber(toStd(pasted))); });
    btnCheck = addButton(Panel, "btnCheck", "tick.png", &Tfm::btnCheckClick);
    labType->setBuddy(cbType);
    labNumber->setBuddy(edNumber);

    labProduct = makeLabel(Panel, "labProduct", QStringLiteral("Product"));
    edProduct = makeControl<QLineEdit>(Panel, "edProduct");
    edProduct->setMaxLength(static_cast<int>(kMaxProductNameLength));
    btnSaveProduct = addButton(Panel, "btnSaveProduct", "diskette.png", &Tfm::btnSaveProductClick);
    labProduct->setBuddy(edProduct);
}

// The picture, the description, saving and printing, and the web link.
void Tfm::buildResult() {
    PanelImage = makeControl<QFrame>(Panel, "PanelImage");
    PanelImage->setFrameStyle(QFrame::Box | QFrame::Plain);
    PanelImage->setLineWidth(1);
    PanelImage->setFocusPolicy(Qt::TabFocus);
    ImageView = makeControl<TImageView>(PanelImage, "Image", Image);

    memo = makeControl<QPlainTextEdit>(Panel, "memo");
    memo->setReadOnly(true);

    btnSave = addButton(Panel, "btnSave", "diskette.png", &Tfm::btnSaveClick);
    btnPrint = addButton(Panel, "btnPrint", "printer.png", &Tfm::btnPrintClick);
    FlatSpeedButton1 = addButton(Panel, "FlatSpeedButton1", "printer.png", nullptr);
    FlatSpeedButton1->hide();

    edLink = makeControl<TInternetLink>(Panel, "edLink",
                                        QStringLiteral("Check ZedIzed at Internet"), QString());
    edLink->Opener = &openWithShell;
    connect(edLink, &TInternetLink::linkOpened, this, [this](const QString& link, bool opened) {
        if (!opened)
            linkNotOpened(link);
    });
    fitLink();
    edLink->setEnabled(false);

    setKeyboardOrder();
}

// Tab goes through the workflow in its order: type, number, check, product
// and its save button, the picture and its description, saving and printing
// the picture, the web link. The flat buttons and the link take the focus
// from the keyboard only, so a click leaves it where it was.
void Tfm::setKeyboardOrder() {
    for (QWidget* control :
         std::initializer_list<QWidget*>{btnCheck, btnSaveProduct, btnSave, btnPrint, edLink})
        control->setFocusPolicy(Qt::TabFocus);
    // Tab leaves the description box instead of staying in it.
    memo->setTabChangesFocus(true);
    QWidget* const order[] = {cbType,     edNumber, btnCheck, edProduct, btnSaveProduct,
                              PanelImage, memo,     btnSave,  btnPrint,  edLink};
    for (std::size_t i = 1; i < std::size(order); ++i)
        setTabOrder(order[i - 1], order[i]);
}

QAction* Tfm::addMenuItem(QAction* Tfm::*member, const char* name, const char* caption,
                          void (Tfm::*handler)()) {
    QAction* item = Menu->addAction(QString::fromUtf8(caption));
    item->setObjectName(QLatin1String(name));
    this->*member = item;
    if (handler)
        connect(item, &QAction::triggered, this, [this, handler] { (this->*handler)(); });
    return item;
}

// The popup menu, opened by the menu button and by a right click on the
// caption areas.
void Tfm::buildMenu() {
    Menu = new QMenu(QStringLiteral("Menu"), this);
    Menu->setObjectName(QStringLiteral("Menu"));
    addMenuItem(&Tfm::mnOpenPicture, "mnOpenPicture", "Open &picture...", &Tfm::mnOpenPictureClick);
    addMenuItem(&Tfm::mnCheckList, "mnCheckList", "Check a &list...", &Tfm::mnCheckListClick);
    addMenuItem(&Tfm::mnPrintCheck, "mnPrintCheck", "Check print &quality...",
                &Tfm::mnPrintCheckClick);
    addMenuItem(&Tfm::mnPrintCheckLast, "mnPrintCheckLast",
                "Check print quality of &this picture...", &Tfm::mnPrintCheckLastClick);
    addMenuItem(&Tfm::mnOptions, "mnOptions", "&Options...", nullptr)->setVisible(false);
    mnLanguage = Menu->addMenu(QStringLiteral("&Language"));
    mnLanguage->setObjectName(QStringLiteral("mnLanguage"));
    addMenuItem(&Tfm::mnUseTrayIcon, "mnUseTrayIcon", "&Use tray icon", &Tfm::mnUseTrayIconClick)
        ->setCheckable(true);
    addMenuItem(&Tfm::mnPrinterSetup, "mnPrinterSetup", "&Printer Setup...",
                &Tfm::mnPrinterSetupClick);
    addMenuItem(&Tfm::mnExportForPrint, "mnExportForPrint", "&Export for print...",
                &Tfm::mnExportForPrintClick);
    addMenuItem(&Tfm::mnCopyPicture, "mnCopyPicture", "&Copy picture", &Tfm::mnCopyPictureClick);
    addMenuItem(&Tfm::mnTwoD, "mnTwoD", "&2D code...", &Tfm::mnTwoDClick);
    // Both need a symbol: they are offered while there is a picture.
    connect(Menu, &QMenu::aboutToShow, this, [this] {
        mnExportForPrint->setEnabled(!Image.empty() && !dialogOpen_);
        mnCopyPicture->setEnabled(!Image.empty());
        // Once a picture or PDF has been read (opened, dropped or pasted).
        mnPrintCheckLast->setEnabled(PictureReading->canCheckLastRead() && !dialogOpen_);
    });
    addMenuItem(&Tfm::mnAbout, "mnAbout", "&About...", &Tfm::mnAboutClick);
    // Help belongs to the window, so F1 works anywhere in it.
    actHelp = new QAction(QStringLiteral("&Help"), this);
    actHelp->setObjectName(QStringLiteral("actHelp"));
    actHelp->setShortcut(QKeySequence(Qt::Key_F1));
    addAction(actHelp);
    Menu->addAction(actHelp);
    connect(actHelp, &QAction::triggered, this, [this] { actHelpExecute(); });
    // The menu from the keyboard: the Menu key and Shift+F10, anywhere in
    // the window, before a control can take them for its own context menu.
    auto* menuKey = new QAction(this);
    menuKey->setObjectName(QStringLiteral("actMenuKey"));
    menuKey->setShortcuts({QKeySequence(Qt::Key_Menu), QKeySequence(Qt::SHIFT | Qt::Key_F10)});
    addAction(menuKey);
    connect(menuKey, &QAction::triggered, this, [this] { openMenuFromKeyboard(); });
    mnHelp = actHelp;
    languageGroup_ = new QActionGroup(this);
    languageGroup_->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
}

// The handlers that are not made with their control.
void Tfm::connectHandlers() {
    edNumber->installEventFilter(this);
    // A paste without a key has no key release to start the check by itself.
    connect(edNumber, &TMaskEdit::pastedWithoutKey, this, [this] { completenessTest(); });
    // Any change of the value, typed, pasted, deleted or by a new mask.
    connect(edNumber, &QLineEdit::textChanged, this, [this] { numberEdited(); });
    connect(edNumber, &TMaskEdit::textLeftOver, this,
            [this](const QString& text) { numberLeftOver(text); });
    edProduct->installEventFilter(this);
    // Pictures: opened from the menu, dropped anywhere on the window, or
    // pasted with the focus outside the two fields (which paste text).
    PictureReading = new TPictureReading(this);
    connect(PictureReading, &TPictureReading::symbolRead, this, &Tfm::pictureSymbolRead);
    connect(PictureReading, &TPictureReading::printChecked, this, &Tfm::showPrintCheck);
    setAcceptDrops(true);
    auto* paste = new QShortcut(QKeySequence::Paste, this);
    connect(paste, &QShortcut::activated, this, [this] { pastePicture(); });
    // Everything that opens a dialog or a message box, for offerDialogs;
    // the menu keys too, since the menu offers the same.
    dialogOpeners_ = {mnOpenPicture,
                      mnCheckList,
                      mnPrintCheck,
                      mnPrintCheckLast,
                      mnLanguage->menuAction(),
                      mnPrinterSetup,
                      mnExportForPrint,
                      mnAbout,
                      findChild<QAction*>(QStringLiteral("actMenuKey")),
                      btnMenu,
                      btnSaveProduct,
                      btnSave,
                      btnPrint,
                      paste};
    connect(cbType, &QComboBox::activated, this, [this] { cbTypeChange(); });
    connect(btnMin, &TJetButton::clicked, this, [this] { btnMinClick(); });
    connect(btnClose, &TJetButton::clicked, this, [this] { btnCloseClick(); });
    // The popup menu is also the context menu of the menu button.
    btnMenu->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(btnMenu, &QWidget::customContextMenuRequested, this,
            [this](QPoint at) { Menu->popup(btnMenu->mapToGlobal(at)); });
}

void Tfm::relabel() {
    for (const TRelabelRow& row : kRelabelRows)
        ::relabel(this, row);
    fitLink();
    cbType->setItemText(0, lang(msg::kAutodetectItem));
    SaveDialogFilter = saveDialogFilters(lang(msg::kSaveFilter));
    if (fmAbout)
        fmAbout->setCloseHints(lang(msg::kAboutCloseHint));
    if (fmList_)
        fmList_->relabel();
    if (fmPrintCheck_)
        fmPrintCheck_->relabel();
    if (fmTwoD)
        fmTwoD->relabel();
}
