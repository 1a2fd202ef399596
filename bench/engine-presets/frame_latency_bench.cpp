// Frame latency while drawing: one canvasDrawFrame that replays a pencil move through the
// drawing state and the tool's stroke pipeline and recomposes what it touched, on a
// 2048 × 1536 canvas with 10 layers, for the pen, the pencil and the watercolour.

#include "devtools/host/HeadlessEngineHost.h"
#include "engine/input/EngineInputEvents.h"
#include "engine/layers/EngineLayer.h"
#include "engine/presets/PresetSettings.h"
#include "engine/resources/EngineResources.h"
#include "engine/tools/CanvasTools.h"

#include <GLES2/gl2.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace {

using lumigra::devtools::HeadlessEngineHost;

constexpr int kWidth = 2048;
constexpr int kHeight = 1536;
constexpr int kLayers = 10;
const char* const kPresets[] = {"xmls/pen.01.xml", "xmls/pencil.01.xml", "xmls/watercolor.06.xml"};

struct DrawingScene {
    explicit DrawingScene(const char* preset) : host(kWidth, kHeight)
    {
        if (!std::getenv("LUMIGRA_RESOURCES"))
            resourceSetRoot(LUMIGRA_DEFAULT_RESOURCES);
        canvas = host.createCanvas();
        canvasSetTimeSource(canvas, [this] { return clockMicros; });
        canvasResize(canvas, kWidth, kHeight);
        for (int i = 0; i < kLayers; ++i) {
            EngineLayer* layer = canvasCreateLayer(canvas, static_cast<uint32_t>(i));
            canvasSynchronized(canvas, [&] {
                std::vector<uint8_t> pixels(static_cast<size_t>(kWidth) * kHeight * 4, static_cast<uint8_t>(20 + i * 8));
                layerWritePixels(layer, pixels.data());
            });
            canvasSetLayerOpacity(canvas, static_cast<uint32_t>(i), 0.9f);
        }
        canvasSelectLayer(canvas, kLayers - 1);
        canvasSetTool(canvas, preset, kToolSlotFinger | kToolSlotStylus);
        canvasSynchronized(canvas, [&] { presetSetColor(canvasGetStylusTool(canvas), 0.2f, 0.3f, 0.7f); });
        frame();
        canvasPencilTouchBegan(canvas, "pen", timestamp(), x, y, 0.5f, 1.2f, 1, 0);
        frame();
    }
    ~DrawingScene()
    {
        canvasPencilTouchEnded(canvas, "pen", timestamp(), x, y, 0.5f, 1.2f, 1, 0);
        frame();
        canvasDestroy(canvas);
    }

    uint64_t timestamp() const { return static_cast<uint64_t>(clockMicros); }

    // The pen wanders in a wave so every move paints fresh paper.
    void move()
    {
        step += 1;
        x = 200.0f + static_cast<float>(step % 1600);
        y = 768.0f + 300.0f * std::sin(static_cast<float>(step) * 0.02f);
        canvasPencilTouchMoved(canvas, "pen", timestamp(), x, y, 0.6f, 1.2f, 1, 0);
    }

    void frame()
    {
        clockMicros += 8333;
        canvasDrawFrame(canvas);
        canvasSynchronized(canvas, [] { glFinish(); });
    }

    HeadlessEngineHost host;
    EngineCanvas* canvas = nullptr;
    int64_t clockMicros = 1'000'000;
    int step = 0;
    float x = 200.0f;
    float y = 768.0f;
};

void drawingFrames(benchmark::State& state, bool keepsContents)
{
    const char* preset = kPresets[state.range(0)];
    state.SetLabel(preset);
    DrawingScene scene(preset);
    canvasSetDrawableKeepsContents(scene.canvas, keepsContents);
    for (int warm = 0; warm < 40; ++warm) {
        scene.move();
        scene.frame();
    }
    for (auto _ : state) {
        scene.move();
        scene.frame();
    }
}
// The host's framebuffer keeps its pixels: a frame redraws what the move changed.
void BM_DrawingFrame(benchmark::State& state) { drawingFrames(state, true); }
BENCHMARK(BM_DrawingFrame)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

// The same frames drawing the whole window each time, as on a drawable that keeps nothing.
void BM_DrawingFrameWholeWindow(benchmark::State& state) { drawingFrames(state, false); }
BENCHMARK(BM_DrawingFrameWholeWindow)->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

} // namespace
