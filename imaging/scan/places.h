// One symbol for each place of a picture: reads of the retail symbols by
// several passes (imaging/scan/reader.h) merged by where they lie, the
// number most passes agree on kept, and a place read as two numbers marked.
#pragma once

#include "imaging/scan/symbol.h"

#include <vector>

namespace scan {

// The retail symbols each pass read, the first pass first; places are those
// of the first pass, later passes only vote on them. Reads whose bars
// overlap or touch lie at one place and give one symbol: the number read by
// the most passes (on a tie, the one read first), with OtherNumber the
// runner-up where the reads disagree. Reads of one number at places apart
// stay apart: a sheet of identical labels gives one symbol a label.
std::vector<TScannedSymbol> mergeByPlace(const std::vector<std::vector<TScannedSymbol>>& passes);

// Whether some place in symbols, as mergeByPlace gives them, was read as
// two numbers.
bool anyUncertain(const std::vector<TScannedSymbol>& symbols);

} // namespace scan
