#include "cli/batch.h"

#include "cli/lines.h"
#include "cli/output.h"
#include "cli/progress.h"
#include "cli/scanqueue.h"
#include "cli/sysio.h"

#include "data/checkrun.h"
#include "data/langids.h"
#include "data/language.h"
#include "imaging/picture.h"
#include "imaging/printexport/printexport.h"
#include "imaging/scan/scan.h"
#include "symbology/addon.h"
#include "symbology/printlayout.h"
#include "symbology/upcean.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>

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

// The fields of a record that come from a scanned file.
struct TScanFields {
    std::string_view File;
    std::string_view Page;
    std::string_view Position;
    std::optional<std::string_view> Expected; // with --expect: the number expected
};

bool allDigits(std::string_view text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The number read is the one expected: the same text, or for 12 to 14
// digits the same GTIN, so a UPC-A number matches its EAN-13 form with a
// leading zero.
bool expectedMatches(std::string_view expected, std::string_view number) {
    if (expected == number)
        return true;
    const auto gtin = [](std::string_view digits) {
        return digits.size() >= 12 && digits.size() <= 14 && allDigits(digits);
    };
    if (!gtin(expected) || !gtin(number))
        return false;
    while (expected.size() > number.size() && expected.front() == '0')
        expected.remove_prefix(1);
    while (number.size() > expected.size() && number.front() == '0')
        number.remove_prefix(1);
    return expected == number;
}

class TChecker {
  public:
    TChecker(const TOptions& options, const TPrefixTable& PrefixTable, const TMeaningTables& Tables,
             const TProductStore& Products, TRecordWriter& writer)
        : options_(options), prefixes_(PrefixTable, Tables.Prefixes8),
          isbnRanges_(Tables.IsbnRanges), products_(Products), writer_(writer),
          printGrade_(printGrade(options)), exportFormat_(exportFormatOf(options.PictureFormat)),
          pictureSuffix_(exportSuffix(exportFormat_)) {
        printOptions_.Magnification = options.Magnification.value_or(100.0);
        printOptions_.BarWidthReduction = options.BarWidthReduction;
        printOptions_.Dpi = isRasterFormat(exportFormat_) ? options.Dpi : 0;
    }

    // Checks one value and writes its record; false after a picture could
    // not be written (error() tells why).
    bool check(std::string_view input, bool cut) {
        return checkAs(options_.Type, input, cut, TScanFields{});
    }

    // Checks a number read from a symbol, under the type that fits it.
    bool checkRead(const scan::TScannedSymbol& symbol, const TScanFields& fields) {
        const TReadInput read =
            ReadNumberInput(options_.Type, symbol.Type, symbol.Number, symbol.AddOn);
        return checkAs(read.Type, read.Number, false, fields);
    }

    // The one record of a file in which no number was read.
    void writeUnread(std::string_view result, std::string_view message, const TScanFields& fields) {
        allValid_ = false;
        TRecord record;
        record[fFile] = fields.File;
        record[fResult] = result;
        record[fMessage] = message;
        if (fields.Expected)
            record[fExpected] = "mismatch";
        writer_.write(record);
    }

    bool allValid() const { return allValid_; }
    const std::string& error() const { return error_; }

  private:
    bool checkAs(int type, std::string_view input, bool cut, const TScanFields& fields) {
        if (cut) {
            shortened_.assign(input.substr(0, kCutShown));
            shortened_ += "...";
        }
        number_.assign(input);
        // Print-grade pictures are made from the layout, not the window's
        // picture.
        TImage* image = options_.PictureDir.empty() || printGrade_ ? nullptr : &image_;
        const TCheckFacts facts = CheckFacts(type, number_, message_, prefixes_, &products_, image);
        if (!facts.Success || facts.Result != crValid)
            allValid_ = false;

        TRecord record;
        record[fInput] = cut ? std::string_view(shortened_) : input;
        record[fResult] = resultName(facts);
        record[fNumber] = cut ? std::string_view(shortened_) : std::string_view(number_);
        describe(facts, record);
        record[fFile] = fields.File;
        record[fPage] = fields.Page;
        record[fPosition] = fields.Position;
        if (fields.Expected) {
            const bool match = facts.Success && expectedMatches(*fields.Expected, number_);
            allValid_ = allValid_ && match;
            record[fExpected] = match ? "match" : "mismatch";
        }
        writer_.write(record);

        if (!options_.PictureDir.empty() && facts.Success)
            return savePicture(static_cast<TBarcodeType>(facts.WorkingType), facts.AddOn);
        return true;
    }

    // The fields that follow from the facts of a check.
    void describe(const TCheckFacts& facts, TRecord& record) {
        if (facts.SymbologyRan)
            record[fType] = TypeNames[static_cast<size_t>(facts.WorkingType)];
        if (facts.PrefixIndex >= 0) {
            const TPrefix& prefix =
                prefixes_.TableFor(facts.WorkingType)[static_cast<size_t>(facts.PrefixIndex)];
            record[fPrefixName] = prefix.Name;
            record[fPrefixInfo] = prefix.Info;
        }
        if (facts.Product)
            record[fProduct] = *facts.Product;
        record[fMessage] = message_;
        record[fAddOn] = facts.AddOn;
        if (facts.Success)
            meaningFields(facts, record);
        if (options_.Modules && facts.Success)
            record[fModules] = moduleText(facts);
    }

    // The symbol's modules as 0 and 1; an add-on follows after its gap of
    // light modules.
    std::string_view moduleText(const TCheckFacts& facts) {
        const int count =
            upcean::EncodeModules(static_cast<TBarcodeType>(facts.WorkingType), number_, modules_);
        for (int i = 0; i < count; ++i)
            moduleText_[static_cast<size_t>(i)] = modules_[static_cast<size_t>(i)].Dark ? '1' : '0';
        size_t length = static_cast<size_t>(count);
        if (!facts.AddOn.empty()) {
            std::fill_n(moduleText_.begin() + count, addon::kGapModules, '0');
            length += addon::kGapModules;
            addon::TModuleText addOn;
            const int addOnCount = addon::EncodeAddOn(facts.AddOn, addOn);
            std::copy_n(addOn.begin(), addOnCount, moduleText_.begin() + static_cast<long>(length));
            length += static_cast<size_t>(addOnCount);
        }
        return std::string_view(moduleText_.data(), length);
    }

    // The lookup address and the ISBN, ISSN and ISMN forms of a checked number.
    void meaningFields(const TCheckFacts& facts, TRecord& record) {
        const auto type = static_cast<TBarcodeType>(facts.WorkingType);
        lookup_.clear();
        if (facts.WebLookup)
            AppendLookupUrl(lookup_, facts.Form);
        record[fLookup] = lookup_;
        publication_ = PublicationForms(isbnRanges_, type, number_);
        record[fIsbn] = publication_.Isbn.Isbn13;
        record[fIsbn10] = publication_.Isbn.Isbn10;
        record[fIssn] = publication_.Issn;
        record[fIsmn] = publication_.Ismn;
    }

    // A picture that cannot be written whole is removed again. No sync to
    // disk per file: thousands of pictures would each wait for the disk.
    // A number with an add-on is written as NUMBER+ADDON, so pictures of
    // one number with different add-ons do not replace each other.
    bool savePicture(TBarcodeType type, std::string_view addOn) {
        QString name = QString::fromStdString(number_);
        if (!addOn.empty())
            name += QLatin1Char('+') +
                    QLatin1String(addOn.data(), static_cast<qsizetype>(addOn.size()));
        const QString path =
            QDir(QString::fromStdString(options_.PictureDir)).filePath(name + pictureSuffix_);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return pictureError(path, file.errorString());
        QString reason;
        const bool written = printGrade_ ? writePrintGrade(type, addOn, file, reason)
                                         : writeWindowPicture(file, reason);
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

    bool writePrintGrade(TBarcodeType type, std::string_view addOn, QFile& file, QString& reason) {
        const printlayout::TPrintLayout layout = printlayout::computePrintLayout(
            {type, number_, std::string(addOn), addon::ModuleString(addOn)}, printOptions_);
        return writeExport(layout, exportFormat_, file, &reason);
    }

    bool pictureError(const QString& path, const QString& reason) {
        error_ = (QDir::toNativeSeparators(path) + QStringLiteral(": ") + reason).toStdString();
        return false;
    }

    const TOptions& options_;
    TPrefixMemo prefixes_;
    const TIsbnRanges* isbnRanges_;
    std::string lookup_;
    TPublicationForms publication_;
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
    std::array<char, upcean::kMaxModules + addon::kGapModules + addon::kMaxModules> moduleText_{};
    TImage image_;
    bool allValid_ = true;
    std::string error_;
};

// Reads the symbols of picture and PDF files (a few at a time, see
// TScanQueue) and writes a record for each symbol, or one for a file without
// any, in the order of the files.
class TScanner {
  public:
    explicit TScanner(TChecker& checker)
        : checker_(checker), queue_([this](const TScanQueue::TRead& read) { return write(read); }) {
    }

    // While it lives, waiting for a file reports to progress how far its
    // reading has come.
    class TProgressLink {
      public:
        TProgressLink(TScanner& scanner, TProgress& progress) : scanner_(scanner) {
            scanner_.queue_.setProgress(&progress);
        }
        ~TProgressLink() { scanner_.queue_.setProgress(nullptr); }
        TProgressLink(const TProgressLink&) = delete;
        TProgressLink& operator=(const TProgressLink&) = delete;

      private:
        TScanner& scanner_;
    };

    // Each file's records as soon as it is read, none read ahead: for names
    // typed at a terminal.
    void answerAtOnce() { queue_.setAhead(0); }

    // False after a picture could not be written (the checker tells why).
    // doneAfter: where the progress stands once the file is written.
    bool scanFile(std::string_view file, std::optional<std::string_view> expected,
                  std::uint64_t doneAfter) {
        return queue_.push(std::string(file),
                           expected ? std::optional<std::string>(*expected) : std::nullopt,
                           doneAfter);
    }
    // Writes the records of the files still being read.
    bool finish() { return queue_.drain(); }

  private:
    bool write(const TScanQueue::TRead& read) {
        const scan::TScanReport& report = read.Report;
        TScanFields fields{read.File, {}, {}, read.Expected};
        if (report.Status == scan::TScanStatus::NotFound) {
            checker_.writeUnread("not-found",
                                 FormatPattern(LangStrings[msg::ScanNotFound], read.File), fields);
            return true;
        }
        if (report.Status != scan::TScanStatus::Found) {
            checker_.writeUnread("unreadable", scan::ReasonText(report), fields);
            return true;
        }
        for (const scan::TScannedSymbol& symbol : report.Symbols) {
            page_ = symbol.Page > 0 ? std::to_string(symbol.Page) : std::string();
            position_ = std::to_string(symbol.X) + "," + std::to_string(symbol.Y);
            fields.Page = page_;
            fields.Position = position_;
            if (!checker_.checkRead(symbol, fields))
                return false;
        }
        return true;
    }

    TChecker& checker_;
    std::string page_;
    std::string position_;
    // Last: destroyed first, so reading still under way stops before the
    // rest goes.
    TScanQueue queue_;
};

// What to do with one value: a number, or a line naming a file (and the
// number expected in it). doneAfter: the input read up to the value's end.
// False stops the run.
using TValueHandler =
    std::function<bool(std::string_view value, bool cut, char separator, std::uint64_t doneAfter)>;

// Hands every input line to handle: without the byte order mark and the
// header, trimmed. Fills result when reading fails.
bool readInput(const TOptions& options, int inFd, TOutput& out, int progressFd,
               const TValueHandler& handle, TScanner& scanner, std::string& error) {
    const std::string inputName = options.InputPath.empty() ? "standard input" : options.InputPath;
    const std::uint64_t totalBytes = sysio::regularFileSize(inFd);
    TProgress progress(progressFd, totalBytes,
                       options.Scan ? TProgressUnit::Files : TProgressUnit::Lines);
    const TScanner::TProgressLink link(scanner, progress);
    TLineReader reader(inFd, kMaxLine);
    const bool interactive = sysio::isTerminal(inFd);
    if (interactive)
        scanner.answerAtOnce();
    std::string_view line;
    bool cut = false;
    bool first = true;
    char separator = ',';
    std::uint64_t lines = 0;
    for (;;) {
        const TLineReader::TRead read = reader.next(line, cut);
        if (read == TLineReader::TRead::End)
            return !options.Scan || scanner.finish();
        if (read == TLineReader::TRead::Error) {
            progress.finish();
            error = systemError(inputName, reader.error());
            return false;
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
        if (!handle(cut ? line : value, cut, separator, reader.bytesConsumed())) {
            progress.finish();
            return false;
        }
        if (out.error() != 0)
            return true; // reported by the caller; the rest could not be written either
        // Someone typing numbers at a terminal sees each answer at once.
        if (interactive)
            out.flush();
        // Files read are counted as their records are written.
        if (!options.Scan)
            progress.update(reader.bytesConsumed(), ++lines);
    }
}

// The handler of the values of a run: check a number, or scan a file.
TValueHandler valueHandler(const TOptions& options, TChecker& checker, TScanner& scanner,
                           std::string& scratch, std::string& scratch2) {
    if (!options.Scan)
        return [&](std::string_view value, bool cut, char separator, std::uint64_t) {
            // A cut line is not split: its value is too long for any symbology.
            if (options.Column > 0 && !cut)
                value = fieldOf(value, options.Column, separator, scratch);
            return checker.check(value, cut);
        };
    return [&](std::string_view value, bool cut, char separator, std::uint64_t doneAfter) {
        std::optional<std::string_view> expected;
        if (options.ExpectColumn > 0 && !cut)
            expected = fieldOf(value, options.ExpectColumn, separator, scratch2);
        const int fileColumn = options.Column > 0 ? options.Column : expected ? 1 : 0;
        if (fileColumn > 0 && !cut)
            value = fieldOf(value, fileColumn, separator, scratch);
        return scanner.scanFile(value, expected, doneAfter);
    };
}

// Checks the numbers, or scans the files, given as arguments. False stops
// the run.
bool checkArguments(const TOptions& options, TChecker& checker, TScanner& scanner, int progressFd) {
    if (!options.Scan) {
        // Numbers lose the spaces around them.
        for (const std::string& argument : options.Numbers)
            if (!checker.check(trimLine(argument), false))
                return false;
        return true;
    }
    // Arguments name files exactly.
    TProgress progress(progressFd, options.Numbers.size(), TProgressUnit::Files);
    const TScanner::TProgressLink link(scanner, progress);
    std::uint64_t done = 0;
    for (const std::string& argument : options.Numbers)
        if (!scanner.scanFile(argument, std::nullopt, ++done))
            return false;
    return scanner.finish();
}

} // namespace

TBatchResult runBatch(const TOptions& options, const TPrefixTable& PrefixTable,
                      const TMeaningTables& Tables, const TProductStore& Products, int outFd,
                      int progressFd) {
    TBatchResult result;
    const auto fail = [&](std::string message) {
        result.ExitStatus = 2;
        result.Error = std::move(message);
        return result;
    };

    if (!options.PictureDir.empty() && !QDir().mkpath(QString::fromStdString(options.PictureDir)))
        return fail(options.PictureDir + ": the picture folder cannot be made");

    int inFd = sysio::kStdin;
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
    TRecordWriter writer(out, options.Format,
                         {options.Scan, options.ExpectColumn > 0, options.Modules});
    TChecker checker(options, PrefixTable, Tables, Products, writer);
    TScanner scanner(checker);
    writer.writeHeader();

    std::string scratch, scratch2, error;
    bool ok = true;
    if (!options.Numbers.empty()) {
        ok = checkArguments(options, checker, scanner, progressFd);
    } else {
        ok = readInput(options, inFd, out, progressFd,
                       valueHandler(options, checker, scanner, scratch, scratch2), scanner, error);
    }
    if (!ok) {
        out.flush();
        return fail(error.empty() ? checker.error() : error);
    }
    if (!out.flush())
        return fail(systemError("standard output", out.error()));
    result.ExitStatus = checker.allValid() ? 0 : 1;
    return result;
}
