// The lasso's pixel work on a 2048 × 1536 layer with a 1000-point freehand outline: closing
// (smoothing and tessellation), filling it with the fill tool, and cutting it into a
// sticker; and the bucket fill of a whole 4096 × 4096 layer through the canvas (read-back,
// flood, dilation, mask upload and commit).

#include "devtools/host/HeadlessEngineHost.h"
#include "engine/fill/CanvasFill.h"
#include "engine/fill/FloodAnimation.h"
#include "engine/layers/EngineLayer.h"
#include "engine/resources/EngineResources.h"
#include "engine/selection/Selection.h"
#include "engine/sticker/CanvasSticker.h"
#include "engine/tools/CanvasTools.h"

#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

constexpr int kLassoPoints = 1000;

// Discards whatever the canvas registers: the benchmark measures the work, not a host.
void discard(EngineUndoCommand* command) { command->dealloc(command->argument); }

class Drawing {
public:
    Drawing(int width, int height) : host_(64, 64), width_(width), height_(height) {
        if (!std::getenv("LUMIGRA_RESOURCES")) resourceSetRoot(LUMIGRA_DEFAULT_RESOURCES);
        host_.gl().makeCurrent();
        EngineCallbacks callbacks = host_.drawableCallbacks();
        callbacks.registerUndo = discard;
        canvas_ = canvasCreate(64, 64, 64, 64, 60, 0, &host_, &callbacks, 1);
        canvasResize(canvas_, width, height);
        layer_ = canvasCreateLayer(canvas_, 0);
        canvasSelectLayer(canvas_, 0);
        canvasSetTransform(canvas_, width / 2.0f, height / 2.0f, float(width), float(height), 0);
        canvasSetTool(canvas_, "xmls/fill.xml", kToolSlotStylus);
    }
    ~Drawing() { canvasDestroy(canvas_); }

    EngineCanvas* canvas() { return canvas_; }
    EngineLayer* layer() { return layer_; }

    // Opaque paint with soft bands, as brush work leaves it.
    void paint() {
        std::vector<uint8_t> pixels(size_t(width_) * height_ * 4);
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) {
                uint8_t* p = &pixels[(size_t(y) * width_ + x) * 4];
                const double band = 0.5 + 0.5 * std::sin((x + y) * 0.02);
                p[0] = uint8_t(200 * band), p[1] = uint8_t(90 + 60 * band), p[2] = 40, p[3] = 255;
            }
        canvasSynchronized(canvas_, [&] { layerWritePixels(layer_, pixels.data()); });
    }

    // A wobbly freehand loop of 1000 points around the paper's centre.
    void lasso() {
        canvasSynchronized(canvas_, [&] {
            selectionFree(canvas_->selection);
            canvas_->selection = selectionCreate(1, 1);
            for (int i = 0; i < kLassoPoints; ++i) {
                const double t = 2 * M_PI * i / kLassoPoints;
                const double r = 500 + 120 * std::sin(7 * t) + 40 * std::sin(23 * t);
                const float p[2] = {float(width_ / 2 + r * std::cos(t)), float(height_ / 2 + 0.9 * r * std::sin(t))};
                if (i == 0) selectionBegin(canvas_->selection, p, 1);
                else if (i + 1 < kLassoPoints) selectionAddPoints(canvas_->selection, p, 1);
                else selectionClose(canvas_->selection, p, 1);
            }
        });
    }

    void finish() {
        canvasSynchronized(canvas_, [] { glFinish(); });
    }

private:
    lumigra::devtools::HeadlessEngineHost host_;
    int width_, height_;
    EngineCanvas* canvas_ = nullptr;
    EngineLayer* layer_ = nullptr;
};

void LassoClose(benchmark::State& state) {
    Drawing drawing(2048, 1536);
    for (auto _ : state) drawing.lasso();
}
BENCHMARK(LassoClose)->Unit(benchmark::kMillisecond);

void LassoFill(benchmark::State& state) {
    Drawing drawing(2048, 1536);
    drawing.paint();
    drawing.lasso();
    for (auto _ : state) {
        canvasFillSelection(drawing.canvas());
        drawing.finish();
    }
}
BENCHMARK(LassoFill)->Unit(benchmark::kMillisecond);

void LassoCut(benchmark::State& state) {
    Drawing drawing(2048, 1536);
    drawing.lasso();
    for (auto _ : state) {
        state.PauseTiming();
        drawing.paint();
        canvasRemoveSticker(drawing.canvas());
        drawing.finish();
        state.ResumeTiming();
        benchmark::DoNotOptimize(canvasCutSelection(drawing.canvas()));
        drawing.finish();
    }
}
BENCHMARK(LassoCut)->Unit(benchmark::kMillisecond);

// A transparent 4096 × 4096 layer with ring outlines: the fill starts on a transparent
// pixel, so its mask is dilated by two pixels. Argument 1 adds the copy the reveal takes
// of the layer before the fill.
void CanvasFloodFill4096(benchmark::State& state) {
    constexpr int kSide = 4096;
    Drawing drawing(kSide, kSide);
    canvasSetIntParameter(drawing.canvas(), "FloodAnimationEnabled", static_cast<int>(state.range(0)));
    std::vector<uint8_t> pixels(size_t(kSide) * kSide * 4, 0);
    for (int cy = 128; cy < kSide; cy += 256)
        for (int cx = 128; cx < kSide; cx += 256)
            for (int y = cy - 100; y <= cy + 100; ++y)
                for (int x = cx - 100; x <= cx + 100; ++x) {
                    const double r = std::hypot(x - cx, y - cy);
                    if (r > 90 && r < 94) pixels[(size_t(y) * kSide + x) * 4 + 3] = 255;
                }
    for (auto _ : state) {
        state.PauseTiming();
        canvasCancelFloodAnimation(drawing.canvas());
        canvasSynchronized(drawing.canvas(), [&] { layerWritePixels(drawing.layer(), pixels.data()); });
        drawing.finish();
        state.ResumeTiming();
        canvasFloodFill(drawing.canvas(), 1, 1);
        drawing.finish();
    }
}
BENCHMARK(CanvasFloodFill4096)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// One frame recomposing the whole 2048 × 1536 paper of four layers with the current one on
// top: argument 0 the plain composition, 1 a frame of a running flood-fill reveal (the layers
// below still come from the composition cache).
void RevealFrame2048(benchmark::State& state) {
    constexpr int kWidth = 2048, kHeight = 1536;
    Drawing drawing(kWidth, kHeight);
    EngineCanvas* canvas = drawing.canvas();
    drawing.paint();
    // Translucent diagonal bands on the upper layers; the fill starts between them.
    std::vector<uint8_t> bands(size_t(kWidth) * kHeight * 4, 0);
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            if ((x + 2 * y) % 97 < 9) {
                uint8_t* p = &bands[(size_t(y) * kWidth + x) * 4];
                p[0] = 20, p[1] = 30, p[2] = 90, p[3] = 128;
            }
    for (uint32_t i = 1; i < 4; ++i) {
        EngineLayer* layer = canvasCreateLayer(canvas, i);
        canvasSynchronized(canvas, [&] { layerWritePixels(layer, bands.data()); });
    }
    canvasSelectLayer(canvas, 3);
    canvasFloodFill(canvas, 1, 1);
    if (state.range(0) == 0) canvasCancelFloodAnimation(canvas);
    canvasDrawFrame(canvas);
    for (auto _ : state) {
        if (EngineLayer* reveal = canvas->fillAnimationLayer) layerResetFillAnimation(reveal);  // never ends
        canvasSetNeedsDisplayInRect(canvas, 0, 0, -1, -1);
        canvasDrawFrame(canvas);
        drawing.finish();
    }
}
BENCHMARK(RevealFrame2048)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
