// The layers panel's own work on a 50-layer drawing: building its rows and laying them
// out (what opening the panel and every document change cost before the first frame),
// and turning one 2048 × 1536 layer's pixels into a thumbnail (what each row costs on
// the background queue while the thumbnails fill in).

#include "canvas/layerspanel/LayerRows.h"
#include "canvas/layerspanel/LayersLayout.h"

#include <benchmark/benchmark.h>

#include <QImage>

#include <cstdint>
#include <vector>

namespace {

using namespace lumigra;

void RowsAndLayoutFor50Layers(benchmark::State& state) {
    std::vector<std::shared_ptr<Layer>> layers;
    for (int i = 0; i < 51; ++i) layers.push_back(Layer::layer());
    for (auto _ : state) {
        auto rows = layerRows(layers, 25);
        auto layout = LayersLayout::layout(rows, 190, 700, 190);
        benchmark::DoNotOptimize(layout.contentHeight);
    }
}
BENCHMARK(RowsAndLayoutFor50Layers)->Unit(benchmark::kMicrosecond);

// Scrolling asks the layout which row lies under the pointer.
void RowUnderThePointer(benchmark::State& state) {
    std::vector<std::shared_ptr<Layer>> layers;
    for (int i = 0; i < 51; ++i) layers.push_back(Layer::layer());
    const auto rows = layerRows(layers, 25);
    const auto layout = LayersLayout::layout(rows, 190, 700, 190);
    double y = 0;
    for (auto _ : state) {
        y = y > layout.contentHeight ? 0 : y + 37;
        benchmark::DoNotOptimize(layout.rowAt({50, y}));
    }
}
BENCHMARK(RowUnderThePointer);

void ThumbnailOf2048x1536Layer(benchmark::State& state) {
    std::vector<std::uint8_t> pixels(std::size_t(2048) * 1536 * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = std::uint8_t((i * 2654435761u) >> 24);
    const int side = int(state.range(0));
    for (auto _ : state) {
        QImage source(pixels.data(), 2048, 1536, 2048 * 4, QImage::Format_RGBA8888_Premultiplied);
        QImage thumbnail = source.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation).mirrored(false, true);
        benchmark::DoNotOptimize(thumbnail.constBits());
    }
}
BENCHMARK(ThumbnailOf2048x1536Layer)->Arg(160)->Arg(320)->Unit(benchmark::kMillisecond);

}  // namespace
