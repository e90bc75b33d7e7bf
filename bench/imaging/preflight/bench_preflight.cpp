// The print check of a one-page artwork PDF beside reading the same file
// alone, in one run: the check's own cost is rendering the area around the
// symbol again at up to 2400 dpi and measuring ten scan lines.
#include "imaging/scan/scan.h"
#include "tests/imaging/preflight/artwork.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

QString artworkFile() {
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString file = dir.filePath(QStringLiteral("label.pdf"));
        artwork::writePdf({}, file);
        return file;
    }();
    return path;
}

void scanArtwork(benchmark::State& state, bool check) {
    scan::TScanOptions options;
    options.Preflight = check;
    const QString path = artworkFile();
    for (auto _ : state) {
        const scan::TScanReport report = scan::scanFile(path, options);
        if (report.Symbols.size() != 1 || report.Symbols[0].Figures.Measured != check)
            state.SkipWithError("the artwork was not read as expected");
        benchmark::DoNotOptimize(report);
    }
}

void ReadOnly(benchmark::State& state) {
    scanArtwork(state, false);
}

void PrintCheck(benchmark::State& state) {
    scanArtwork(state, true);
}

BENCHMARK(ReadOnly)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(PrintCheck)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
