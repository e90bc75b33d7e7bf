/*
 * Turns one path into a series of visit calls by walking folders depth first. TWalk::path calls
 * itself for the entries of a folder, and a false from visit passes up through the levels and ends
 * the walk. forEachScanFile makes a new TWalk per call, so the folders seen are remembered for one
 * walk only.
 */
#include "cli/folderwalk.h"

#include "cli/imaging.h"

#include <algorithm>
#include <set>
#include <sys/stat.h>
#include <utility>
#include <vector>

#include <dirent.h>

namespace {

using TFolderId = std::pair<dev_t, ino_t>;

// The suffixes of every picture format Qt's plugins read, PDF and
// PostScript (EPS).
const std::set<std::string>& scannableSuffixes() {
    // Built on the first call and kept. The formats arrive in lower case, which is why
    // scannableName lowers a suffix before looking it up.
    static const std::set<std::string> kSuffixes = [] {
        std::set<std::string> all = {"pdf", "eps", "ps"};
        for (std::string& format : imaging().PictureFormats())
            all.insert(std::move(format));
        return all;
    }();
    return kSuffixes;
}

// The entries of a folder, without "." and "..", sorted by name; false when
// it cannot be listed.
bool listFolder(const std::string& folder, std::vector<std::string>& names) {
    DIR* dir = opendir(folder.c_str());
    if (!dir)
        return false;
    while (const dirent* entry = readdir(dir)) {
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..")
            names.emplace_back(name);
    }
    closedir(dir);
    std::sort(names.begin(), names.end());
    return true;
}

class TWalk {
  public:
    explicit TWalk(const std::function<bool(const std::string&)>& visit) : visit_(visit) {}

    bool path(const std::string& path, bool named) {
        struct stat info {};
        if (stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
            // A failed stat lands here too: inside a folder, a dangling link a.png is still
            // visited, while one called notes is dropped.
            if (!named && !scannableName(path))
                return true;
            return visit_(path);
        }
        // Device and inode identify a folder whatever path leads to it. It is recorded before its
        // entries are walked, so a link back to a parent is caught.
        if (!seen_.insert({info.st_dev, info.st_ino}).second)
            return true; // a link back to a folder walked already
        std::vector<std::string> names;
        if (!listFolder(path, names))
            return visit_(path);
        const std::string prefix = path.ends_with('/') ? path : path + "/";
        for (const std::string& name : names)
            if (!this->path(prefix + name, false))
                return false;
        return true;
    }

  private:
    const std::function<bool(const std::string&)>& visit_;
    std::set<TFolderId> seen_;
};

} // namespace

bool scannableName(std::string_view name) {
    const auto dot = name.rfind('.');
    const auto slash = name.rfind('/');
    // In "scans.pdf/readme" the last dot (5) lies before the last slash (9), so it belongs to the
    // folder and the file has no suffix.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash))
        return false;
    std::string suffix(name.substr(dot + 1));
    std::transform(suffix.begin(), suffix.end(), suffix.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return scannableSuffixes().contains(suffix);
}

bool forEachScanFile(const std::string& path,
                     const std::function<bool(const std::string&)>& visit) {
    return TWalk(visit).path(path, true);
}
