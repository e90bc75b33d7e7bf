#include "cli/input.h"

#include "cli/lines.h"
#include "cli/output.h"
#include "cli/progress.h"
#include "cli/scanner.h"
#include "cli/sysio.h"

#include <cstring>

namespace {

// Longest line that is looked at; the rest of a longer one is skipped and
// the line counts as one value of wrong length.
constexpr std::size_t kMaxLine = 1 << 20;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

} // namespace

std::string systemError(const std::string& path, int error) {
    return path + ": " + std::strerror(error);
}

bool readInput(const TOptions& options, int inFd, TOutput& out, int progressFd, TLineSink& sink,
               TScanner& scanner, std::string& error) {
    const std::string inputName = options.InputPath.empty() ? "standard input" : options.InputPath;
    const std::uint64_t totalBytes = sysio::regularFileSize(inFd);
    TProgress progress(progressFd, totalBytes,
                       options.Scan ? TProgressUnit::Files : TProgressUnit::Lines);
    const TScanner::TProgressLink link(scanner, progress);
    TLineReader lineReader(inFd, kMaxLine);
    // Input split into columns is CSV: a quoted field may hold line breaks.
    const bool columns = options.Column > 0 || options.ExpectColumn > 0 || options.KeepColumns;
    TRecordReader reader(lineReader, kMaxLine);
    const bool interactive = sysio::isTerminal(inFd);
    if (interactive)
        scanner.answerAtOnce();
    std::string_view line;
    bool cut = false;
    bool first = true;
    char separator = 0; // chosen by the first line
    std::uint64_t lines = 0;
    for (;;) {
        const TLineReader::TRead read = reader.next(line, cut, separator, columns);
        if (read == TLineReader::TRead::End)
            return !options.Scan || scanner.finish();
        if (read == TLineReader::TRead::Error) {
            progress.finish();
            error = systemError(inputName, lineReader.error());
            return false;
        }
        std::string_view value = trimLine(line);
        if (first) {
            first = false;
            // Spreadsheet programs begin their text exports with a byte
            // order mark; it is no part of the first value.
            if (value.starts_with(kByteOrderMark))
                value = trimLine(value.substr(kByteOrderMark.size()));
            if (options.Header) {
                sink.header(value, separator);
                continue;
            }
        }
        if (!sink.line(cut ? line : value, cut, separator, lineReader.bytesConsumed())) {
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
            progress.update(lineReader.bytesConsumed(), ++lines);
    }
}
