#include "cli/batch.h"

#include "cli/lines.h"
#include "cli/output.h"
#include "cli/progress.h"
#include "cli/sysio.h"

#include "app/picture.h"
#include "app/printexport/printexport.h"
#include "data/checkrun.h"
#include "symbology/printlayout.h"
#include "symbology/upcean.h"

#include <QDir>
#include <QFile>

#include <array>
#include <cerrno>
#include <cstring>

namespace {

// Longest line that is looked at; the rest of a longer one is skipped and
// the line counts as one value of wrong length.
constexpr std::size_t kMaxLine = 1 << 20;
// How much of a cut line the record repeats.
constexpr std::size_t kCutShown = 32;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The result field of each TCheckResult, from crBadChars up.
constexpr std::array<std::string_view, 4> kResultNames = {"bad-chars", "bad-length", "valid",
                                                          "corrected"};
static_assert(crBadChars == -2 && crCorrected - crBadChars + 1 == kResultNames.size());

std::string_view resultName(const TCheckFacts& facts) {
    if (!facts.SymbologyRan)
        return "no-type";
    return kResultNames[static_cast<size_t>(facts.Result - crBadChars)];
}

TExportFormat exportFormatOf(TPictureFormat format) {
    switch (format) {
    case TPictureFormat::Png:
        return TExportFormat::Png;
    case TPictureFormat::Svg:
        return TExportFormat::Svg;
    case TPictureFormat::Pdf:
        return TExportFormat::Pdf;
    case TPictureFormat::Eps:
        return TExportFormat::Eps;
    case TPictureFormat::Tiff:
        return TExportFormat::Tiff;
    default:
        return TExportFormat::Bmp;
    }
}

std::string systemError(const std::string& path, int error) {
    return path + ": " + std::strerror(error);
}

class TChecker {
  public:
    TChecker(const TOptions& options, const TPrefixTable& PrefixTable,
             const TProductStore& Products, TRecordWriter& writer)
        : options_(options), prefixes_(PrefixTable), products_(Products), writer_(writer),
          printGrade_(printGrade(options)), exportFormat_(exportFormatOf(options.PictureFormat)),
          pictureSuffix_(exportSuffix(exportFormat_)) {
        printOptions_.Magnification = options.Magnification.value_or(100.0);
        printOptions_.BarWidthReduction = options.BarWidthReduction;
        printOptions_.Dpi = isRasterFormat(exportFormat_) ? options.Dpi : 0;
    }

    // Checks one value and writes its record; false after a picture could
    // not be written (error() tells why).
    bool check(std::string_view input, bool cut) {
        if (cut) {
            shortened_.assign(input.substr(0, kCutShown));
            shortened_ += "...";
        }
        number_.assign(input);
        // Print-grade pictures are made from the layout, not the window's
        // picture.
        TImage* image = options_.PictureDir.empty() || printGrade_ ? nullptr : &image_;
        const TCheckFacts facts =
            CheckFacts(options_.Type, number_, message_, prefixes_, &products_, image);
        if (!facts.Success || facts.Result != crValid)
            allValid_ = false;

        TRecord record;
        record[fInput] = cut ? std::string_view(shortened_) : input;
        record[fResult] = resultName(facts);
        record[fNumber] = cut ? std::string_view(shortened_) : std::string_view(number_);
        if (facts.SymbologyRan)
            record[fType] = TypeNames[static_cast<size_t>(facts.WorkingType)];
        if (facts.PrefixIndex >= 0) {
            const TPrefix& prefix = prefixes_.Table()[static_cast<size_t>(facts.PrefixIndex)];
            record[fPrefixName] = prefix.Name;
            record[fPrefixInfo] = prefix.Info;
        }
        if (facts.Product)
            record[fProduct] = *facts.Product;
        record[fMessage] = message_;
        if (options_.Modules && facts.Success) {
            const int count = upcean::EncodeModules(static_cast<TBarcodeType>(facts.WorkingType),
                                                    number_, modules_);
            for (int i = 0; i < count; ++i)
                moduleText_[static_cast<size_t>(i)] =
                    modules_[static_cast<size_t>(i)].Dark ? '1' : '0';
            record[fModules] = std::string_view(moduleText_.data(), static_cast<size_t>(count));
        }
        writer_.write(record);

        if (!options_.PictureDir.empty() && facts.Success)
            return savePicture(static_cast<TBarcodeType>(facts.WorkingType));
        return true;
    }

    bool allValid() const { return allValid_; }
    const std::string& error() const { return error_; }

  private:
    // A picture that cannot be written whole is removed again. No sync to
    // disk per file: thousands of pictures would each wait for the disk.
    bool savePicture(TBarcodeType type) {
        const QString path = QDir(QString::fromStdString(options_.PictureDir))
                                 .filePath(QString::fromStdString(number_) + pictureSuffix_);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return pictureError(path, file.errorString());
        QString reason;
        const bool written =
            printGrade_ ? writePrintGrade(type, file, reason) : writeWindowPicture(file, reason);
        if (!written && reason.isEmpty())
            reason = QStringLiteral("the picture could not be encoded");
        file.close();
        if (reason.isEmpty() && file.error() == QFileDevice::NoError)
            return true;
        if (file.error() != QFileDevice::NoError)
            reason = file.errorString();
        file.remove();
        return pictureError(path, reason);
    }

    // The window's picture, one bit per pixel where it is black and white.
    bool writeWindowPicture(QFile& file, QString& reason) {
        QImage picture = PictureToMonoImage(image_.Picture());
        if (picture.isNull())
            picture = PictureToImage(image_.Picture());
        return writePicture(picture, exportFormat_, file, &reason);
    }

    bool writePrintGrade(TBarcodeType type, QFile& file, QString& reason) {
        const printlayout::TPrintLayout layout =
            printlayout::computePrintLayout({type, number_, {}, {}}, printOptions_);
        return writeExport(layout, exportFormat_, file, &reason);
    }

    bool pictureError(const QString& path, const QString& reason) {
        error_ = (QDir::toNativeSeparators(path) + QStringLiteral(": ") + reason).toStdString();
        return false;
    }

    const TOptions& options_;
    TPrefixMemo prefixes_;
    const TProductStore& products_;
    TRecordWriter& writer_;
    bool printGrade_;
    TExportFormat exportFormat_;
    printlayout::TPrintOptions printOptions_;
    QString pictureSuffix_;
    std::string number_;
    std::string message_;
    std::string shortened_;
    upcean::TModuleSequence modules_{};
    std::array<char, upcean::MaxModules> moduleText_{};
    TImage image_;
    bool allValid_ = true;
    std::string error_;
};

} // namespace

TBatchResult runBatch(const TOptions& options, const TPrefixTable& PrefixTable,
                      const TProductStore& Products, int outFd, int progressFd) {
    TBatchResult result;
    const auto fail = [&](std::string message) {
        result.ExitStatus = 2;
        result.Error = std::move(message);
        return result;
    };

    if (!options.PictureDir.empty() && !QDir().mkpath(QString::fromStdString(options.PictureDir)))
        return fail(options.PictureDir + ": the picture folder cannot be made");

    int inFd = sysio::kStdin;
    const std::string inputName = options.InputPath.empty() ? "standard input" : options.InputPath;
    if (options.Numbers.empty() && !options.InputPath.empty()) {
        inFd = sysio::openForReading(options.InputPath);
        if (inFd < 0)
            return fail(systemError(options.InputPath, errno));
    }
    struct FdCloser {
        int fd;
        ~FdCloser() {
            if (fd != sysio::kStdin)
                sysio::closeFile(fd);
        }
    } closer{inFd};

    TOutput out(outFd);
    TRecordWriter writer(out, options.Format, options.Modules);
    TChecker checker(options, PrefixTable, Products, writer);
    writer.writeHeader();

    if (!options.Numbers.empty()) {
        for (const std::string& number : options.Numbers)
            if (!checker.check(trimLine(number), false)) {
                out.flush();
                return fail(checker.error());
            }
    } else {
        const std::uint64_t totalBytes = sysio::regularFileSize(inFd);
        TProgress progress(progressFd, totalBytes);
        TLineReader reader(inFd, kMaxLine);
        const bool interactive = sysio::isTerminal(inFd);
        std::string scratch;
        std::string_view line;
        bool cut = false;
        bool first = true;
        char separator = ',';
        std::uint64_t lines = 0;
        for (;;) {
            const TLineReader::TRead read = reader.next(line, cut);
            if (read == TLineReader::TRead::End)
                break;
            if (read == TLineReader::TRead::Error) {
                progress.finish();
                out.flush();
                return fail(systemError(inputName, reader.error()));
            }
            std::string_view value = trimLine(line);
            if (first) {
                first = false;
                // Spreadsheet programs begin their text exports with a byte
                // order mark; it is no part of the first value.
                if (value.starts_with(kByteOrderMark))
                    value = trimLine(value.substr(kByteOrderMark.size()));
                separator = separatorFor(value);
                if (options.Header)
                    continue;
            }
            // A cut line is not split: its value is too long for any symbology.
            if (options.Column > 0 && !cut)
                value = fieldOf(value, options.Column, separator, scratch);
            if (!checker.check(cut ? line : value, cut)) {
                progress.finish();
                out.flush();
                return fail(checker.error());
            }
            if (out.error() != 0)
                break; // reported below; the rest could not be written either
            // Someone typing numbers at a terminal sees each answer at once.
            if (interactive)
                out.flush();
            progress.update(reader.bytesConsumed(), ++lines);
        }
    }

    if (!out.flush())
        return fail(systemError("standard output", out.error()));
    result.ExitStatus = checker.allValid() ? 0 : 1;
    return result;
}
