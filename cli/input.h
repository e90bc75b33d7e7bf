// Reading the input of zintarra-check: the lines of --input FILE or of
// standard input, each handed on as one value.
#pragma once

#include "cli/options.h"

#include <cstdint>
#include <string>
#include <string_view>

class TOutput;
class TScanner;

// Takes the lines of the input.
class TLineSink {
  public:
    virtual ~TLineSink() = default;
    // The input's header line (with --header), trimmed.
    virtual void header(std::string_view line, char separator) = 0;
    // One line: trimmed, or cut short (then untrimmed). separator: the CSV or
    // TSV separator the first line chose. doneAfter: the input read up to the
    // line's end. False stops the run.
    virtual bool line(std::string_view line, bool cut, char separator, std::uint64_t doneAfter) = 0;
};

// Hands every input line to sink: without the byte order mark, the header
// apart. Draws the progress line on progressFd; with --scan the scanner's
// files are finished at the end. False when reading failed (error names
// the input and the reason) or sink stopped the run (error stays empty).
bool readInput(const TOptions& options, int inFd, TOutput& out, int progressFd, TLineSink& sink,
               TScanner& scanner, std::string& error);

// "path: reason" for a failed system call.
std::string systemError(const std::string& path, int error);
