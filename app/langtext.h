// Conversions between the core's byte strings and Qt's strings.
#pragma once

#include "symbology/types.h"

#include <QString>
#include <QStringDecoder>

#include <string>
#include <string_view>

// Language-file texts are 8-bit text in the system's code page. On this
// platform that is UTF-8; a file written in a legacy single-byte code page
// is not valid UTF-8 and is read as Latin-1, so its accented letters survive.
inline QString LangText(std::string_view text) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString decoded = utf8(QByteArrayView(text.data(), static_cast<qsizetype>(text.size())));
    if (!utf8.hasError())
        return decoded;
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// Numbers, product names, file and language names: UTF-8 both ways.
inline QString FromStd(const std::string& text) {
    return QString::fromStdString(text);
}
inline std::string ToStd(const QString& text) {
    return text.toStdString();
}

// The text of a language table entry, addressed by its name in
// data/langids.h (Lang(msg::CheckHint)).
inline QString Lang(int entry) {
    return LangText(LangStrings[static_cast<size_t>(entry)]);
}
