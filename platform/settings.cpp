#include "platform/settings.h"

#include "symbology/types.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>

namespace {

// The value names as the store keeps them; "number" and "total" are lower
// case.
constexpr char kLeft[] = "Left", kTop[] = "Top", kLanguage[] = "Language", kType[] = "Type",
               kNumber[] = "number", kTotal[] = "total", kUseTrayIcon[] = "UseTrayIcon",
               kMinimizeNotify[] = "MinimizeNotify", kInitialDir[] = "InitialDir";

constexpr int kMaxLeft = 800, kMaxTop = 600;

// The export dialog's values, beside the nine above.
constexpr char kExportFormat[] = "ExportFormat", kExportResolution[] = "ExportResolution",
               kExportMagnification[] = "ExportMagnification",
               kExportBarWidthReduction[] = "ExportBarWidthReduction",
               kExportLightMargins[] = "ExportLightMargins", kExportFolder[] = "ExportFolder";

// The escapes of an INI value, without splitting it at commas: quotes are
// dropped and a backslash takes the next character (\n, \r, \t as the
// control characters).
QString unescapedIniText(QStringView raw) {
    QString out;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        QChar c = raw[i];
        if (c == QLatin1Char('"'))
            continue;
        if (c == QLatin1Char('\\') && i + 1 < raw.size()) {
            c = raw[++i];
            if (c == QLatin1Char('n'))
                c = QLatin1Char('\n');
            else if (c == QLatin1Char('r'))
                c = QLatin1Char('\r');
            else if (c == QLatin1Char('t'))
                c = QLatin1Char('\t');
        }
        out += c;
    }
    return out;
}

// The name under which the store holds a value: the name itself, else one
// that differs from it in letter case only. Value names are compared
// without regard to case, as the registry compares them; an INI file, or a
// user editing one, may have written "NUMBER" for "number".
QString storedName(const QSettings& s, const char* name) {
    const QString wanted = QLatin1String(name);
    if (s.contains(wanted))
        return wanted;
    const QStringList keys = s.childKeys();
    const auto found = std::find_if(keys.begin(), keys.end(), [&wanted](const QString& key) {
        return key.compare(wanted, Qt::CaseInsensitive) == 0;
    });
    return found == keys.end() ? wanted : *found;
}

// The text of a value as the settings file holds it, for a store kept in
// an INI file; none where the store is no such file (the registry).
std::optional<QString> rawIniText(const QSettings& s, const QString& name) {
    QFile file(s.fileName());
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    std::optional<QString> text;
    bool general = true; // keys before any section belong to [General]
    for (const QByteArray& bytes : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(bytes).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            general = line == QLatin1String("[General]");
            continue;
        }
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (general && eq > 0 && QStringView(line).first(eq).trimmed() == name)
            text = unescapedIniText(QStringView(line).sliced(eq + 1).trimmed());
    }
    return text;
}

// A value's text. The INI format reads an unquoted text with commas (as
// another tool or the user may write "/tmp/a,b") as a list and trims the
// spaces around its parts, so such a text is taken from the file's line.
QString readText(QSettings& s, const char* name, const QString& fallback) {
    const QString key = storedName(s, name);
    if (!s.contains(key))
        return fallback;
    const QVariant v = s.value(key);
    if (v.typeId() == QMetaType::QStringList)
        return rawIniText(s, key).value_or(v.toStringList().join(QLatin1Char(',')));
    return v.toString();
}

int readInt(QSettings& s, const char* name, int fallback) {
    bool ok = false;
    const int value = readText(s, name, QString()).toInt(&ok);
    return ok ? value : fallback;
}

bool readBool(QSettings& s, const char* name, bool fallback) {
    bool ok = false;
    const int value = readText(s, name, QString()).toInt(&ok);
    return ok ? value != 0 : fallback;
}

// Writes a value under its own name; the same name in another letter case
// goes, so the store holds each value once.
void writeText(QSettings& s, const char* name, const QString& text) {
    const QString wanted = QLatin1String(name);
    for (const QString& key : s.childKeys())
        if (key != wanted && key.compare(wanted, Qt::CaseInsensitive) == 0)
            s.remove(key);
    s.setValue(wanted, text);
}

QString boolText(bool b) {
    return b ? QStringLiteral("1") : QStringLiteral("0");
}

} // namespace

TSettingsValues readSettings(QSettings& s) {
    const TSettingsValues defaults;
    TSettingsValues v;
    v.Left = readInt(s, kLeft, defaults.Left);
    if (v.Left > kMaxLeft)
        v.Left = defaults.Left;
    v.Top = readInt(s, kTop, defaults.Top);
    if (v.Top > kMaxTop)
        v.Top = defaults.Top;
    v.Language = readText(s, kLanguage, defaults.Language);
    v.Type = readInt(s, kType, defaults.Type);
    v.Number = readText(s, kNumber, defaults.Number);
    v.Total = readInt(s, kTotal, defaults.Total);
    v.UseTrayIcon = readBool(s, kUseTrayIcon, defaults.UseTrayIcon);
    v.MinimizeNotify = readBool(s, kMinimizeNotify, defaults.MinimizeNotify);
    v.InitialDir = readText(s, kInitialDir, defaults.InitialDir);
    return v;
}

namespace {

// Writes the store out; a failure names its file.
TStatus synced(QSettings& s) {
    s.sync();
    if (s.status() == QSettings::NoError)
        return {};
    return TStatus::failed(QDir::toNativeSeparators(s.fileName()).toStdString(),
                           s.status() == QSettings::AccessError ? "the store cannot be written"
                                                                : "the store is damaged");
}

} // namespace

TStatus writeSettings(QSettings& s, const TSettingsValues& v) {
    writeText(s, kLeft, QString::number(v.Left));
    writeText(s, kTop, QString::number(v.Top));
    writeText(s, kTotal, QString::number(v.Total));
    writeText(s, kType, QString::number(v.Type));
    writeText(s, kNumber, v.Number);
    writeText(s, kLanguage, v.Language);
    writeText(s, kUseTrayIcon, boolText(v.UseTrayIcon));
    writeText(s, kMinimizeNotify, boolText(v.MinimizeNotify));
    writeText(s, kInitialDir, v.InitialDir);
    return synced(s);
}

namespace {

int readIntIn(QSettings& s, const char* name, int fallback, int low, int high) {
    const int value = readInt(s, name, fallback);
    return value >= low && value <= high ? value : fallback;
}

// Millimetres rounded to whole micrometres, so the text written back is
// short and reads back the same.
double wholeMicrometres(double mm) {
    return std::round(mm * 1000.0) / 1000.0;
}

// The format of a name that the export dialog offers.
std::optional<TExportFormat> dialogFormat(const QString& name) {
    const std::optional<TExportFormat> format = exportFormatFromName(name.toStdString());
    if (format && formatInfo(*format).DialogPlace >= 0)
        return format;
    return std::nullopt;
}

} // namespace

TExportSettings readExportSettings(QSettings& s) {
    const TExportSettings defaults;
    TExportSettings v;
    const QString format = readText(s, kExportFormat, defaults.Format).toLower();
    v.Format = dialogFormat(format) ? format : defaults.Format;
    v.Resolution =
        readIntIn(s, kExportResolution, defaults.Resolution, kMinExportDpi, kMaxExportDpi);
    v.Magnification = readIntIn(s, kExportMagnification, defaults.Magnification,
                                kMinExportMagnification, kMaxExportMagnification);
    bool ok = false;
    const double bwr = readText(s, kExportBarWidthReduction, QString()).toDouble(&ok);
    v.BarWidthReduction = ok && bwr >= 0 && bwr <= kMaxBarWidthReduction
                              ? wholeMicrometres(bwr)
                              : defaults.BarWidthReduction;
    v.LightMargins = readBool(s, kExportLightMargins, defaults.LightMargins);
    v.Folder = readText(s, kExportFolder, defaults.Folder);
    return v;
}

TStatus writeExportSettings(QSettings& s, const TExportSettings& v) {
    writeText(s, kExportFormat, v.Format);
    writeText(s, kExportResolution, QString::number(v.Resolution));
    writeText(s, kExportMagnification, QString::number(v.Magnification));
    writeText(s, kExportBarWidthReduction,
              QString::number(wholeMicrometres(v.BarWidthReduction), 'g', 6));
    writeText(s, kExportLightMargins, boolText(v.LightMargins));
    writeText(s, kExportFolder, v.Folder);
    return synced(s);
}

TExportOptions exportOptions(const TExportSettings& settings) {
    TExportOptions options;
    options.Format =
        exportFormatFromName(settings.Format.toStdString()).value_or(TExportFormat::Pdf);
    options.Dpi = settings.Resolution;
    options.Magnification = settings.Magnification;
    options.BarWidthReduction = settings.BarWidthReduction;
    options.LightMarginIndicators = settings.LightMargins;
    return options;
}

QString entryTextForStoredNumber(const QString& number, int selectedIndex) {
    return selectedIndex == btUPCE ? number.mid(1) : number;
}
