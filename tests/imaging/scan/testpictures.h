// Pictures for the reading tests, made by independent tools in a temporary
// folder: zint draws the symbols, ImageMagick distorts them, Ghostscript
// turns zint's PostScript into PDF pages; Qt writes blank PDF pages.
#pragma once

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace testpictures {

namespace fs = std::filesystem;

inline bool onPath(const std::string& tool) {
    return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// The tools every picture needs; a test without them is skipped.
inline bool toolsPresent() {
    return onPath("zint") && onPath("convert") && onPath("gs");
}

inline std::string quoted(const fs::path& path) {
    return "'" + path.string() + "'";
}

inline void runOrFail(const std::string& command) {
    ASSERT_EQ(std::system((command + " >/dev/null 2>&1").c_str()), 0) << command;
}

// A temporary folder of pictures, removed with the object.
class TFolder {
  public:
    TFolder() {
        std::string pattern = (fs::temp_directory_path() / "zintarra-scan-XXXXXX").string();
        if (::mkdtemp(pattern.data()))
            dir_ = pattern;
    }
    ~TFolder() {
        if (!dir_.empty())
            fs::remove_all(dir_);
    }
    TFolder(const TFolder&) = delete;
    TFolder& operator=(const TFolder&) = delete;

    fs::path path(const std::string& name) const { return dir_ / name; }

    // zint's picture of data in symbology (zint's name, e.g. EANX, UPCA).
    // extra: more of zint's options, such as "--gs1 --quietzones".
    fs::path symbol(const std::string& name, const std::string& symbology, const std::string& data,
                    int scale = 2, const std::string& extra = {}) const {
        const fs::path file = path(name);
        runOrFail("zint -b " + symbology + " --scale=" + std::to_string(scale) + " " + extra +
                  " -d '" + data + "' -o " + quoted(file));
        return file;
    }

    // ImageMagick's convert from one picture (or several, space-separated
    // and quoted by the caller) to a new one.
    // outputFormat, such as "jpeg", overrides the name's extension.
    fs::path convert(const std::string& name, const std::string& inputs,
                     const std::string& operations, const std::string& outputFormat = {}) const {
        const fs::path file = path(name);
        const std::string output =
            outputFormat.empty() ? quoted(file) : "'" + outputFormat + ":" + file.string() + "'";
        runOrFail("convert " + inputs + " " + operations + " " + output);
        return file;
    }

    // A PDF with one page per EPS picture of zint.
    // A PDF of blank A4 pages, written by Qt: slow to search, nothing found.
    fs::path blankPdf(const std::string& name, int pages) const {
        const fs::path file = path(name);
        QPdfWriter writer(QString::fromStdString(file.string()));
        writer.setPageSize(QPageSize(QPageSize::A4));
        QPainter painter(&writer);
        for (int page = 1; page < pages; ++page)
            writer.newPage();
        return file;
    }

    fs::path pdf(const std::string& name, const std::vector<std::string>& numbers) const {
        std::string pages;
        for (size_t i = 0; i < numbers.size(); ++i) {
            const fs::path eps = path(name + std::to_string(i) + ".eps");
            runOrFail("zint -b EANX --scale=2 -d '" + numbers[i] + "' -o " + quoted(eps));
            pages += " -dEPSCrop " + quoted(eps);
        }
        const fs::path file = path(name);
        runOrFail("gs -q -dNOPAUSE -dBATCH -sDEVICE=pdfwrite -o " + quoted(file) + pages);
        return file;
    }

  private:
    fs::path dir_;
};

} // namespace testpictures
