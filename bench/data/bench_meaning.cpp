// What the meaning of a checked number costs beside the check itself: the
// ISBN hyphenation over the agency's range table, the ISSN and ISMN forms,
// and the lookup address, against upcean::CheckNumber on the same numbers.
#include "data/meaning.h"
#include "data/publications.h"
#include "symbology/upcean.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

const TIsbnRanges& ranges() {
    static const TIsbnRanges table = [] {
        TIsbnRanges loaded;
        loadIsbnRanges(ZIN_RUNTIME_DIR, loaded);
        return loaded;
    }();
    return table;
}

// Books across the table (late groups such as 99937 cost the longest scan),
// a serial, printed music and a plain trade item.
const std::vector<std::string> kNumbers = {
    "9780306406157", "9783161484100", "9786017000004", "9789993700005", "9791012345005",
    "9798590000005", "9770317847001", "9790230671187", "5449000000996", "4006381333931"};

void BM_CheckNumber(benchmark::State& state) {
    std::string message;
    for (auto _ : state)
        for (const std::string& number : kNumbers) {
            std::string copy = number;
            benchmark::DoNotOptimize(upcean::checkNumber(btEAN13, copy, message));
        }
}
BENCHMARK(BM_CheckNumber);

void BM_PublicationForms(benchmark::State& state) {
    if (ranges().Groups.empty())
        state.SkipWithError("isbnranges.par is missing beside the benchmark");
    for (auto _ : state)
        for (const std::string& number : kNumbers)
            benchmark::DoNotOptimize(publicationForms(&ranges(), btEAN13, number));
}
BENCHMARK(BM_PublicationForms);

void BM_LookupUrl(benchmark::State& state) {
    for (auto _ : state)
        for (const std::string& number : kNumbers)
            benchmark::DoNotOptimize(
                hasGlobalOwner(numberKind(btEAN13, number)) ? lookupUrl(btEAN13, number) : "");
}
BENCHMARK(BM_LookupUrl);

} // namespace

BENCHMARK_MAIN();
