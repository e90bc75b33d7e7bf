// The export-for-print dialog: the format, the resolution of the raster
// formats, the magnification, the bar width reduction and the light margin
// indicators, with a true-size preview of the symbol, and the file it saves.
#pragma once

#include "chrome/uCustomGlueForm.h"
#include "platform/settings.h"
#include "symbology/printlayout.h"

#include <QImage>
#include <QString>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QScrollArea;
class QSpinBox;
class TCaptionRegion;
class TJetButton;

// The preview: a picture drawn at the screen's physical resolution, so the
// symbol on the screen has the size it has on paper.
class TPrintPreview : public QWidget {
    Q_OBJECT
  public:
    explicit TPrintPreview(QWidget* parent = nullptr);
    void setPicture(const QImage& picture);
    const QImage& picture() const { return picture_; }
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QImage picture_;
};

// Device pixels per inch that show a millimetre as a millimetre on the
// screen of widget: the screen's physical density, or its logical one when
// the screen reports no believable size.
double trueSizeDotsPerInch(const QWidget* widget);

// The X-dimension as the dialog names it: "0.339 mm".
QString xDimensionText(double mm);

class TfmExport : public TCustomGlueForm {
    Q_OBJECT
  public:
    // symbol: the last checked number; settings: the choices to start from.
    TfmExport(const printlayout::TPrintSymbol& symbol, const TExportSettings& settings,
              QWidget* parent = nullptr);

    // Shows the dialog modally; true when a file was written.
    bool showModal();
    // The choices as the controls hold them, and the folder of the last export.
    TExportSettings settings() const;
    // The file name the save dialog proposes: the number, with its add-on
    // after a "+", "_" and the magnification it prints at, and the format's
    // extension.
    QString proposedFileName() const;
    // Folder for the save dialog when no export has been saved yet.
    QString FallbackFolder;

    // Handlers.
    void settingsChange();
    // Asks for the file, then ExportTo.
    void btnExportClick();
    // Writes the export to path and closes the dialog; on failure tells the
    // user the path and the reason and stays open.
    bool exportTo(const QString& path);
    void btnCloseClick();

    QLabel* Image = nullptr; // the background picture
    TJetButton* btnClose = nullptr;
    // The title in the caption band, in the user's language.
    QLabel* labTitle = nullptr;
    QLabel* labFormat = nullptr;
    QComboBox* cbFormat = nullptr;
    QLabel* labResolution = nullptr;
    QSpinBox* edResolution = nullptr;
    QLabel* labMagnification = nullptr;
    QSpinBox* edMagnification = nullptr;
    QLabel* labBarWidthReduction = nullptr;
    QDoubleSpinBox* edBarWidthReduction = nullptr;
    QCheckBox* chkLightMargins = nullptr;
    QLabel* labXDimension = nullptr;
    QScrollArea* PreviewArea = nullptr;
    TPrintPreview* Preview = nullptr;
    QPushButton* btnExport = nullptr;
    TCaptionRegion* CaptionRegion = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    void buildControls();
    void buildSettings();
    void buildPreview();
    void connectHandlers();
    void relabel();
    void applySettings(const TExportSettings& settings);
    QString askPath();
    QString adjustedText(const printlayout::TPrintLayout& layout,
                         const TExportOptions& options) const;

    printlayout::TPrintSymbol symbol_;
    QString folder_;
    bool exported_ = false;
    bool shownBefore_ = false;
};
