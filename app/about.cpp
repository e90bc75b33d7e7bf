#include "app/about.h"

#include "app/langtext.h"
#include "app/platform/shell.h"
#include "chrome/captionregion.h"
#include "chrome/chromelook.h"
#include "chrome/hints.h"
#include "chrome/internetlink.h"
#include "chrome/jetbutton.h"
#include "data/constants.h"
#include "data/langids.h"
#include "platform/appdir.h"
#include "symbology/types.h"

#include <QAction>
#include <QGuiApplication>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScreen>
#include <QTextEdit>

namespace {

constexpr int kClientWidth = 213;
constexpr int kClientHeight = 197;

// Puts a label's horizontal centre on the window's, for its current text.
void centre(QWidget* window, QLabel* label, int top) {
    label->adjustSize();
    label->move((window->width() - label->width()) / 2, top);
}

} // namespace

QString aboutCountryCode() {
    const QString code = QLocale::territoryToCode(QLocale::system().territory());
    return code.isEmpty() ? QStringLiteral("ZZ") : code;
}

TfmAbout::TfmAbout(const int& checkCount, QWidget* parent)
    : TCustomGlueForm(parent), checkCount_(checkCount) {
    setObjectName(QStringLiteral("fmAbout"));
    setWindowTitle(QStringLiteral("About"));
    setFont(chrome::windowFont());
    // Borderless (as every glue window) and not resizable; FormCreate cuts
    // it to its rounded outline.
    setFixedSize(kClientWidth, kClientHeight);
    Image = chrome::addBackgroundPicture(this, QStringLiteral(":/chrome/about_back.png"),
                                         QStringLiteral("Image"));

    btnClose = TJetButton::fromResources(QStringLiteral("close"), this);
    btnClose->setObjectName(QStringLiteral("btnClose"));
    btnClose->move(177, 10);

    Titler = new QTextEdit(this);
    Titler->setObjectName(QStringLiteral("Titler"));
    Titler->setReadOnly(true);
    Titler->setFocusPolicy(Qt::NoFocus);
    Titler->setFrameShape(QFrame::NoFrame);
    Titler->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Titler->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Titler->document()->setDefaultTextOption(QTextOption(Qt::AlignHCenter));
    Titler->setGeometry(16, 44, 181, 52);

    labTotalFiles = new QLabel(QStringLiteral("Total files: 0"), this);
    labTotalFiles->setObjectName(QStringLiteral("labTotalFiles"));
    centre(this, labTotalFiles, 102);

    InternetLink = new TInternetLink(QStringLiteral("Zintarra Web-site"), QString(), this);
    InternetLink->setObjectName(QStringLiteral("InternetLink"));
    InternetLink->Opener = &openWithShell;
    setHint(InternetLink, QStringLiteral("Visit our site"));
    centre(this, InternetLink, 122);

    EMail = new TInternetLink(QLatin1String(zin::kSupportAddress), QString(), this);
    EMail->setObjectName(QStringLiteral("EMail"));
    EMail->Opener = &openWithShell;
    setHint(EMail, QStringLiteral("E-mail"));
    centre(this, EMail, 140);

    OKButton = new QPushButton(QStringLiteral("OK"), this);
    OKButton->setObjectName(QStringLiteral("OKButton"));
    OKButton->setDefault(true);
    OKButton->setAutoDefault(true);
    OKButton->setGeometry(69, 163, 75, 23);

    connect(OKButton, &QPushButton::clicked, this, [this] { OKButtonClick(); });
    connect(btnClose, &TJetButton::clicked, this, [this] { btnCloseClick(); });
    // Escape closes the window as its close button does.
    auto* escape = new QAction(this);
    escape->setShortcut(QKeySequence(Qt::Key_Escape));
    addAction(escape);
    connect(escape, &QAction::triggered, this, [this] { btnCloseClick(); });
    CaptionRegion = new TCaptionRegion(this, QStringLiteral("R0,0,175,35"));

    FormCreate();
}

void TfmAbout::FormCreate() {
    chrome::applyRoundOutline(this);
    const QString product = QLatin1String(zin::kProductName);
    const QString version = QLatin1String(zin::kVersion);
    const QString build = QLatin1String(zin::kBuildLine);

    InternetLink->Link =
        QStringLiteral("http://%1/cgi-bin/visits.pl?prog=%2&version=%3&lang=%4")
            .arg(QLatin1String(zin::kMakerWebHost), product, version, aboutCountryCode());

    Titler->clear();
    Titler->setPlainText(QStringList{product + QLatin1Char(' ') + version, build,
                                     QLatin1String(zin::kMakerWebAddressLine)}
                             .join(QLatin1Char('\n')));

    EMail->Link = QStringLiteral("mailto:%1?subject=%2 %3 %4")
                      .arg(QLatin1String(zin::kSupportAddress), product, version, build);
}

void TfmAbout::FormActivate() {
    labTotalFiles->setText(lang(msg::kTotalChecks) + QString::number(checkCount_));
    centre(this, labTotalFiles, labTotalFiles->y());
}

void TfmAbout::OKButtonClick() {
    close();
}

void TfmAbout::btnCloseClick() {
    close();
}

void TfmAbout::setCloseHints(const QString& hint) {
    setHint(btnClose, hint);
    setHint(OKButton, hint);
}

void TfmAbout::showEvent(QShowEvent* event) {
    if (!shownBefore_) {
        // Centred on the screen the first time; afterwards where it was last.
        shownBefore_ = true;
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect area = screen->geometry();
            setPosition(area.left() + (area.width() - width()) / 2,
                        area.top() + (area.height() - height()) / 2);
        }
    }
    TCustomGlueForm::showEvent(event);
    FormActivate();
}
