// The 2D code window: a GS1 DataMatrix, or a QR Code or Data Matrix with the
// GS1 Digital Link URI, for the number the main window checked last, with
// batch/lot, dates, serial number, net weight and further AIs, validated as
// they are typed; the element string and the URI to copy; Export (alone or
// beside the EAN/UPC) and Copy picture. A skinned window that glues to the
// main window as the About window does; it remembers the domain and the
// symbol chosen.
#pragma once

#include "chrome/uCustomGlueForm.h"
#include "symbology/exportformats.h"
#include "symbology/gs1.h"
#include "symbology/printlayout.h"
#include "symbology/twod.h"
#include "symbology/types.h"

#include <QString>

#include <string>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QMimeData;
class QPushButton;
class TCaptionRegion;
class TJetButton;

// What the window keeps in the settings store.
struct TTwoDSettings {
    QString Domain = QString::fromLatin1(twod::kDefaultDomain.data(),
                                         static_cast<qsizetype>(twod::kDefaultDomain.size()));
    QString Symbol = QStringLiteral("datamatrix"); // a name of twod::kSymbolKinds
    QString Format = QStringLiteral("svg");        // the export's, as formatInfo names it
};
TTwoDSettings readTwoDSettings();
void writeTwoDSettings(const TTwoDSettings& settings);

// The net weight field in kilograms ("1.25", "0,5") as the value of AI
// (3103): six digits of grams; empty when it is not a weight below 1000 kg
// with at most three decimals.
std::string netWeightValue(const QString& kilograms);

class TfmTwoD : public TCustomGlueForm {
    Q_OBJECT
  public:
    explicit TfmTwoD(QWidget* parent = nullptr);

    // The number the main window checked last; an empty number when none
    // was checked successfully.
    void setNumber(TBarcodeType type, const std::string& number);
    // The texts of the current language.
    void relabel();

    // The GS1 data of the fields as they stand, and the symbol chosen.
    const gs1::TGs1Data& data() const { return data_; }
    twod::TSymbolKind symbolKind() const;
    // The symbol, or the symbol beside the EAN/UPC, laid out for a format.
    printlayout::TPrintLayout exportLayout(TExportFormat format) const;
    // Writes the export of the format to path; false after a message box.
    bool exportTo(const QString& path, TExportFormat format);
    // Copy picture's clipboard data: PNG at 600 dpi and SVG; nullptr without
    // a symbol. The caller owns it.
    QMimeData* pictureMimeData() const;

    QLabel* imgSymbol = nullptr;
    QLineEdit* edLot = nullptr;
    QLineEdit* edExpiry = nullptr;
    QLineEdit* edBestBefore = nullptr;
    QLineEdit* edSerial = nullptr;
    QLineEdit* edWeight = nullptr;
    QLineEdit* edMore = nullptr;
    QComboBox* cbSymbol = nullptr;
    QLineEdit* edDomain = nullptr;
    QLineEdit* edElementString = nullptr;
    QLineEdit* edUri = nullptr;
    QDoubleSpinBox* edX = nullptr;
    QCheckBox* chkTogether = nullptr;
    QLabel* labMessage = nullptr;
    QPushButton* btnExport = nullptr;
    QPushButton* btnCopy = nullptr;
    TJetButton* btnClose = nullptr;
    TCaptionRegion* CaptionRegion = nullptr;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void buildControls();
    void buildFields(QWidget* column);
    void buildResults(QWidget* column);
    void connectHandlers();
    // Rebuilds the data, the texts, the message and the picture.
    void update();
    QString fieldsText(QString& problem) const;
    void showSymbol(const twod::TModuleMatrix& matrix);
    void btnExportClick();
    // Asks for the file; the format of its typed suffix, else of the
    // dialog's filter. An empty path when nothing was chosen.
    QString askExportPath(TExportFormat& format);
    void btnCopyClick();
    void saveSettings();

    TBarcodeType type_ = btEAN13;
    std::string number_;
    gs1::TGs1Data data_;
    bool symbolValid_ = false;
    QLabel* labels_[12] = {};
    QString folder_;
    QString format_; // the export's format chosen last, by its name
};
