// Product names looked up in a large store: 10,000 lookups through the
// store's index beside the same lookups as a walk over the list (how every
// lookup was answered before the index), in the same run; and the load of
// the store with its index.
#include "data/products.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kEntries = 200'000;
constexpr std::size_t kLookups = 10'000;

struct TStore {
    TStore() {
        dir = std::filesystem::temp_directory_path() /
              ("zin-bench-products-" + std::to_string(std::random_device()()));
        std::filesystem::create_directory(dir);
        path = (dir / "products.dat").string();
        std::mt19937_64 random(19);
        std::string text;
        std::vector<std::string> numbers;
        for (std::size_t i = 0; i < kEntries; ++i) {
            numbers.push_back(std::to_string(4000000000000 + random() % 1000000000000));
            text += "1\t" + numbers.back() + "\tProduct name number " + std::to_string(i) + "\r\n";
        }
        std::ofstream(path, std::ios::binary) << text;
        // Half the lookups find a name (anywhere in the store), half find none.
        for (std::size_t i = 0; i < kLookups; ++i)
            lookups.push_back(i % 2 ? numbers[random() % numbers.size()]
                                    : std::to_string(3000000000000 + random() % 1000000000000));
        store.setPath(path);
        if (!store.LoadProducts() || store.ProductList.size() != kEntries)
            throw std::runtime_error("cannot load " + path);
    }
    ~TStore() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::filesystem::path dir;
    std::string path;
    std::vector<std::string> lookups;
    TProductStore store;
};

const TStore& store() {
    static const TStore instance;
    return instance;
}

void BM_LookupThroughIndex(benchmark::State& state) {
    const TStore& s = store();
    std::size_t found = 0;
    for (auto _ : state) {
        found = 0;
        for (const std::string& number : s.lookups)
            found += s.store.FindProductName(number) != nullptr;
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = static_cast<double>(found);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kLookups));
}
BENCHMARK(BM_LookupThroughIndex)->Unit(benchmark::kMillisecond)->Repetitions(3);

// The lookup as it was: the first entry of the list with the number.
void BM_LookupByWalkingTheList(benchmark::State& state) {
    const TStore& s = store();
    const TProductList& list = s.store.ProductList;
    std::size_t found = 0;
    for (auto _ : state) {
        found = 0;
        for (const std::string& number : s.lookups)
            for (const TProduct& product : list)
                if (product.Number == number) {
                    ++found;
                    break;
                }
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = static_cast<double>(found);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kLookups));
}
BENCHMARK(BM_LookupByWalkingTheList)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);

void BM_LoadStoreWithIndex(benchmark::State& state) {
    const TStore& s = store();
    for (auto _ : state) {
        TProductStore loaded(s.path);
        benchmark::DoNotOptimize(loaded.LoadProducts());
    }
    state.SetBytesProcessed(
        static_cast<std::int64_t>(state.iterations() * std::filesystem::file_size(s.path)));
}
BENCHMARK(BM_LoadStoreWithIndex)->Unit(benchmark::kMillisecond)->Repetitions(3);

} // namespace

BENCHMARK_MAIN();
