// DecompressFile on a container of several MB of text, beside reading the
// same bytes uncompressed. Both report bytes of content per second.
#include "data/compress.h"
#include "tools/parencode.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>
#include <string>

namespace {

constexpr std::size_t kContentSize = 8 << 20;

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

// The prefix table's own text, repeated to kContentSize: the kind of text
// the container carries. Made once, in a temporary folder removed at exit.
struct Files {
    Files() {
        std::ifstream in(ZIN_PREFIX_SOURCE, std::ios::binary);
        const std::string table{std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>()};
        if (table.empty())
            throw std::runtime_error("cannot read " ZIN_PREFIX_SOURCE);
        while (content.size() < kContentSize)
            content += table;
        content.resize(kContentSize);

        dir = std::filesystem::temp_directory_path() /
              ("zin-bench-data-" + std::to_string(std::random_device()()));
        std::filesystem::create_directory(dir);
        plain = (dir / "content.txt").string();
        packed = (dir / "content.par").string();
        writeFile(plain, content);
        writeFile(packed, encodeContainer(content).value());
    }
    ~Files() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    std::string content;
    std::filesystem::path dir;
    std::string plain;
    std::string packed;
};

const Files& files() {
    static const Files instance;
    return instance;
}

void BM_DecompressFile(benchmark::State& state) {
    const Files& f = files();
    std::string text;
    for (auto _ : state) {
        DecompressFile(f.packed, {}, text);
        benchmark::DoNotOptimize(text.data());
    }
    if (text != f.content)
        state.SkipWithError("decoded text differs from the content");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.content.size()));
    state.counters["packed_ratio"] =
        static_cast<double>(std::filesystem::file_size(f.packed)) / f.content.size();
}
BENCHMARK(BM_DecompressFile)->Unit(benchmark::kMillisecond);

// Reading the uncompressed bytes the same way: 32768-byte blocks appended
// to a text.
void BM_ReadUncompressed(benchmark::State& state) {
    const Files& f = files();
    std::string text;
    for (auto _ : state) {
        text.clear();
        std::FILE* file = std::fopen(f.plain.c_str(), "rb");
        char block[32768];
        std::size_t n;
        while ((n = std::fread(block, 1, sizeof block, file)) > 0)
            text.append(block, n);
        std::fclose(file);
        benchmark::DoNotOptimize(text.data());
    }
    if (text != f.content)
        state.SkipWithError("read text differs from the content");
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * f.content.size()));
}
BENCHMARK(BM_ReadUncompressed)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
