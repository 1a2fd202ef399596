// "Set layer" snapshots on the frame thread: what registering the undo of a stroke-sized
// rectangle and of a whole 2048 × 1536 layer costs the thread that draws, what a whole
// stroke commit (snapshot and merge) costs, and what the gzip writer then spends off that
// thread, with the compressed size per block.

#include "devtools/host/HeadlessEngineHost.h"
#include "engine/cache/CacheData.h"
#include "engine/layers/EngineLayer.h"
#include "engine/passes/StrokePasses.h"
#include "engine/undo/EngineUndo.h"
#include "engine/undo/UndoRegistration.h"

#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <vector>

namespace {

constexpr int kPaperWidth = 2048;
constexpr int kPaperHeight = 1536;

struct Rect {
    int w, h;
};
constexpr Rect kRects[] = {{256, 256}, {kPaperWidth, kPaperHeight}};

// The blocks the canvas registers, kept until the benchmark frees them.
std::vector<EngineUndoCommand>& registered() {
    static std::vector<EngineUndoCommand> commands;
    return commands;
}

void keep(EngineUndoCommand* command) { registered().push_back(*command); }

void discardAll() {
    for (EngineUndoCommand& command : registered()) command.dealloc(command.argument);
    registered().clear();
}

// A painted layer: soft diagonal bands, like brush work, so the compression sees real
// content.
void paintLayer(EngineLayer* layer) {
    std::vector<uint8_t> pixels(size_t(kPaperWidth) * kPaperHeight * 4);
    for (int y = 0; y < kPaperHeight; ++y)
        for (int x = 0; x < kPaperWidth; ++x) {
            uint8_t* p = &pixels[(size_t(y) * kPaperWidth + x) * 4];
            double band = 0.5 + 0.5 * std::sin((x + y) * 0.02);
            p[0] = uint8_t(200 * band);
            p[1] = uint8_t(90 + 60 * band);
            p[2] = uint8_t(40);
            p[3] = 255;
        }
    layerWritePixels(layer, pixels.data());
}

class Drawing {
public:
    Drawing() : host_(64, 64) {
        host_.gl().makeCurrent();
        EngineCallbacks callbacks = host_.drawableCallbacks();
        callbacks.registerUndo = keep;
        canvas_ = canvasCreate(64, 64, 64, 64, 60, 0, &host_, &callbacks, 1);
        canvasResize(canvas_, kPaperWidth, kPaperHeight);
        layer_ = canvasCreateLayer(canvas_, 0);
        canvasSynchronized(canvas_, [&] { paintLayer(layer_); });
    }
    ~Drawing() {
        discardAll();
        canvasDestroy(canvas_);
    }
    EngineCanvas* canvas() { return canvas_; }

private:
    lumigra::devtools::HeadlessEngineHost host_;
    EngineCanvas* canvas_ = nullptr;
    EngineLayer* layer_ = nullptr;
};

// The frame thread's part: read the rectangle back and hand it to the cache.
void SetLayerSnapshot(benchmark::State& state) {
    Drawing drawing;
    const Rect rect = kRects[state.range(0)];
    for (auto _ : state) {
        canvasRegisterLayerPixelsUndo(drawing.canvas(), 0, 0, 0, rect.w, rect.h);
        state.PauseTiming();
        discardAll();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * rect.w * rect.h * 4);
}
BENCHMARK(SetLayerSnapshot)->Arg(0)->Arg(1)->ArgNames({"rect"})->Unit(benchmark::kMillisecond);

// A whole stroke commit: the snapshot plus the merge of the stroke into the layer.
void StrokeCommit(benchmark::State& state) {
    Drawing drawing;
    EngineCanvas* canvas = drawing.canvas();
    canvasSynchronized(canvas, [&] { canvasSetStrokePass(canvas, strokePassCreate(2, 0)); });
    const Rect rect = kRects[state.range(0)];
    for (auto _ : state) {
        canvasSynchronized(canvas, [&] {
            canvasStrokePassCommit(canvas, 1, 1, 1, float(rect.w - 3), float(rect.h - 3));
            glFinish();
        });
        state.PauseTiming();
        discardAll();
        state.ResumeTiming();
    }
}
BENCHMARK(StrokeCommit)->Arg(0)->Arg(1)->ArgNames({"rect"})->Unit(benchmark::kMillisecond);

// The gzip writer, off the frame thread: time from registration until the block's file
// is complete, and the compressed size.
void SnapshotWriter(benchmark::State& state) {
    Drawing drawing;
    const Rect rect = kRects[state.range(0)];
    double compressed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        canvasRegisterLayerPixelsUndo(drawing.canvas(), 0, 0, 0, rect.w, rect.h);
        CacheBlock* block = static_cast<LayerPixelsArgument*>(registered().back().argument)->block;
        state.ResumeTiming();
        cacheBlockWaitUntilWritten(block);
        state.PauseTiming();
        std::error_code error;
        compressed = double(std::filesystem::file_size(cacheDataDirectory() / cacheBlockName(block), error));
        discardAll();
        state.ResumeTiming();
    }
    state.counters["compressed_bytes"] = compressed;
    state.counters["ratio"] = compressed / (double(rect.w) * rect.h * 4);
}
BENCHMARK(SnapshotWriter)->Arg(0)->Arg(1)->ArgNames({"rect"})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
