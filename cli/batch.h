// One batch run: every number of the input checked and written as a record.
#pragma once

#include "cli/options.h"

#include "data/checkrun.h"
#include "data/prefixes.h"
#include "data/products.h"

#include <string>

// What a run reports when it ends.
struct TBatchResult {
    int ExitStatus = 0; // 0 all valid, 1 any corrected or failed, 2 an error
    std::string Error;  // for status 2: one line naming the file and the reason
};

// Checks the numbers of the arguments, the input file or standard input, and
// writes the records to outFd. LangStrings must already hold the language.
// Tables gives the GS1-8 prefixes and the ISBN ranges.
TBatchResult runBatch(const TOptions& options, const TPrefixTable& PrefixTable,
                      const TMeaningTables& Tables, const TProductStore& Products, int outFd,
                      int progressFd);
