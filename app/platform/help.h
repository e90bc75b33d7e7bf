// Opening the user guide: the help file (".chm") through the program the
// desktop has for it, or, where there is none (most Linux desktops), the
// same guide as web pages in the browser.
#pragma once

#include <QString>
#include <QStringList>

#include <string>

// Whether the desktop has a program for help files. Windows always has one;
// elsewhere the desktop's default application for the help file type is
// asked (xdg-mime), or, without xdg-mime, the desktop entries are searched
// for a program that declares the type.
bool hasChmHandler();

// Whether any desktop entry (*.desktop) in the given application folders
// declares one of the help file types.
bool desktopEntriesOpenChm(const QStringList& applicationDirs);

// Whether a language has help to offer: its help file or its guide, or the
// English ones.
bool helpAvailable(const std::string& AppDir, const QString& language);

// What the help action opens for a language: the help file when a program
// can show it; otherwise the address (file: URL) of the web guide; the help
// file even so when there is no guide; empty when there is no help at all.
QString helpTarget(const std::string& AppDir, const QString& language, bool chmHandler);

// The path of the guide's first page for a language (else English's); empty
// when there is no guide.
QString helpGuide(const std::string& AppDir, const QString& language);
