// Saving a checked list: the input's own columns, then the record fields
// named as zintarra-check names them, as CSV, XLSX or JSON lines.
#pragma once

#include "cli/listdata.h"
#include "data/status.h"

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

class TBatchChecker;

enum class TListFileType { Csv, Xlsx, JsonLines };

// The type a file name asks for: .xlsx, .json, .jsonl or .ndjson, else CSV.
TListFileType listFileTypeOf(const std::string& path);

// The record fields written after the input's columns.
std::vector<TField> savedListFields();

// Writes every row, in the input's order, each checked again so the record
// is the one zintarra-check gives. CSV keeps the input's separator and
// begins with a UTF-8 byte order mark; XLSX writes every cell as text (GTINs
// keep their zeros) and marks failed and corrected rows. A spreadsheet's
// list gets one more column after its own, note, holding numberNote where
// the checked cell was stored as a number. The data is only read (the
// window's table may read it meanwhile). progress, when given, is told the
// rows written so far; when it returns false the save stops, failed.
using TSaveProgress = std::function<bool(std::size_t rowsDone)>;
TStatus saveList(const std::string& path, TListFileType type, const TListData& data,
                 TBatchChecker& checker, std::string_view numberNote,
                 const TSaveProgress& progress = {});
