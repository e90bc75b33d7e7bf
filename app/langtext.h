// Conversions between the core's byte strings and Qt's strings.
#pragma once

#include "symbology/text.h"
#include "symbology/types.h"

#include <QString>

#include <string>
#include <string_view>

// Text from the data files (language texts, prefix names, product names):
// UTF-8 when it is valid UTF-8, else Windows-1252, the code page such files
// are written in on Windows; the core's TextToUtf8 decides.
inline QString langText(std::string_view text) {
    const std::string utf8 = textToUtf8(text);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// Numbers, product names, file and language names: UTF-8 both ways.
inline QString fromStd(const std::string& text) {
    return QString::fromStdString(text);
}
inline std::string toStd(const QString& text) {
    return text.toStdString();
}

// The text of a language table entry, addressed by its name in
// data/langids.h (Lang(msg::CheckHint)).
inline QString lang(int entry) {
    return langText(LangStrings[static_cast<size_t>(entry)]);
}

// A menu caption as a window title: without its accelerator mark and its
// trailing dots ("Open &picture..." gives "Open picture").
inline QString titleFromCaption(QString caption) {
    caption.remove(caption.indexOf(QLatin1Char('&')), caption.contains(QLatin1Char('&')) ? 1 : 0);
    while (caption.endsWith(QLatin1Char('.')) || caption.endsWith(QChar(0x2026)))
        caption.chop(1);
    return caption.trimmed();
}
