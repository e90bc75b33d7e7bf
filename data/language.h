// Language files (Name.lng: lines "index=text", "//" marks a comment line)
// and the choices that follow from the language name: which file is read,
// which help file is offered, which items the language menu lists.
#pragma once

#include "data/status.h"
#include "symbology/types.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The default language, whose file is also the fallback.
inline constexpr const char* kDefaultLanguage = "English";

// The text of the error box when no language file could be read.
inline constexpr const char* kLanguageErrorText = "Can't set the language";

// The largest language file read: the shipped files hold a few kilobytes,
// and a thousand texts at their longest stay below 5 MiB. A larger file is
// refused before it is read, as are FIFOs and devices.
inline constexpr std::uint64_t kMaxLanguageFileBytes = std::uint64_t(16) << 20;
// The longest text kept, in bytes: the longest shipped text is a few
// hundred bytes, and a label or message box stays usable with this one. A
// longer text is cut there (never inside a UTF-8 character), so a damaged
// or hostile file cannot freeze the window laying out megabytes of text.
inline constexpr std::size_t kMaxLanguageTextBytes = 4096;

// Entries 0 to 53 are those every language file knows; the program added
// the entries from kFirstAddedEntry up.
inline constexpr int kFirstAddedEntry = 54;

// Applies the lines of a language file's contents to the table. Each text
// is stored as UTF-8: a text that is not valid UTF-8 is read as Windows-1252;
// a text is cut at kMaxLanguageTextBytes.
void parseLanguageText(std::string_view text, TLangStrings& table);

// Removes the first "&" of a name, as a menu caption may carry one.
std::string stripAccelerator(std::string name);

// The file of the language Name in AppDir: AppDir + Name + ".lng" when that
// exists, else a file whose name, read as the program shows file names
// (UTF-8, else Windows-1252), is Name followed by ".lng" in any letter case;
// empty when there is none. A name holding a path separator or ".." has none.
std::string findLanguageFile(const std::string& AppDir, const std::string& Name);

// The language file to read for Name: its own file (FindLanguageFile), else
// that of "English", else AppDir + "English.lng". resolvedName receives the
// name whose file is used.
std::string languageFilePath(const std::string& AppDir, const std::string& Name,
                             std::string* resolvedName = nullptr);

// Reads the language file for Name (after StripAccelerator) into the table.
// An entry from 0 to 53 that the file does not define keeps the text it
// had. An entry the program added (kFirstAddedEntry and up) that the file
// does not define takes the text of English.lng, never one of the language
// applied before: a file written before the entry existed still shows
// every menu item and hint. The entries that refine the wording of those
// from 0 to 53 (the type line's label, the language code that translates
// country names, the labels of kinds of prefix and of the issuer) are
// emptied instead, so the description is built from entries 1, 4, 5, 6 and
// 12 as that file words them. Fails, naming the file and the reason, when
// no file could be opened or read, when it is no regular file or when it is
// above kMaxLanguageFileBytes; the table is then left as it was.
TStatus loadLanguage(const std::string& AppDir, const std::string& Name, TLangStrings& table,
                     std::string* resolvedName = nullptr);

// The help file to offer for a resolved language name: AppDir + Name +
// ".chm", else AppDir + "English.chm", else empty.
std::string helpFilePath(const std::string& AppDir, const std::string& resolvedName);

// The same help as web pages, for desktops without a program for ".chm"
// files: AppDir + "help/" + Name + "/index.html", else English's guide, else
// empty. A name holding a path separator or ".." has no guide of its own.
std::string helpGuidePath(const std::string& AppDir, const std::string& Name);

// Items of the language menu: the names of the "*.lng" entries of AppDir
// (the extension in any letter case) up to their first ".", in UTF-8 (a name
// that is not valid UTF-8 is read as Windows-1252), skipping names that
// begin with "." and hidden entries, at most 20, in directory order.
std::vector<std::string> languageMenuItems(const std::string& AppDir);

// The item that carries the check mark: the last one whose name equals
// CurrentLanguage exactly (radio marks replace each other), or -1.
int checkedLanguageItem(const std::vector<std::string>& items, const std::string& CurrentLanguage);

// A format pattern with one text argument: the first "%s" takes arg and
// "%%" stands for "%"; any other "%", and a further "%s", stays as text.
std::string formatPattern(std::string_view pattern, std::string_view arg);
