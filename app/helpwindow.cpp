#include "app/helpwindow.h"

#include "app/platform/shell.h"

#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Room for a guide page's text at the window font without a side scroll.
constexpr QSize kHelpSize{640, 560};

} // namespace

THelpWindow::THelpWindow(QWidget* parent)
    : QWidget(parent, Qt::Window), browser_(new QTextBrowser(this)) {
    setObjectName(QStringLiteral("fmHelp"));
    browser_->setObjectName(QStringLiteral("HelpBrowser"));
    // Pages of the guide open here; addresses outside it (the web, mail)
    // go to the desktop's handler.
    browser_->setOpenLinks(false);
    connect(browser_, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) {
        if (link.isLocalFile() || link.isRelative() || link.scheme() == QLatin1String("qrc"))
            browser_->setSource(browser_->source().resolved(link));
        else
            openWithShell(link.toString());
    });
    connect(browser_, &QTextBrowser::sourceChanged, this,
            [this] { setWindowTitle(browser_->documentTitle()); });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
    resize(kHelpSize);
}

void THelpWindow::showPage(const QString& path) {
    browser_->setSearchPaths({QFileInfo(path).absolutePath()});
    browser_->setSource(QUrl::fromLocalFile(path));
    show();
    raise();
    activateWindow();
}
