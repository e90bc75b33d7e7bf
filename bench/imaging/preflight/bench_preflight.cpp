// The print check of a one-page artwork PDF beside reading the same file
// alone, in one run: the check's own cost is rendering the area around the
// symbol again at up to 2400 dpi and measuring ten scan lines; for a label
// turned by 30 degrees with an add-on also turning the area upright and
// measuring the add-on.
#include "imaging/scan/scan.h"
#include "tests/imaging/preflight/artwork.h"

#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// The clean upright label, and the same turned by 30 degrees with an EAN-5
// add-on (the check stands it upright and measures the add-on too).
QString artworkFile(bool turned) {
    static QTemporaryDir dir;
    const auto write = [](const QString& name, const artwork::TArtwork& art) {
        const QString file = dir.filePath(name);
        artwork::writePdf(art, file);
        return file;
    };
    static const QString upright = write(QStringLiteral("label.pdf"), {});
    static const QString turnedLabel = [&] {
        artwork::TArtwork art;
        art.Angle = 30;
        art.AddOn = "51299";
        return write(QStringLiteral("turned.pdf"), art);
    }();
    return turned ? turnedLabel : upright;
}

void scanArtwork(benchmark::State& state, bool check, bool turned) {
    scan::TScanOptions options;
    options.Preflight = check;
    const QString path = artworkFile(turned);
    for (auto _ : state) {
        const scan::TScanReport report = scan::scanFile(path, options);
        if (report.Symbols.size() != 1 || report.Symbols[0].Figures.Measured != check ||
            (check && turned && !report.Symbols[0].Figures.AddOn.Measured))
            state.SkipWithError("the artwork was not read as expected");
        benchmark::DoNotOptimize(report);
    }
}

void ReadOnly(benchmark::State& state) {
    scanArtwork(state, false, false);
}

void PrintCheck(benchmark::State& state) {
    scanArtwork(state, true, false);
}

void ReadOnlyTurnedWithAddOn(benchmark::State& state) {
    scanArtwork(state, false, true);
}

void PrintCheckTurnedWithAddOn(benchmark::State& state) {
    scanArtwork(state, true, true);
}

BENCHMARK(ReadOnly)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(PrintCheck)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
BENCHMARK(ReadOnlyTurnedWithAddOn)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
BENCHMARK(PrintCheckTurnedWithAddOn)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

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
