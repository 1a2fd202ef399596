// Darkening the edges of paint on a 2048 × 1536 layer on llvmpipe. Shapes: a large
// ellipse (1200 × 900) worked on over the whole layer, the same ellipse restricted to
// its box, and a stroke-sized blob (320 × 120) restricted to its box, as a stroke's end
// does it. Passes: one pass (three widening steps, one blur) or the watercolour's two
// (the second with a wide blur and noise on both). The programs are kept across calls,
// as a preset keeps them.

#include "devtools/host/HeadlessEngineHost.h"
#include "engine/edges/DarkenEdges.h"
#include "engine/layers/EngineLayer.h"
#include "engine/resources/EngineResources.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace {

constexpr int W = 2048, H = 1536;

struct Shape {
    const char* name;
    int cx, cy, rx, ry;
    bool restricted;
};
const Shape kShapes[] = {
    {"ellipse, whole layer", 1000, 750, 600, 450, false},
    {"ellipse, its box", 1000, 750, 600, 450, true},
    {"stroke, its box", 700, 500, 160, 60, true},
};

void configure(EngineDarkenEdgesPass passes[2], bool watercolour) {
    passes[0].enabled = true, passes[0].size = 3, passes[0].blurSize = 2, passes[0].blurMultiplier = 1;
    passes[0].opacity = 0.6f;
    if (!watercolour) return;
    passes[0].noise = 0.9f, passes[0].noiseFile = "grains/Perlin3c.png";
    passes[1].enabled = true, passes[1].size = 0, passes[1].blurSize = 12, passes[1].blurMultiplier = 1;
    passes[1].noise = 0.9f, passes[1].noiseFile = "grains/Perlin Hard Light.png", passes[1].opacity = 0.9f;
}

void BM_DarkenEdges2048x1536(benchmark::State& state) {
    if (!std::getenv("LUMIGRA_RESOURCES")) resourceSetRoot(LUMIGRA_DEFAULT_RESOURCES);
    const Shape& shape = kShapes[state.range(0)];
    const bool watercolour = state.range(1) != 0;
    state.SetLabel(std::string(shape.name) + (watercolour ? ", two passes" : ", one pass"));
    lumigra::devtools::HeadlessEngineHost host(64, 64);
    EngineCanvas* canvas = host.createCanvas();
    canvasResize(canvas, 64, 64);
    canvasSynchronized(canvas, [&] {
        const float clear[4] = {0, 0, 0, 0};
        std::vector<uint8_t> paint(static_cast<size_t>(W) * H * 4, 0), colour(paint.size(), 0);
        for (int y = shape.cy - shape.ry; y < shape.cy + shape.ry; ++y)
            for (int x = shape.cx - shape.rx; x < shape.cx + shape.rx; ++x) {
                float u = static_cast<float>(x - shape.cx) / shape.rx, v = static_cast<float>(y - shape.cy) / shape.ry;
                if (u * u + v * v < 1) std::fill_n(paint.begin() + (static_cast<size_t>(y) * W + x) * 4, 4, 255);
            }
        for (size_t i = 3; i < colour.size(); i += 4) colour[i] = 255;
        EngineDarkenEdgesPass passes[2];
        configure(passes, watercolour);
        const EngineDarkenEdgesRegion box{shape.cx - shape.rx, shape.cy - shape.ry, 2 * shape.rx, 2 * shape.ry};
        EngineLayer* T = layerCreate(GL_RGBA, clear, nullptr, false, W, H, 1);
        EngineDarkenEdgesPrograms programs;
        for (auto _ : state) {
            state.PauseTiming();
            EngineLayer* S = layerCreate(GL_RGBA, clear, paint.data(), false, W, H, 1);
            EngineLayer* O = layerCreate(GL_RGBA, clear, colour.data(), false, W, H, 1);
            glFinish();
            state.ResumeTiming();
            darkenEdges(passes, S, O, T, shape.restricted ? &box : nullptr, &programs);
            glFinish();
            state.PauseTiming();
            layerFree(S);
            layerFree(O);
            state.ResumeTiming();
        }
        layerFree(T);
    });
    canvasDestroy(canvas);
}
BENCHMARK(BM_DarkenEdges2048x1536)->ArgsProduct({{0, 1, 2}, {0, 1}})->Unit(benchmark::kMillisecond);

}  // namespace
