// The settings store: the values the program keeps from one run to the next,
// read once at start and written once at exit. Every value is stored as
// text, directly under the store's root.
#pragma once

#include "data/status.h"
#include "symbology/exportformats.h"

#include <QString>

class QSettings;

// main() gives these to QCoreApplication before the first QSettings is
// made; a default-constructed QSettings is then the per-user store
// (HKEY_CURRENT_USER\Software\Tarnwick\ZedIzed on Windows,
// ~/.config/Tarnwick/ZedIzed.conf on Linux).
inline constexpr char kOrganisation[] = "Tarnwick", kApplication[] = "ZedIzed";

struct TSettingsValues {
    int Left = 180;
    int Top = 9;
    QString Language = "English";
    int Type = 0;
    QString Number = "5449000000996";
    int Total = 0;
    bool UseTrayIcon = true;
    bool MinimizeNotify = false;
    QString InitialDir;

    bool operator==(const TSettingsValues&) const = default;
};

// Reads every value as text. A missing value, or an integer or boolean
// whose text does not convert, takes its default; a boolean is true for any
// non-zero integer. Left above 800 becomes 180, Top above 600 becomes 9;
// there is no lower bound.
TSettingsValues readSettings(QSettings& s);

// Writes all nine values as text (integers in decimal, booleans "1"/"0"),
// then flushes the store. A failure names the store's file.
TStatus writeSettings(QSettings& s, const TSettingsValues& v);

// The choices of the export-for-print dialog, kept beside the nine values
// above under names of their own, each written as text like them.
struct TExportSettings {
    // The file format by its name: one of those the export dialog offers
    // (kDialogFormats).
    QString Format = QStringLiteral("pdf");
    int Resolution = 300;         // dots per inch, for the raster formats
    int Magnification = 100;      // percent of the nominal X-dimension
    double BarWidthReduction = 0; // millimetres
    bool LightMargins = false;    // "<" and ">" in the quiet zones
    QString Folder;               // where the last export was saved

    bool operator==(const TExportSettings&) const = default;
};

// Reads the export choices. A missing value, one that does not convert or
// one out of its range (symbology/exportformats.h) takes its default; a bar
// width reduction is kept to whole micrometres.
TExportSettings readExportSettings(QSettings& s);

// Writes the export choices as text, then flushes the store. A failure
// names the store's file.
TStatus writeExportSettings(QSettings& s, const TExportSettings& v);

// The stored choices as the export engine takes them; the PDF format when
// the name is not a format's.
TExportOptions exportOptions(const TExportSettings& settings);

// The text to put into the number field for a stored number, before the
// field gets the mask of the selected type: under UPC-E (index 4) the
// mask supplies the leading "0" itself, so the stored one is dropped.
QString entryTextForStoredNumber(const QString& number, int selectedIndex);
