// Names of the message table's entries: every entry the program reads is
// addressed by one of these names, never by its number. The symbology units
// name the few entries they read themselves in symbology/types.h; this table
// adds the rest and checks all of them together.
//
// A new entry: add its name below, add it to kUsedEntries, and give it a line
// in every language file under data/lang/.
#pragma once

#include "symbology/types.h"

#include <array>
#include <cstddef>

namespace msg {
// The type selector, the entry labels and the description lines.
inline constexpr int AutodetectItem = 0;
inline constexpr int TypeLabel = 1;
inline constexpr int NumberLabel = 2;
inline constexpr int LookupLink = 3;
inline constexpr int NumberLine = 4; // a pattern: "%s" takes the number
inline constexpr int CountryLine = 5;
inline constexpr int InfoLine = 6;
// Menu captions.
inline constexpr int OptionsItem = 7;
inline constexpr int AboutItem = 9;
inline constexpr int HelpItem = 10;
// NoTypeDetected (11) to CheckDigitCorrected (15): symbology/types.h.
inline constexpr int TotalChecks = 16;
// Hints, "short|long".
inline constexpr int AboutCloseHint = 28;
inline constexpr int MinimizeHint = 29;
inline constexpr int CloseHint = 30;
inline constexpr int CheckHint = 31;
inline constexpr int TypeHint = 32;
inline constexpr int ResultHint = 33;
inline constexpr int TrayBalloon = 34;
inline constexpr int SaveHint = 35;
inline constexpr int SaveFilter = 36; // "description|pattern" pairs
inline constexpr int UseTrayIconItem = 37;
inline constexpr int UseTrayIconHint = 38;
inline constexpr int AboutHint = 39;
inline constexpr int LanguageHint = 40;
inline constexpr int HelpHint = 41;
// BadCharsUPCA (42), BadCharsEAN8 (43): symbology/types.h.
inline constexpr int ProductLabel = 44;
inline constexpr int SaveProductHint = 45;
inline constexpr int PictureHint = 46;
inline constexpr int ProductHint = 47;
inline constexpr int NumberHint = 48;
// BadCharsUPCE (49): symbology/types.h.
inline constexpr int PrintHint = 50;
inline constexpr int PrinterSetupItem = 51;
inline constexpr int PrinterSetupHint = 52;
inline constexpr int MenuHint = 53;
// Description lines of books, serials and printed music.
inline constexpr int IsbnLabel = 60;        // in front of the hyphenated ISBN-13
inline constexpr int Isbn10Label = 61;      // in front of the hyphenated ISBN-10
inline constexpr int IsbnAgencyLabel = 62;  // in front of the group's language or country area
inline constexpr int IsbnUnassigned = 63;   // the ISBN lies outside the agency's ranges
inline constexpr int IssnLabel = 64;        // in front of the ISSN
inline constexpr int IssnVariantLabel = 65; // in front of the issue or variant digits
inline constexpr int IsmnLabel = 66;        // in front of the ISMN's M- form
// What screen readers say of the status line, which has no caption.
inline constexpr int StatusLineDescription = 120;
// Reading barcodes from pictures.
inline constexpr int OpenPictureItem = 80;
inline constexpr int OpenPictureHint = 81;
inline constexpr int ScanSourceLine = 82; // where a number was read, before ": file"
inline constexpr int ScanPage = 83;       // ", page " before a PDF page number
inline constexpr int ScanNotFound = 84;   // a pattern: "%s" takes the file name
inline constexpr int ScanCannotRead = 85; // a pattern: "%s" takes the file name; the reason follows
inline constexpr int ScanEmptyFile = 86;  // reason: the file is empty
inline constexpr int ScanNotAPicture = 87; // reason: no picture or PDF, or damaged or locked
inline constexpr int ScanTooLarge = 88;    // reason, a pattern: "%s" takes "width x height"
inline constexpr int ScanPickSymbol = 89;  // above the list of several symbols read
// Add-ons (EAN-2, EAN-5).
inline constexpr int AddOnEan2Line = 90;    // a pattern: "%s" takes the add-on's digits
inline constexpr int AddOnEan5Line = 91;    // a pattern: "%s" takes the add-on's digits
inline constexpr int AddOnWrongLength = 92; // message: an add-on of neither 2 nor 5 digits
// Export for print and Copy picture.
inline constexpr int ExportForPrintItem = 100; // menu caption; also the dialog's title
inline constexpr int ExportForPrintHint = 101; // menu item and the dialog's save button
inline constexpr int CopyPictureItem = 102;
inline constexpr int CopyPictureHint = 103;
inline constexpr int ExportFormatLabel = 104;
inline constexpr int ExportResolutionLabel = 105;
inline constexpr int ExportMagnificationLabel = 106;
inline constexpr int ExportBarWidthReductionLabel = 107;
inline constexpr int ExportLightMarginsLabel = 108;
// A pattern: "%s" takes the X-dimension a raster prints at ("0.339 mm"),
// shown when the magnification cannot be met exactly at the resolution.
inline constexpr int ExportXDimensionAdjusted = 109;

// Every named entry, checked below: no two names share an index, and every
// index lies inside the table.
// One name a line, so additions merge cleanly.
// clang-format off
inline constexpr std::array kUsedEntries = {
    AutodetectItem,
    TypeLabel,
    NumberLabel,
    LookupLink,
    NumberLine,
    CountryLine,
    InfoLine,
    OptionsItem,
    AboutItem,
    HelpItem,
    NoTypeDetected,
    FailureLabel,
    WrongLength,
    BadCharsEAN13,
    CheckDigitCorrected,
    TotalChecks,
    AboutCloseHint,
    MinimizeHint,
    CloseHint,
    CheckHint,
    TypeHint,
    ResultHint,
    TrayBalloon,
    SaveHint,
    SaveFilter,
    UseTrayIconItem,
    UseTrayIconHint,
    AboutHint,
    LanguageHint,
    HelpHint,
    BadCharsUPCA,
    BadCharsEAN8,
    ProductLabel,
    SaveProductHint,
    PictureHint,
    ProductHint,
    NumberHint,
    BadCharsUPCE,
    PrintHint,
    PrinterSetupItem,
    PrinterSetupHint,
    MenuHint,
    IsbnLabel,
    Isbn10Label,
    IsbnAgencyLabel,
    IsbnUnassigned,
    IssnLabel,
    IssnVariantLabel,
    IsmnLabel,
    OpenPictureItem,
    OpenPictureHint,
    ScanSourceLine,
    ScanPage,
    ScanNotFound,
    ScanCannotRead,
    ScanEmptyFile,
    ScanNotAPicture,
    ScanTooLarge,
    ScanPickSymbol,
    AddOnEan2Line,
    AddOnEan5Line,
    AddOnWrongLength,
    ExportForPrintItem,
    ExportForPrintHint,
    CopyPictureItem,
    CopyPictureHint,
    ExportFormatLabel,
    ExportResolutionLabel,
    ExportMagnificationLabel,
    ExportBarWidthReductionLabel,
    ExportLightMarginsLabel,
    ExportXDimensionAdjusted,
    StatusLineDescription,
};
// clang-format on

consteval bool EntriesInRange() {
    for (int entry : kUsedEntries)
        if (entry < 0 || entry >= kLangStringCount)
            return false;
    return true;
}

consteval bool EntriesUnique() {
    for (std::size_t i = 0; i < kUsedEntries.size(); ++i)
        for (std::size_t j = i + 1; j < kUsedEntries.size(); ++j)
            if (kUsedEntries[i] == kUsedEntries[j])
                return false;
    return true;
}

static_assert(EntriesInRange(), "a language entry lies outside the message table");
static_assert(EntriesUnique(), "two language entry names share one index");
} // namespace msg
