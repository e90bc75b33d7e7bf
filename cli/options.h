// The command line of zintarra-check.
#pragma once

#include "cli/record.h"
#include "symbology/exportformats.h"
#include "symbology/twod.h"

#include <optional>
#include <string>
#include <vector>

enum class TOutputFormat { Tsv, Csv, Json };

struct TOptions {
    int Type = 0; // TBarcodeType; 0 detects
    TOutputFormat Format = TOutputFormat::Tsv;
    bool Modules = false;
    int Column = 0;         // 0: the whole line is the number
    bool Header = false;    // the first input line is a header
    std::string InputPath;  // empty: standard input (or the arguments)
    std::string PictureDir; // empty: no pictures
    // The pictures' format (--picture-format, bmp when not given) and
    // print-grade choices (--magnification, --dpi, --bwr). Pictures are
    // print-grade at GS1 sizes always for svg, pdf, eps and tiff, for bmp
    // and png only when a magnification is given.
    TExportOptions Picture = {TExportFormat::Bmp};
    bool MagnificationGiven = false;
    std::string Language = "English";
    std::optional<std::string> DataDir;
    std::optional<std::string> ProductsPath;
    std::vector<std::string> Numbers; // numbers (files with --scan) given as arguments
    bool Scan = false;                // the arguments or input lines name pictures and PDFs
    bool Preflight = false;           // with --scan: the print check of every symbol
    bool DpiGiven = false;            // --dpi given: also the resolution of scans that give none
    int ExpectColumn = 0;             // --expect: the column of the expected number
    std::vector<TField> Fields;       // --fields: the fields written, in order; empty: the default
    bool KeepColumns = false;         // the input line's own fields before the record's
    // --2d: a 2D symbol of the GTIN beside each picture, at --x-dimension mm.
    std::optional<twod::TSymbolKind> TwoD;
    double TwoDX = twod::kTargetX;
    // The reader processes that read pictures and PDFs: memory and time
    // for each (--reader-memory, --reader-timeout), PDF pages read
    // (--max-pages).
    int ReaderMemoryMiB = 2048;
    int ReaderTimeoutSeconds = 30;
    int MaxPages = 200;
    // --threads: threads that check the input's lines; 0: one for each core.
    int Threads = 0;
};

enum class TCommand { Run, Help, Version, UsageError };

struct TParsedCommandLine {
    TCommand Command = TCommand::Run;
    TOptions Options;
    std::string Error; // for UsageError: what is wrong, one line
};

// Whether the pictures are print-grade exports rather than the window's
// picture.
bool printGrade(const TOptions& options);

TParsedCommandLine parseCommandLine(int argc, const char* const* argv);

// The text of --help.
std::string helpText();
