// The program's own help window: the HTML guide in a text browser, for
// desktops where no program opens the help file or the guide's pages (no
// xdg-open, no browser). Links between the guide's pages are followed inside
// it; links out of the guide go to the desktop.
#pragma once

#include <QString>
#include <QWidget>

class QTextBrowser;

class THelpWindow : public QWidget {
    Q_OBJECT
  public:
    explicit THelpWindow(QWidget* parent = nullptr);

    // Shows the page (a local HTML file) and brings the window to the front.
    void showPage(const QString& path);

    QTextBrowser* browser() const { return browser_; }

  private:
    QTextBrowser* browser_;
};
