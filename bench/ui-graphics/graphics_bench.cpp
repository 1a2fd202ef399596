// Rulers ask for the nearest point of their path on every touch, shape lists read their
// SVG path data when shown, and pattern fills build seamless tiles from photographs.

#include "ui/graphics/ImageUtils.h"
#include "ui/graphics/PathUtils.h"

#include <benchmark/benchmark.h>

#include <QImage>

#include <sstream>
#include <string>

using lumigra::ImageUtils;
using lumigra::PathUtils;

namespace {

// A closed wavy shape of cubic and quadratic pieces, as the built-in shapes are written.
std::string wavyShape(int pieces) {
    std::ostringstream data;
    data << "M0,0";
    for (int i = 0; i < pieces; ++i) {
        int x = 10 * (i + 1);
        if (i % 2) data << "Q" << x - 5 << ",30," << x << ",0";
        else data << "C" << x - 5 << ",30," << x - 2 << ",-30," << x << ",0";
    }
    data << "L" << 10 * pieces << ",100L0,100z";
    return data.str();
}

void BM_ReadSVGPath(benchmark::State& state) {
    std::string data = wavyShape(static_cast<int>(state.range(0)));
    for (auto _ : state) benchmark::DoNotOptimize(PathUtils::bezierPathWithSVGPath(data));
}
BENCHMARK(BM_ReadSVGPath)->Arg(16)->Arg(256);

void BM_NearestPointOnKeptFlattening(benchmark::State& state) {
    auto path = PathUtils::bezierPathWithSVGPath(wavyShape(static_cast<int>(state.range(0))));
    PathUtils::segmentedPath(path);
    double x = 0;
    for (auto _ : state) {
        x = x > 2000 ? 0 : x + 7.5;
        benchmark::DoNotOptimize(PathUtils::nearestPointTo(path, {x, 20}));
    }
}
BENCHMARK(BM_NearestPointOnKeptFlattening)->Arg(16)->Arg(256);

void BM_BlurredPatternTile(benchmark::State& state) {
    int side = static_cast<int>(state.range(0));
    QImage photo(side, side, QImage::Format_RGBA8888_Premultiplied);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) photo.setPixel(x, y, qRgba(x & 255, y & 255, (x ^ y) & 255, 255));
    lumigra::platform::Image image(photo);
    for (auto _ : state) {
        auto tile = ImageUtils::patternImageWithScale(image, 0.8f, 0.3f, -0.2f, 0.5f);
        benchmark::DoNotOptimize(tile.bitmap().constBits());
    }
}
BENCHMARK(BM_BlurredPatternTile)->Arg(512)->Unit(benchmark::kMillisecond);

}  // namespace
