// The About window: name, version and build, the number of checks run so
// far, and links to the maker's web site and support address.
#pragma once

#include "chrome/uCustomGlueForm.h"

#include <QString>

class QLabel;
class QPushButton;
class QTextEdit;
class TCaptionRegion;
class TInternetLink;
class TJetButton;

// The country part of the web link: the ISO 3166 two-letter code of the
// territory of the system locale, "ZZ" (unknown region) when it names none.
QString aboutCountryCode();

class TfmAbout : public TCustomGlueForm {
    Q_OBJECT
  public:
    // The window shows checkCount, the main window's count of checks, as it
    // stands each time the window is activated.
    explicit TfmAbout(const int& checkCount, QWidget* parent = nullptr);

    void FormCreate();
    void FormActivate();
    void OKButtonClick();
    void btnCloseClick();

    // The hints of both close buttons, set when a language is applied.
    void setCloseHints(const QString& hint);

    QLabel* Image = nullptr; // the background picture
    TJetButton* btnClose = nullptr;
    QTextEdit* Titler = nullptr;
    QLabel* labTotalFiles = nullptr;
    TInternetLink* InternetLink = nullptr;
    TInternetLink* EMail = nullptr;
    QPushButton* OKButton = nullptr;
    // The caption area that moves the window; it has no menu.
    TCaptionRegion* CaptionRegion = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    const int& checkCount_;
    bool shownBefore_ = false;
};
