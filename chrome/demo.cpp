// Shows the chrome on two stand-in windows laid out like the program's main
// and About windows: backgrounds, rounded outline, caption areas, bitmap
// buttons, flat controls, hints and the menu.
//
//   chrome_demo                 run interactively
//   chrome_demo --shots <dir>   show the windows, a hint and the open menu,
//                               and write screenshots into <dir>
//   chrome_demo --grab <file>   write a screenshot of the whole screen
#include "chrome/captionregion.h"
#include "chrome/chromelook.h"
#include "chrome/flatcontrols.h"
#include "chrome/flathint.h"
#include "chrome/hints.h"
#include "chrome/internetlink.h"
#include "chrome/jetbutton.h"
#include "chrome/uCustomGlueForm.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDir>
#include <QEventLoop>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTimer>

#include <cstdio>

namespace {

QLabel* label(QWidget* parent, const QString& text, int x, int y) {
    auto* l = new QLabel(text, parent);
    l->move(x, y);
    l->adjustSize();
    return l;
}

// The hint window shows the short form, the demo's status line the long one.
void setHint(QWidget* w, const QString& shortHint, const QString& longHint) {
    setHint(w, shortHint + QLatin1Char('|') + longHint);
}

TFlatSpeedButton* speedButton(QWidget* parent, const QString& glyph, QRect geometry,
                              const QString& shortHint, const QString& longHint) {
    auto* b = new TFlatSpeedButton(glyph, parent);
    b->setGeometry(geometry);
    setHint(b, shortHint, longHint);
    return b;
}

// The status line: the long form of the application's current hint.
void followHints(QLabel* line) {
    QObject::connect(THints::application(), &THints::hintChanged, line, [line] {
        line->setText(longHint(THints::application()->currentHint()));
        line->adjustSize();
    });
}

class TDemoMain : public TCustomGlueForm {
  public:
    TDemoMain() {
        setObjectName(QStringLiteral("fm"));
        setWindowTitle(QStringLiteral("Zintarra"));
        chrome::applyWindowChrome(this, {416, 252});
        chrome::addBackgroundPicture(this, QStringLiteral(":/chrome/main_back.png"),
                                     QStringLiteral("imgBack"));
        buildMenu();
        buildCaption();
        buildPanel();
        CaptionRegion =
            new TCaptionRegion(this, QStringLiteral("R0,0,84,40\r\nX\r\nR110,0,350,40"), Menu);
        connect(btnMenu, &QToolButton::clicked, this,
                [this] { Menu->popup(geometry().topLeft()); });
        connect(btnClose, &TJetButton::clicked, qApp, &QApplication::quit);
        connect(btnMin, &TJetButton::clicked, this, &QWidget::showMinimized);
    }

    QMenu* Menu = nullptr;
    TFlatSpeedButton* btnMenu = nullptr;
    TJetButton* btnMin = nullptr;
    TJetButton* btnClose = nullptr;
    QLabel* labHint = nullptr;
    TCaptionRegion* CaptionRegion = nullptr;

  private:
    void buildMenu() {
        Menu = new QMenu(this);
        Menu->setObjectName(QStringLiteral("Menu"));
        Menu->addAction(QIcon(QStringLiteral(":/chrome/tick.png")), QStringLiteral("Check"));
        Menu->addAction(QIcon(QStringLiteral(":/chrome/diskette.png")),
                        QStringLiteral("Save picture..."));
        Menu->addAction(QIcon(QStringLiteral(":/chrome/printer.png")), QStringLiteral("Print..."));
        Menu->addSeparator();
        QMenu* languages = Menu->addMenu(QStringLiteral("Language"));
        QAction* english = languages->addAction(QStringLiteral("English"));
        english->setCheckable(true);
        english->setChecked(true);
        languages->addAction(QStringLiteral("Deutsch"))->setCheckable(true);
        QAction* tray = Menu->addAction(QStringLiteral("Icon in the notification area"));
        tray->setCheckable(true);
        tray->setChecked(true);
        Menu->addAction(QStringLiteral("Help"))->setShortcut(QKeySequence(QStringLiteral("F1")));
        Menu->addAction(QStringLiteral("Unavailable"))->setEnabled(false);
        Menu->addSeparator();
        Menu->addAction(QStringLiteral("About..."));
        Menu->addAction(QStringLiteral("Exit"));
    }

    // The caption buttons, the rule and the status line.
    void buildCaption() {
        btnMenu = speedButton(this, QStringLiteral(":/chrome/menu.png"), {88, 6, 23, 22},
                              QStringLiteral("Menu"), QStringLiteral("Opens the menu"));
        btnMin = TJetButton::fromResources(QStringLiteral("min"), this);
        btnMin->move(360, 8);
        setHint(btnMin, QStringLiteral("Minimize"), QStringLiteral("Minimizes the program"));
        btnClose = TJetButton::fromResources(QStringLiteral("close"), this);
        btnClose->move(384, 8);
        setHint(btnClose, QStringLiteral("Close"), QStringLiteral("Closes the program"));
        auto* splitter = new QFrame(this);
        splitter->setGeometry(8, 227, 400, 2);
        splitter->setFrameShape(QFrame::HLine);
        splitter->setFrameShadow(QFrame::Sunken);
        labHint = label(this, QString(), 16, 232);
        labHint->setAutoFillBackground(true);
    }

    // The panel with the entry and a stand-in result.
    void buildPanel() {
        auto* panel = new QFrame(this);
        panel->setGeometry(8, 48, 401, 177);
        panel->setAutoFillBackground(true);
        QPalette pal = panel->palette();
        pal.setColor(QPalette::Window, chrome::kFaceColor);
        panel->setPalette(pal);

        label(panel, QStringLiteral("Type"), 5, 8);
        auto* cbType = new QComboBox(panel);
        cbType->addItems({QStringLiteral("Autodetect"), QStringLiteral("EAN-13"),
                          QStringLiteral("UPC-A"), QStringLiteral("EAN-8"),
                          QStringLiteral("UPC-E")});
        cbType->setGeometry(56, 5, 117, 19);
        setHint(cbType, QStringLiteral("Type"), QStringLiteral("Type of the number"));
        label(panel, QStringLiteral("Number"), 179, 8);
        auto* edNumber = new QLineEdit(QStringLiteral("4006381333931"), panel);
        edNumber->setGeometry(244, 5, 121, 19);
        speedButton(panel, QStringLiteral(":/chrome/tick.png"), {370, 2, 25, 25},
                    QStringLiteral("Check"), QStringLiteral("Checks the number"));
        label(panel, QStringLiteral("Product"), 5, 36);
        auto* edProduct = new QLineEdit(QStringLiteral("Ballpoint pen"), panel);
        edProduct->setGeometry(56, 33, 310, 19);
        speedButton(panel, QStringLiteral(":/chrome/diskette.png"), {370, 30, 25, 25},
                    QStringLiteral("Store"), QStringLiteral("Stores the product name"));
        auto* image = new QFrame(panel);
        image->setGeometry(0, 56, 120, 71);
        image->setFrameShape(QFrame::Box);
        image->setAutoFillBackground(true);
        QPalette white = image->palette();
        white.setColor(QPalette::Window, Qt::white);
        white.setColor(QPalette::WindowText, QColor(127, 127, 127));
        image->setPalette(white);
        auto* memo = new QPlainTextEdit(panel);
        memo->setGeometry(124, 58, 273, 95);
        memo->setReadOnly(true);
        memo->setPlainText(
            QStringLiteral("Number is valid.\nNumber: 4006381333931\nPrefix: 400-440 Germany"));
        speedButton(panel, QStringLiteral(":/chrome/diskette.png"), {2, 129, 25, 25},
                    QStringLiteral("Save"), QStringLiteral("Saves the picture"));
        speedButton(panel, QStringLiteral(":/chrome/printer.png"), {29, 129, 25, 25},
                    QStringLiteral("Print"), QStringLiteral("Prints the picture"));
        auto* edLink = new TInternetLink(QStringLiteral("GEPIR lookup"),
                                         QStringLiteral("https://www.example.org/"), panel);
        edLink->setObjectName(QStringLiteral("edLink"));
        edLink->setGeometry(124, 160, 126, 13);
    }
};

class TDemoAbout : public TCustomGlueForm {
  public:
    TDemoAbout() {
        setObjectName(QStringLiteral("fmAbout"));
        setWindowTitle(QStringLiteral("About"));
        chrome::applyWindowChrome(this, {213, 197});
        chrome::addBackgroundPicture(this, QStringLiteral(":/chrome/about_back.png"),
                                     QStringLiteral("Image"));
        btnClose = TJetButton::fromResources(QStringLiteral("close"), this);
        btnClose->move(177, 10);
        setHint(btnClose, QStringLiteral("Close"), QStringLiteral("Closes this window"));
        connect(btnClose, &TJetButton::clicked, this, &QWidget::hide);
        auto* name = label(this, QStringLiteral("Zintarra 1.4"), 0, 60);
        name->setFont(chrome::windowFont(true));
        name->adjustSize();
        name->move((width() - name->width()) / 2, 60);
        auto* web = new TInternetLink(QStringLiteral("www.example.org"),
                                      QStringLiteral("https://www.example.org/"), this);
        web->adjustSize();
        web->move((width() - web->width()) / 2, 110);
        CaptionRegion = new TCaptionRegion(this, QStringLiteral("R0,0,175,35"));
    }

    TJetButton* btnClose = nullptr;
    TCaptionRegion* CaptionRegion = nullptr;
};

void wait(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

bool grabScreen(const QString& file, QRect crop = {}) {
    QScreen* screen = QGuiApplication::primaryScreen();
    QPixmap shot = screen->grabWindow(0);
    if (!crop.isNull()) {
        shot = shot.copy(crop);
    }
    if (!shot.save(file, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(QDir::toNativeSeparators(file)));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    chrome::disableScaling();
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == QLatin1String("--grab")) {
        return grabScreen(args[2]) ? 0 : 1;
    }
    chrome::installFlatLook(app);
    THints::application()->setHintWindowEnabled(true);

    TDemoMain fm;
    TDemoAbout about;
    followHints(fm.labHint);
    fm.setPosition(356, 231);
    about.setPosition(356 + 416, 231);
    fm.show();
    about.show();

    if (args.size() == 3 && args[1] == QLatin1String("--shots")) {
        const QDir dir(args[2]);
        wait(1000);
        const QRect both = fm.geometry().united(about.geometry()).adjusted(-20, -20, 20, 60);
        bool ok = grabScreen(dir.filePath(QStringLiteral("chrome_windows.png")), both);
        // A real pointer over the minimise button brings its hint after the pause.
        QCursor::setPos(fm.btnMin->mapToGlobal(QPoint(10, 10)));
        wait(TFlatHint::kHintPause + 700);
        ok = grabScreen(dir.filePath(QStringLiteral("chrome_hint.png")), both) && ok;
        QCursor::setPos(fm.geometry().topLeft() + QPoint(200, 20));
        wait(200);
        fm.Menu->popup(QCursor::pos());
        wait(400);
        // The pointer on the second item shows the selection.
        const QList<QAction*> items = fm.Menu->actions();
        QCursor::setPos(fm.Menu->mapToGlobal(fm.Menu->actionGeometry(items.at(1)).center()));
        wait(400);
        ok = grabScreen(dir.filePath(QStringLiteral("chrome_menu.png")),
                        both.adjusted(0, 0, 0, 120)) &&
             ok;
        fm.Menu->hide();
        return ok ? 0 : 1;
    }
    return app.exec();
}
