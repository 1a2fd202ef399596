#include "PresetTestSupport.h"

#include "engine/canvas/EngineInteractionState.h"
#include "engine/input/EngineInputEvents.h"
#include "engine/tools/CanvasTools.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace lumigra::testing {
namespace {

// A pencil drag queued as a host would queue it becomes a stroke of the stylus tool.
class DrawingState : public PresetFixture {
protected:
    void SetUp() override
    {
        PresetFixture::SetUp();
        canvasSetTimeSource(canvas, [this] { return clock; });
        canvasSynchronized(canvas, [&] {
            canvasCreateLayer(canvas, 0);
            canvasSelectLayer(canvas, 0);
        });
        canvasSetTool(canvas, "xmls/pen.01.xml", kToolSlotFinger | kToolSlotStylus);
    }

    void TearDown() override
    {
        canvasSetTool(canvas, nullptr, kToolSlotFinger | kToolSlotStylus);
        PresetFixture::TearDown();
    }

    void frame()
    {
        clock += 16'667;
        canvasDrawFrame(canvas);
    }

    int paintedPixels()
    {
        EngineLayer* layer = canvasGetLayer(canvas, 0);
        std::vector<uint8_t> pixels(64 * 64 * 4);
        canvasSynchronized(canvas, [&] { layerReadPixels(layer, 0, 0, 64, 64, pixels.data()); });
        int painted = 0;
        for (size_t i = 3; i < pixels.size(); i += 4)
            painted += pixels[i] != 0 ? 1 : 0;
        return painted;
    }

    int64_t clock = 1'000'000;
};

TEST_F(DrawingState, AQueuedPencilDragPaintsTheLayer)
{
    float x = 0, y = 0;
    canvasPaperToView(canvas, 8, 32, &x, &y);
    canvasPencilTouchBegan(canvas, "pen", static_cast<uint64_t>(clock), x, y, 0.5f, 1.2f, 1, 0);
    frame();
    for (int i = 1; i <= 30; ++i) {
        float px = 0, py = 0;
        canvasPaperToView(canvas, 8.0f + 1.6f * i, 32, &px, &py);
        canvasPencilTouchMoved(canvas, "pen", static_cast<uint64_t>(clock), px, py, 0.5f, 1.2f, 1, 0);
        frame();
    }
    EXPECT_EQ(canvasGetState(canvas), kStateDrawing);
    float ex = 0, ey = 0;
    canvasPaperToView(canvas, 56, 32, &ex, &ey);
    canvasPencilTouchEnded(canvas, "pen", static_cast<uint64_t>(clock), ex, ey, 0.5f, 1.2f, 1, 0);
    frame();
    frame();
    EXPECT_EQ(canvasGetState(canvas), kStateIdle);
    EXPECT_EQ(canvas->activeTool, nullptr); // the stroke's hold on its tool ended with it
    EXPECT_GT(paintedPixels(), 40);
}

} // namespace
} // namespace lumigra::testing
