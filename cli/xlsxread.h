// Reading the first sheet of an .xlsx file: its cells as text, row by row.
#pragma once

#include "data/status.h"

#include <cstdint>
#include <string>
#include <vector>

struct TSheetRow {
    std::uint32_t Line = 0;         // the sheet's row number, from 1
    std::vector<std::string> Cells; // from column A; missing cells empty
    std::uint64_t NumberStored = 0; // a bit for each cell (from A) stored as a number
};

// The rows of the workbook's first sheet, with shared and inline strings and
// numbers as the file stores them (never padded or reformatted). A file
// that is no workbook, or whose parts would unpack too large, fails naming
// the file and the reason.
TStatus readFirstSheet(const std::string& path, std::vector<TSheetRow>& rows);
