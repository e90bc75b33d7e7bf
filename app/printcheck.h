// The print check's report window: a skinned glue window beside the main
// window with the symbol's crop and overlays, every figure with its sign and
// explanation, and Save as PDF.
#pragma once

#include "chrome/uCustomGlueForm.h"
#include "imaging/scan/symbol.h"

#include <QString>

class QLabel;
class QPushButton;
class QScrollArea;
class TCaptionRegion;
class TJetButton;

class TfmPrintCheck : public TCustomGlueForm {
    Q_OBJECT
  public:
    explicit TfmPrintCheck(QWidget* parent = nullptr);

    // Shows the report of a symbol read from the file called name.
    void showReport(const scan::TScannedSymbol& symbol, const QString& name);
    // Asks for a file name and writes the report there.
    void saveClick();
    // The captions in the current language.
    void relabel();
    // The symbol shown.
    const scan::TScannedSymbol& symbol() const { return symbol_; }

    QLabel* Caption = nullptr;
    TJetButton* btnClose = nullptr;
    QLabel* Crop = nullptr;
    QLabel* Figures = nullptr; // inside FiguresScroll
    QScrollArea* FiguresScroll = nullptr;
    QPushButton* btnSave = nullptr;
    QPushButton* OKButton = nullptr;
    TCaptionRegion* CaptionRegion = nullptr;

  private:
    scan::TScannedSymbol symbol_;
    QString name_;
};
