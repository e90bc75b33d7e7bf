// CheckAndDraw of each symbology on the picture the main window gives it,
// beside a baseline that only empties and clears a picture of the same size:
// the floor that no drawing can beat. Each iteration starts from an empty
// picture, as every check in the main window does.
#include "symbology/symbology.h"
#include "symbology/upcean.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

struct TCase {
    TBarcodeType Type;
    const char* Number;
    int Width; // panel width - 2
};
constexpr TCase Cases[] = {
    {btEAN13, "5449000000996", 99},
    {btUPCA, "036000291452", 116},
    {btEAN8, "96385074", 71},
    {btUPCE, "04252614", 71},
};
constexpr int PictureHeight = 69;

void ClearPicture(benchmark::State& state) {
    const TCase& c = Cases[state.range(0)];
    TImage image(c.Width, PictureHeight);
    for (auto _ : state) {
        image.clear();
        TCanvas& canvas = image.canvas();
        canvas.fillRect(canvas.clipRect());
        benchmark::DoNotOptimize(image.picture().pixels().data());
        benchmark::ClobberMemory();
    }
    state.SetLabel(TypeNames[c.Type]);
}

void CheckAndDraw(benchmark::State& state) {
    const TCase& c = Cases[state.range(0)];
    TImage image(c.Width, PictureHeight);
    std::string number, msg;
    for (auto _ : state) {
        image.clear();
        number = c.Number;
        benchmark::DoNotOptimize(symbology::CheckAndDraw(c.Type, number, image, 1, 50, msg));
        benchmark::DoNotOptimize(image.picture().pixels().data());
        benchmark::ClobberMemory();
    }
    state.SetLabel(TypeNames[c.Type]);
}

BENCHMARK(ClearPicture)->DenseRange(0, 3);
BENCHMARK(CheckAndDraw)->DenseRange(0, 3);

} // namespace

BENCHMARK_MAIN();
