// The files a --scan argument or input line stands for: a file itself, or
// the pictures and PDF files of a folder and of every folder inside it.
#pragma once

#include <functional>
#include <string>
#include <string_view>

// Whether a file name ends in a suffix of a picture format this Qt reads or
// in ".pdf" (letter case aside).
bool scannableName(std::string_view name);

// Calls visit for each file the path stands for. A path that is no folder
// stands for itself, whatever its name. A folder stands for its scannable
// files (scannableName) and those of its sub-folders, recursively, in name
// order (byte order, a folder's files where its name falls among its
// neighbours). Symbolic links are followed, but a folder already being
// walked or walked before is not entered again, so a link loop ends. A
// folder that cannot be listed is handed to visit as a file, so its error
// is reported. Stops, returning false, when visit returns false.
bool forEachScanFile(const std::string& path, const std::function<bool(const std::string&)>& visit);
