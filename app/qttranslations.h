// Qt's own texts (the print, printer setup and file dialogs, the standard
// buttons) in the program's language, from Qt's translations (Debian
// qt6-translations-l10n).
#pragma once

#include <QString>

// Installs Qt's translations for a language code ("de", "fr") in place of
// those installed before; an empty code or one Qt has no translation for
// leaves Qt's own English. Returns whether a translation was installed.
bool useQtTranslations(const QString& code);
