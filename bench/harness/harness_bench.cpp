// Proves the benchmark harness and the headless GL path: a full-framebuffer clear and
// read-back of 2048x1536, the size later benchmarks work at.
#include "platform/gl/HeadlessGLContext.h"

#include <GLES2/gl2.h>
#include <benchmark/benchmark.h>

static void BM_ClearAndReadBack(benchmark::State& state) {
    lumigra::platform::HeadlessGLContext gl({.width = 2048, .height = 1536});
    gl.bindFramebuffer();
    for (auto _ : state) {
        glClearColor(0.2f, 0.4f, 0.6f, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        auto pixels = gl.readPixels();
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK(BM_ClearAndReadBack)->Unit(benchmark::kMillisecond);
