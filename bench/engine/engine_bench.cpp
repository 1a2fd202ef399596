// Engine core speed on llvmpipe: recomposition, first compile of a layers program and
// loading a large PNG texture.

#include "devtools/host/HeadlessEngineHost.h"
#include "engine/canvas/CompositionBatch.h"
#include "engine/canvas/CompositionCache.h"
#include "engine/gl/EngineProgram.h"
#include "engine/layers/EngineLayer.h"
#include "engine/resources/EngineResources.h"
#include "engine/textures/TextureCache.h"

#include <QImage>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using lumigra::devtools::HeadlessEngineHost;

void useResources() {
    if (!std::getenv("LUMIGRA_RESOURCES")) resourceSetRoot(LUMIGRA_DEFAULT_RESOURCES);
}

// A paper of 2048 × 1536 with `count` filled layers in a few modes.
struct Scene {
    explicit Scene(int count) : host(64, 64) {
        useResources();
        canvas = host.createCanvas();
        canvasResize(canvas, 2048, 1536);
        for (int i = 0; i < count; ++i) {
            EngineLayer* layer = canvasCreateLayer(canvas, static_cast<uint32_t>(i));
            canvasSynchronized(canvas, [&] {
                std::vector<uint8_t> pixels(2048 * 1536 * 4, static_cast<uint8_t>(40 + i * 5));
                layerWritePixels(layer, pixels.data());
            });
            canvasSetLayerCompositingMode(canvas, static_cast<uint32_t>(i), static_cast<uint32_t>(i % 3));
            canvasSetLayerOpacity(canvas, static_cast<uint32_t>(i), 0.8f);
        }
        canvasSetNeedsDisplayInRect(canvas, 0, 0, -1, -1);
        canvasDrawFrame(canvas);
        finish();
    }
    ~Scene() { canvasDestroy(canvas); }
    void finish() {
        canvasSynchronized(canvas, [] { glFinish(); });
    }
    HeadlessEngineHost host;
    EngineCanvas* canvas = nullptr;
};

// How composition runs: one layer at a time; batched; batched with the layers below the
// current (top) layer taken from the cache, as in a stroke frame or a redisplay; and
// batched with the cache rebuilt every time, because a layer below the current one
// changed (the cost of the first frame after such a change).
enum class Composing { LayerByLayer, Batched, Cached, CacheRebuilt };

const char* describe(Composing composing) {
    switch (composing) {
    case Composing::LayerByLayer: return "layer by layer";
    case Composing::Batched: return "batched";
    case Composing::Cached: return "batched, layers below cached";
    case Composing::CacheRebuilt: return "batched, cache rebuilt";
    }
    return "";
}

struct ComposingSwitches {
    explicit ComposingSwitches(Composing composing) {
        compositionSetBatching(composing != Composing::LayerByLayer);
        compositionSetCaching(composing == Composing::Cached || composing == Composing::CacheRebuilt);
    }
    ~ComposingSwitches() {
        compositionSetBatching(true);
        compositionSetCaching(true);
    }
};

// CPU time of the whole process (the GL's rasterizer threads included), in ms. On a
// shared machine the wall time swings with the load; the work done does far less.
double processCpuMilliseconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// A change below the current layer that keeps the picture: the bottom layer's opacity
// goes back and forth between two values.
void touchBottomLayer(Scene& scene, int64_t step) {
    canvasSetLayerOpacity(scene.canvas, 0, step % 2 ? 0.81f : 0.8f);
}

void BM_FullRecomposition(benchmark::State& state) {
    auto composing = static_cast<Composing>(state.range(1));
    ComposingSwitches switches(composing);
    Scene scene(static_cast<int>(state.range(0)));
    int64_t step = 0;
    double cpuStart = processCpuMilliseconds();
    for (auto _ : state) {
        if (composing == Composing::CacheRebuilt) touchBottomLayer(scene, step++);
        canvasSetNeedsDisplayInRect(scene.canvas, 0, 0, -1, -1);
        canvasDrawFrame(scene.canvas);
        scene.finish();
    }
    state.counters["all_threads_cpu_ms"] =
        benchmark::Counter((processCpuMilliseconds() - cpuStart) / static_cast<double>(state.iterations()));
    state.SetLabel(std::string("2048x1536 paper, ") + describe(composing));
}
BENCHMARK(BM_FullRecomposition)->ArgsProduct({{1, 10, 30}, {0, 1, 2, 3}})->Unit(benchmark::kMillisecond);

// Frames of a small dirty rectangle recomposed through ten layers. The composition cache
// and the paper's second buffer are made when a composition first needs them (the second
// frame after opening), so two frames are drawn before timing. With "cache rebuilt" a
// layer below the current one changes before every frame.
void timeDirtyRectangles(benchmark::State& state, Composing composing) {
    ComposingSwitches switches(composing);
    Scene scene(10);
    int step = 0;
    auto dirtyFrame = [&] {
        canvasSetNeedsDisplayInRect(scene.canvas, (step * 97) % 1900, (step * 53) % 1400, 64, 64);
        ++step;
        canvasDrawFrame(scene.canvas);
        scene.finish();
    };
    dirtyFrame();
    dirtyFrame();
    double cpuStart = processCpuMilliseconds();
    for (auto _ : state) {
        if (composing == Composing::CacheRebuilt) touchBottomLayer(scene, step);
        dirtyFrame();
    }
    state.counters["all_threads_cpu_ms"] =
        benchmark::Counter((processCpuMilliseconds() - cpuStart) / static_cast<double>(state.iterations()));
    state.SetLabel(std::string("64x64 rectangle, ") + describe(composing));
}

// A stroke frame: what painting repeats frame after frame, the layers below unchanged.
void BM_DirtyRectangleThroughTenLayers(benchmark::State& state) {
    timeDirtyRectangles(state, static_cast<Composing>(state.range(0)));
}
BENCHMARK(BM_DirtyRectangleThroughTenLayers)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

// The cold frame: the first dirty rectangle after a layer below the current one changed
// (or after opening, or picking another layer), which composes the cache over the whole
// paper before the rectangle. Painting pays it once, not per frame.
void BM_FirstDirtyRectangleAfterChangeBelow(benchmark::State& state) {
    timeDirtyRectangles(state, Composing::CacheRebuilt);
}
BENCHMARK(BM_FirstDirtyRectangleAfterChangeBelow)->Unit(benchmark::kMillisecond);

void BM_LayersProgramFirstCompile(benchmark::State& state) {
    useResources();
    HeadlessEngineHost host(16, 16);
    EngineCanvas* canvas = host.createCanvas();
    uint32_t mode = 0;
    for (auto _ : state) {
        // Each variant is built from source: the last reference frees it again.
        canvasSynchronized(canvas, [&] {
            EngineProgram* program = layerProgramGet("layersGrainAlphaShader", mode++ % 24, 25, 29);
            glFinish();
            programRelease(program);
        });
    }
    canvasDestroy(canvas);
}
BENCHMARK(BM_LayersProgramFirstCompile)->Unit(benchmark::kMillisecond);

void BM_PngTextureLoad2048(benchmark::State& state) {
    useResources();
    namespace fs = std::filesystem;
    fs::path folder = fs::temp_directory_path() / "lumigra-bench-textures";
    fs::create_directories(folder / "bench");
    QImage image(2048, 2048, QImage::Format_RGBA8888);
    for (int y = 0; y < 2048; ++y)
        for (int x = 0; x < 2048; ++x) image.setPixel(x, y, qRgba(x & 255, y & 255, (x ^ y) & 255, 200));
    image.save(QString::fromStdString((folder / "bench/large.png").string()), "PNG");
    std::string saved = resourceGetDocumentsFolder();
    resourceSetDocumentsFolder(folder.string());

    HeadlessEngineHost host(16, 16);
    EngineCanvas* canvas = host.createCanvas();
    for (auto _ : state) {
        canvasSynchronized(canvas, [&] {
            GLuint texture = textureAcquire("bench/large.png", 0);
            glFinish();
            benchmark::DoNotOptimize(texture);
            textureRelease("bench/large.png");
        });
    }
    canvasDestroy(canvas);
    resourceSetDocumentsFolder(saved);
    fs::remove_all(folder);
}
BENCHMARK(BM_PngTextureLoad2048)->Unit(benchmark::kMillisecond);

}  // namespace
