#include "data/language.h"

#include "data/fileio.h"
#include "data/langids.h"
#include "data/textfile.h"
#include "symbology/text.h"

#include <bitset>
#include <filesystem>
#include <memory>
#include <optional>
#include <system_error>

namespace {

constexpr std::size_t kMaxMenuItems = 20;
constexpr std::string_view kLanguageExtension = ".lng";

std::optional<int> entryIndex(std::string_view part) {
    if (part.empty())
        return std::nullopt;
    int value = 0;
    for (const char c : part) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
        if (value >= kLangStringCount)
            return std::nullopt;
    }
    return value;
}

// A text as UTF-8, cut at kMaxLanguageTextBytes. The cut is made in the
// file's bytes before they are converted, at a character's start, so a
// UTF-8 text stays UTF-8; the conversion of a Windows-1252 text may take it
// up to three times the limit, so it is cut again at a character's start.
std::string cappedText(std::string_view text) {
    const auto cutAtCharacter = [](std::string_view bytes) {
        if (bytes.size() <= kMaxLanguageTextBytes)
            return bytes;
        std::size_t at = kMaxLanguageTextBytes;
        // Back over continuation bytes (10xxxxxx) to the character's start.
        while (at > 0 && (static_cast<unsigned char>(bytes[at]) & 0xC0) == 0x80)
            --at;
        return bytes.substr(0, at);
    };
    return std::string(cutAtCharacter(textToUtf8(cutAtCharacter(text))));
}

// The texts a language file defines, and which entries it defines.
struct TLanguageFile {
    TLangStrings Texts;
    std::bitset<kLangStringCount> Defined;
};

template <class F> void forEachEntry(std::string_view text, F&& f) {
    forEachLine(text, [&f](std::string_view line) {
        if (line.find("//") != std::string_view::npos)
            return;
        const auto eq = line.find('=');
        if (eq == std::string_view::npos)
            return;
        // Each text is read on its own: a file may mix Windows-1252 and UTF-8.
        if (const auto index = entryIndex(line.substr(0, eq)))
            f(static_cast<std::size_t>(*index), cappedText(line.substr(eq + 1)));
    });
}

void parseLanguageFile(std::string_view text, TLanguageFile& file) {
    forEachEntry(text, [&file](std::size_t index, std::string entry) {
        file.Texts[index] = std::move(entry);
        file.Defined.set(index);
    });
}

// Entries that word an entry of 0 to 53 better where a language file says
// so, and otherwise leave that entry's wording alone.
bool isRefinement(std::size_t index) {
    return index == msg::kTypeLine || index == msg::kLanguageCode ||
           index == msg::kPrefixKindLabel || index == msg::kPrefixIssuerLabel;
}

// English.lng's texts, for the entries a language file lacks; none when it
// cannot be read.
void readEnglish(const std::string& AppDir, TLanguageFile& english) {
    const std::string path = findLanguageFile(AppDir, kDefaultLanguage);
    std::string text;
    if (!path.empty() && readWholeFile(path, kMaxLanguageFileBytes, text))
        parseLanguageFile(text, english);
}

void applyLanguageFile(const TLanguageFile& file, const TLanguageFile& english,
                       TLangStrings& table) {
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (file.Defined[i])
            table[i] = file.Texts[i];
        else if (i >= static_cast<std::size_t>(kFirstAddedEntry))
            table[i] = isRefinement(i) ? std::string() : english.Texts[i];
    }
}

bool isLanguageExtension(std::string_view extension) {
    if (extension.size() != kLanguageExtension.size())
        return false;
    for (std::size_t i = 0; i < extension.size(); ++i) {
        const char c = extension[i];
        const char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower != kLanguageExtension[i])
            return false;
    }
    return true;
}

// A file name of the language folder as the program shows it: the bytes of
// a name unpacked from a Windows archive are Windows-1252, not UTF-8.
std::string shownName(const std::filesystem::path& entry) {
    return textToUtf8(pathText(entry.filename()));
}

bool isRegularFile(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(filePath(path), ec);
}

// A language name becomes part of a file path; one that could leave AppDir
// names no language file.
bool isPlainName(std::string_view name) {
    return name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos &&
           name.find("..") == std::string_view::npos;
}

} // namespace

void parseLanguageText(std::string_view text, TLangStrings& table) {
    forEachEntry(
        text, [&table](std::size_t index, std::string entry) { table[index] = std::move(entry); });
}

std::string stripAccelerator(std::string name) {
    if (const auto amp = name.find('&'); amp != std::string::npos)
        name.erase(amp, 1);
    return name;
}

std::string findLanguageFile(const std::string& AppDir, const std::string& Name) {
    if (!isPlainName(Name))
        return {};
    const std::string exact = AppDir + Name + std::string(kLanguageExtension);
    if (isRegularFile(exact))
        return exact;
    // Windows ignores the case of file names and keeps them in its own code
    // page, so a file copied from there may be "Name.LNG" or carry the name
    // in Windows-1252 bytes.
    std::error_code ec;
    std::filesystem::directory_iterator it(filePath(AppDir.empty() ? "." : AppDir), ec);
    for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
        const std::string shown = shownName(it->path());
        std::error_code typeError;
        if (shown.size() == Name.size() + kLanguageExtension.size() && shown.starts_with(Name) &&
            isLanguageExtension(std::string_view(shown).substr(Name.size())) &&
            it->is_regular_file(typeError))
            return AppDir + pathText(it->path().filename());
    }
    return {};
}

std::string languageFilePath(const std::string& AppDir, const std::string& Name,
                             std::string* resolvedName) {
    std::string used = Name;
    std::string path = findLanguageFile(AppDir, Name);
    if (path.empty()) {
        used = kDefaultLanguage;
        path = findLanguageFile(AppDir, used);
        if (path.empty())
            path = AppDir + used + std::string(kLanguageExtension);
    }
    if (resolvedName)
        *resolvedName = used;
    return path;
}

TStatus loadLanguage(const std::string& AppDir, const std::string& Name, TLangStrings& table,
                     std::string* resolvedName) {
    std::string used;
    const std::string path = languageFilePath(AppDir, stripAccelerator(Name), &used);
    if (resolvedName)
        *resolvedName = used;
    std::string text;
    if (const TStatus read = readWholeFile(path, kMaxLanguageFileBytes, text); !read)
        return TStatus::failed(path, "the language file cannot be read: " + read.message());
    // Two tables of a thousand texts: kept off the stack.
    const auto file = std::make_unique<TLanguageFile>();
    parseLanguageFile(text, *file);
    // English.lng itself has no other texts to fall back on.
    const auto english = std::make_unique<TLanguageFile>();
    if (used != kDefaultLanguage)
        readEnglish(AppDir, *english);
    applyLanguageFile(*file, *english, table);
    return {};
}

std::string helpFilePath(const std::string& AppDir, const std::string& resolvedName) {
    for (const std::string& candidate :
         {AppDir + resolvedName + ".chm", AppDir + kDefaultLanguage + ".chm"})
        if (isRegularFile(candidate))
            return candidate;
    return {};
}

std::string helpGuidePath(const std::string& AppDir, const std::string& Name) {
    const auto guide = [&AppDir](const std::string& language) {
        return AppDir + "help/" + language + "/index.html";
    };
    if (isPlainName(Name) && !Name.empty() && isRegularFile(guide(Name)))
        return guide(Name);
    if (isRegularFile(guide(kDefaultLanguage)))
        return guide(kDefaultLanguage);
    return {};
}

std::vector<std::string> languageMenuItems(const std::string& AppDir) {
    std::vector<std::string> items;
    std::error_code ec;
    std::filesystem::directory_iterator it(filePath(AppDir), ec);
    for (; !ec && it != std::filesystem::directory_iterator() && items.size() < kMaxMenuItems;
         it.increment(ec)) {
        const std::string name = shownName(it->path());
        // Names beginning with "." are the hidden entries here.
        if (name.starts_with('.') || name.size() < kLanguageExtension.size() ||
            !isLanguageExtension(
                std::string_view(name).substr(name.size() - kLanguageExtension.size())))
            continue;
        items.push_back(name.substr(0, name.find('.')));
    }
    return items;
}

int checkedLanguageItem(const std::vector<std::string>& items, const std::string& CurrentLanguage) {
    int checked = -1;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (items[i] == CurrentLanguage)
            checked = static_cast<int>(i);
    return checked;
}

std::string formatPattern(std::string_view pattern, std::string_view arg) {
    std::string out;
    out.reserve(pattern.size() + arg.size());
    bool argUsed = false;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        if (pattern[i] == '%' && next == '%') {
            out += '%';
            ++i;
        } else if (pattern[i] == '%' && next == 's' && !argUsed) {
            out += arg;
            argUsed = true;
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}
