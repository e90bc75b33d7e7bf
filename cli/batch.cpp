#include "cli/batch.h"

#include "cli/blockpool.h"
#include "cli/checker.h"
#include "cli/folderwalk.h"
#include "cli/input.h"
#include "cli/lines.h"
#include "cli/output.h"
#include "cli/pictures.h"
#include "cli/progress.h"
#include "cli/scanner.h"
#include "cli/sysio.h"
#include "data/langids.h"
#include "data/language.h"

#include <algorithm>
#include <cerrno>
#include <deque>
#include <memory>
#include <vector>

namespace {

// The fields the run writes: --fields, else those of its options.
std::vector<TField> fieldsOf(const TOptions& options) {
    if (!options.Fields.empty())
        return options.Fields;
    return defaultFields(
        {options.Scan, options.ExpectColumn > 0, options.Modules, options.Preflight});
}

// Where a run writes its records: a file descriptor, or for a run on a
// worker thread a string in memory, without the header line.
struct TRunTarget {
    int Fd = -1;
    std::string* Memory = nullptr;
};

// A run: the checker's records go to the record writer, the pictures of
// successful checks to the picture folder.
class TBatchRun final : public TLineSink {
  public:
    TBatchRun(const TOptions& options, const TPrefixTable& PrefixTable,
              const TMeaningTables& Tables, const TProductStore& Products, TRunTarget target)
        : options_(options), fields_(fieldsOf(options)),
          out_(target.Memory ? TOutput(*target.Memory) : TOutput(target.Fd)),
          writer_(out_, options.Format, fields_),
          checker_(options.Type,
                   std::find(fields_.begin(), fields_.end(), fModules) != fields_.end(),
                   PrefixTable, Tables, Products),
          pictures_(options), scanner_(
                                  checker_,
                                  [this](const TRecord& record, std::string_view line) {
                                      return writeRecord(record, line, false);
                                  },
                                  options) {
        if (!options.PictureDir.empty())
            checker_.drawInto(pictures_.windowImage());
        if (options.Preflight)
            scanner_.checkPrint(options.DpiGiven ? options.Picture.Dpi : 0);
        // With the input's own columns in front, the header waits for the
        // input's header line.
        if (target.Memory)
            headerWritten_ = true;
        else if (!options.KeepColumns)
            writeHeader({});
    }

    TOutput& out() { return out_; }
    TScanner& scanner() { return scanner_; }
    const TBatchChecker& checker() const { return checker_; }
    const std::string& pictureError() const { return pictures_.error(); }

    void header(std::string_view line, char separator) override {
        if (!options_.KeepColumns)
            return;
        separator_ = separator;
        splitFields(line, separator, leading_, scratch_);
        writeHeader(leading_);
    }
    // A run on a worker thread takes the input's header line as the run
    // that writes it does (JSON names the input's columns by it), writing
    // nothing.
    void takeHeader(std::string_view line, char separator) {
        if (!options_.KeepColumns)
            return;
        separator_ = separator;
        splitFields(line, separator, leading_, scratch_);
        writer_.setLeadingNames(leading_);
    }
    bool headerWritten() const { return headerWritten_; }
    // Whether the numbered header is still to be written before the next
    // record (--keep-columns without a header line).
    void setHeaderWritten(bool written) { headerWritten_ = written; }
    // Writes what is buffered: a worker's records into its string.
    void flush() { out_.flush(); }

    bool line(std::string_view value, bool cut, char separator, std::uint64_t doneAfter) override;
    bool checkArguments(int progressFd);

    // Without a header line of its own, the input's columns are named
    // column1, column2, ... after the first line's fields.
    void writeNumberedHeader() {
        std::vector<std::string> names;
        for (size_t i = 1; i <= leading_.size(); ++i)
            names.push_back("column" + std::to_string(i));
        writeHeader(std::vector<std::string_view>(names.begin(), names.end()));
    }

    // Ends a run whose input held no header line.
    void finish() {
        if (!headerWritten_)
            writeHeader({});
    }

  private:
    void writeHeader(std::span<const std::string_view> leading) {
        writer_.writeHeader(leading);
        headerWritten_ = true;
    }
    bool writeRecord(const TRecord& record, std::string_view line, bool cut);

    // The record of a line with fewer fields than --column names: what an
    // empty value gives, with a message saying that the field is missing.
    const TRecord& columnMissing(int fields) {
        missing_ = checker_.check({});
        missingMessage_ = formatPattern(LangStrings[msg::kColumnMissing], std::to_string(fields));
        missing_[fMessage] = missingMessage_;
        return missing_;
    }

    const TOptions& options_;
    std::vector<TField> fields_;
    TOutput out_;
    TRecordWriter writer_;
    TBatchChecker checker_;
    TPictureWriter pictures_;
    std::string scratch1_, scratch2_;
    TRecord missing_{};
    std::string missingMessage_;
    char separator_ = ',';
    std::vector<std::string_view> leading_;
    std::deque<std::string> scratch_;
    bool headerWritten_ = false;
    // Last: destroyed first, so reading still under way stops before the
    // rest goes.
    TScanner scanner_;
};

// Writes a record, with the input line's own fields in front when asked,
// and the picture of a successful check. False stops the run.
bool TBatchRun::writeRecord(const TRecord& record, std::string_view line, bool cut) {
    if (!options_.KeepColumns) {
        writer_.write(record, {}, checker_.plainFields());
    } else {
        // A cut line is not split: its one field is the start of it, as input.
        if (cut)
            leading_.assign(1, record[fInput]);
        else
            splitFields(line, separator_, leading_, scratch_);
        if (!headerWritten_)
            writeNumberedHeader();
        writer_.write(record, leading_);
    }
    const TCheckFacts& facts = checker_.facts();
    // A GS1 line has no linear symbol: with --2d its 2D symbol alone.
    if (const gs1::TGs1Data* data = checker_.gs1Data(); data && !options_.Scan) {
        if (options_.PictureDir.empty() || !options_.TwoD ||
            data->Verdict == gs1::TGs1Verdict::Failed)
            return true;
        return pictures_.saveTwoD(*data, TPictureWriter::twoDName(*data));
    }
    if (options_.PictureDir.empty() || !facts.Success)
        return true;
    return pictures_.save(static_cast<TBarcodeType>(facts.WorkingType), checker_.number(),
                          facts.AddOn);
}

// A number to check, or with --scan a line naming a file (and the number
// expected in it).
bool TBatchRun::line(std::string_view value, bool cut, char separator, std::uint64_t doneAfter) {
    separator_ = separator;
    const std::string_view line = value;
    if (!options_.Scan) {
        // A cut line is not split: its value is too long for any symbology.
        int fields = 0;
        if (options_.Column > 0 && !cut)
            value = fieldOf(value, options_.Column, separator, scratch1_, &fields);
        if (fields > 0)
            return writeRecord(columnMissing(fields), line, cut);
        return writeRecord(checker_.check(value, cut), line, cut);
    }
    std::optional<std::string_view> expected;
    if (options_.ExpectColumn > 0 && !cut)
        expected = fieldOf(value, options_.ExpectColumn, separator, scratch2_);
    const int fileColumn = options_.Column > 0 ? options_.Column : expected ? 1 : 0;
    if (fileColumn > 0 && !cut)
        value = fieldOf(value, fileColumn, separator, scratch1_);
    // A line naming a folder stands for the pictures and PDF files in it.
    return forEachScanFile(std::string(value), [&](const std::string& file) {
        return scanner_.scanFile(file, expected, doneAfter, options_.KeepColumns ? line : "");
    });
}

// Checks the numbers, or scans the files, given as arguments. False stops
// the run.
bool TBatchRun::checkArguments(int progressFd) {
    if (!options_.Scan) {
        // Numbers lose the spaces around them.
        for (const std::string& argument : options_.Numbers)
            if (!writeRecord(checker_.check(trimLine(argument), false), {}, false))
                return false;
        return true;
    }
    // Arguments name files exactly, or folders to walk.
    std::vector<std::string> files;
    for (const std::string& argument : options_.Numbers)
        forEachScanFile(argument, [&](const std::string& file) {
            files.push_back(file);
            return true;
        });
    TProgress progress(progressFd, files.size(), TProgressUnit::Files);
    const TScanner::TProgressLink link(scanner_, progress);
    std::uint64_t done = 0;
    for (const std::string& file : files)
        if (!scanner_.scanFile(file, std::nullopt, ++done))
            return false;
    return scanner_.finish();
}

// The lines of the input checked in blocks on several threads, each
// thread's run writing its blocks' records into memory, and the blocks
// written in input order by the main run: the same bytes as one run.
class TParallelLines final : public TLineSink {
  public:
    TParallelLines(TBatchRun& main, int threads, const TOptions& options,
                   const TPrefixTable& PrefixTable, const TMeaningTables& Tables,
                   const TProductStore& Products)
        : main_(main), produced_(static_cast<size_t>(threads)),
          pool_(
              threads, [this](int runner, TLineBlock& block) { work(runner, block); },
              [this](const TLineBlock& block) {
                  main_.out().append(block.Output);
                  return true;
              }) {
        for (std::string& memory : produced_)
            runs_.push_back(std::make_unique<TBatchRun>(options, PrefixTable, Tables, Products,
                                                        TRunTarget{-1, &memory}));
    }

    void header(std::string_view line, char separator) override {
        main_.header(line, separator);
        for (const std::unique_ptr<TBatchRun>& run : runs_)
            run->takeHeader(line, separator);
    }

    bool line(std::string_view value, bool cut, char separator, std::uint64_t) override {
        if (!anyLine_) {
            anyLine_ = true;
            // The header line, or the numbered one that the first record brings.
            numberedHeader_ = !main_.headerWritten();
            main_.setHeaderWritten(true);
        }
        separator_ = separator;
        TLineBlock& block = pool_.filling();
        block.add(value, cut);
        return !block.full() || pool_.submit();
    }

    // Writes every block; false when writing stopped the run.
    bool finish() { return pool_.finish(); }

    bool allValid() const {
        return std::all_of(runs_.begin(), runs_.end(), [](const std::unique_ptr<TBatchRun>& run) {
            return run->checker().allValid();
        });
    }

  private:
    // On a worker thread: the records of a block, into the block.
    void work(int runner, TLineBlock& block) {
        TBatchRun& run = *runs_[static_cast<size_t>(runner)];
        std::string& memory = produced_[static_cast<size_t>(runner)];
        run.setHeaderWritten(block.Index > 0 || !numberedHeader_);
        for (std::size_t i = 0; i < block.lines(); ++i)
            run.line(block.line(i), block.cut(i), separator_, 0);
        run.flush();
        block.Output.swap(memory);
        memory.clear();
    }

    TBatchRun& main_;
    std::vector<std::string> produced_; // each run's records, until handed to its block
    std::vector<std::unique_ptr<TBatchRun>> runs_;
    char separator_ = ',';
    bool anyLine_ = false;
    bool numberedHeader_ = false;
    // Last: its threads end before the runs they use go.
    TBlockPool pool_;
};

// The threads that check the input's lines: --threads, else one for each
// core. One where a line's record has more to it than text (pictures, files
// read) or someone types the lines at a terminal.
int threadsFor(const TOptions& options, int inFd) {
    if (options.Scan || !options.PictureDir.empty() || !options.Numbers.empty() ||
        sysio::isTerminal(inFd))
        return 1;
    return options.Threads > 0 ? options.Threads : sysio::usableCores();
}

// Reads the input through one run, or through the threads' runs.
bool readLines(const TOptions& options, const TPrefixTable& PrefixTable,
               const TMeaningTables& Tables, const TProductStore& Products, TBatchRun& run,
               int inFd, int progressFd, std::string& error, bool& allValid) {
    const int threads = threadsFor(options, inFd);
    allValid = true;
    if (threads <= 1)
        return readInput(options, inFd, run.out(), progressFd, run, run.scanner(), error);
    TParallelLines lines(run, threads, options, PrefixTable, Tables, Products);
    const bool ok = readInput(options, inFd, run.out(), progressFd, lines, run.scanner(), error) &&
                    lines.finish();
    allValid = lines.allValid();
    return ok;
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

    if (!options.PictureDir.empty() && !TPictureWriter::makeFolder(options.PictureDir))
        return fail(options.PictureDir + ": the picture folder cannot be made");

    int inFd = sysio::kStdin;
    if (options.Numbers.empty() && !options.InputPath.empty()) {
        inFd = sysio::openForReading(options.InputPath);
        if (inFd < 0)
            return fail(systemError(options.InputPath, errno));
    }
    struct TFdCloser {
        int fd;
        ~TFdCloser() {
            if (fd != sysio::kStdin)
                sysio::closeFile(fd);
        }
    } closer{inFd};

    TBatchRun run(options, PrefixTable, Tables, Products, TRunTarget{outFd});
    std::string error;
    bool threadsValid = true;
    const bool ok = options.Numbers.empty() ? readLines(options, PrefixTable, Tables, Products, run,
                                                        inFd, progressFd, error, threadsValid)
                                            : run.checkArguments(progressFd);
    run.finish();
    if (!ok) {
        run.out().flush();
        return fail(error.empty() ? run.pictureError() : error);
    }
    if (!run.out().flush())
        return fail(systemError("standard output", run.out().error()));
    result.ExitStatus = run.checker().allValid() && threadsValid ? 0 : 1;
    return result;
}
