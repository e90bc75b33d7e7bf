// The pictures of zintarra-check --picture: one file per successful check.
#pragma once

#include "cli/options.h"

#include "data/status.h"
#include "symbology/exportformats.h"
#include "symbology/printlayout.h"
#include "symbology/twod.h"

#include <optional>
#include <string>
#include <string_view>

class TPictureWriter {
  public:
    explicit TPictureWriter(const TOptions& options);

    // Makes the picture folder; false when it cannot be made.
    static bool makeFolder(const std::string& folder);
    // Where the checker draws the window's picture; null for print-grade
    // pictures, which are made from the layout instead.
    TImage* windowImage() { return printGrade_ ? nullptr : &image_; }
    // Writes the picture of a checked number; false, with error() telling
    // why, when it could not be written.
    bool save(TBarcodeType type, std::string_view number, std::string_view addOn);
    const std::string& error() const { return error_; }
    // With --2d: writes the 2D symbol of GS1 data (a GS1 line, which has
    // no linear picture) as DIR/NAME-SYMBOL and the format's suffix.
    bool saveTwoD(const gs1::TGs1Data& data, std::string_view name);
    // The NAME of a GS1 line's 2D picture: its GTIN-14, followed by "_" and
    // a hash of its element string when it holds more AIs than (01), so
    // lines of one GTIN with different lots keep their own pictures.
    static std::string twoDName(const gs1::TGs1Data& data);

  private:
    // Writes a file through write; the file is removed again when it could
    // not be written whole.
    // name is the file's name inside the picture folder.
    template <class TWrite> bool saveFile(const std::string& name, TWrite write);
    // The --2d picture of the number's GTIN: DIR/NUMBER-SYMBOL.suffix.
    bool saveTwoD(TBarcodeType type, std::string_view number);
    TStatus writeWindowPicture(std::string& out);
    TStatus writePrintGrade(TBarcodeType type, std::string_view number, std::string_view addOn,
                            std::string& out);
    TStatus encodeLayout(const printlayout::TPrintLayout& layout, std::string& out);
    bool pictureError(const std::string& path, const std::string& reason);

    std::string folder_;
    bool printGrade_;
    TExportOptions exportOptions_;
    std::optional<twod::TSymbolKind> twoD_;
    double twoDX_;
    TImage image_;
    std::string error_;
    // The bytes of the picture being written, kept for the next one.
    std::string bytes_;
};
