// Darkening the edges of a stroke on a 2048 × 1536 layer on llvmpipe: the edge map,
// three widening steps, one blur and the compositing into the target.

#include "devtools/host/HeadlessEngineHost.h"
#include "engine/edges/DarkenEdges.h"
#include "engine/layers/EngineLayer.h"
#include "engine/resources/EngineResources.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace {

void BM_DarkenEdges2048x1536(benchmark::State& state) {
    if (!std::getenv("LUMIGRA_RESOURCES")) resourceSetRoot(LUMIGRA_DEFAULT_RESOURCES);
    lumigra::devtools::HeadlessEngineHost host(64, 64);
    EngineCanvas* canvas = host.createCanvas();
    canvasResize(canvas, 64, 64);
    constexpr int W = 2048, H = 1536;
    canvasSynchronized(canvas, [&] {
        const float clear[4] = {0, 0, 0, 0};
        std::vector<uint8_t> paint(static_cast<size_t>(W) * H * 4, 0), colour(paint.size(), 0);
        for (int y = 300; y < 1200; ++y)
            for (int x = 400; x < 1600; ++x)
                if ((x - 1000) * (x - 1000) / 4 + (y - 750) * (y - 750) < 400 * 400)
                    std::fill_n(paint.begin() + (static_cast<size_t>(y) * W + x) * 4, 4, 255);
        for (size_t i = 3; i < colour.size(); i += 4) colour[i] = 255;
        EngineDarkenEdgesPass passes[2];
        passes[0].enabled = true, passes[0].size = 3, passes[0].blurSize = 2, passes[0].blurMultiplier = 1;
        passes[0].opacity = 0.6f;
        EngineLayer* T = layerCreate(GL_RGBA, clear, nullptr, false, W, H, 1);
        for (auto _ : state) {
            state.PauseTiming();
            EngineLayer* S = layerCreate(GL_RGBA, clear, paint.data(), false, W, H, 1);
            EngineLayer* O = layerCreate(GL_RGBA, clear, colour.data(), false, W, H, 1);
            glFinish();
            state.ResumeTiming();
            darkenEdges(passes, S, O, T);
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
BENCHMARK(BM_DarkenEdges2048x1536)->Unit(benchmark::kMillisecond);

}  // namespace
