#include "PresetTestSupport.h"

#include "engine/input/EngineInputEvents.h"
#include "engine/layers/EngineLayer.h"
#include "engine/tools/CanvasTools.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace lumigra::testing {
namespace {

// The felt marker lays its stamps by their maximum and multiplies into the layer: over
// white, every pixel of the stroke, its soft edge included, is white darkened toward the
// marker's colour in the same proportion on every channel.
class MarkerStroke : public PresetFixture {
protected:
    void SetUp() override
    {
        PresetFixture::SetUp();
        canvasSetTimeSource(canvas, [this] { return clock; });
        canvasSynchronized(canvas, [&] {
            canvasCreateLayer(canvas, 0);
            canvasSelectLayer(canvas, 0);
        });
        fill(canvasGetLayer(canvas, 0), {255, 255, 255, 255});
        canvasSetTool(canvas, "xmls/marker.01.xml", kToolSlotFinger | kToolSlotStylus);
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
    // A slow horizontal pencil line along paper row 32.
    void drawLine()
    {
        auto at = [&](float x, auto send) {
            float vx = 0, vy = 0;
            canvasPaperToView(canvas, x, 32, &vx, &vy);
            send(canvas, "pen", static_cast<uint64_t>(clock), vx, vy, 0.5f, 1.2f, 1.0f, 0.0f);
            frame();
        };
        at(4, canvasPencilTouchBegan);
        for (int i = 1; i <= 40; ++i) at(4.0f + 1.4f * static_cast<float>(i), canvasPencilTouchMoved);
        at(60, canvasPencilTouchEnded);
        frame();
    }
    int64_t clock = 1'000'000;
};

TEST_F(MarkerStroke, EdgesDarkenTowardTheMarkerColourWithoutAFringe)
{
    drawLine();
    EngineLayer* layer = canvasGetLayer(canvas, 0);
    // White darkened by the colour (0.1, 0.35, 0.8) at coverage a is 1 − a (1 − colour):
    // each channel's darkening is a times (0.9, 0.65, 0.2).
    const float darkening[3] = {0.9f * 255, 0.65f * 255, 0.2f * 255};
    const Rgba body = pixel(layer, 32, 32);
    const float bodyCoverage = (255.0f - body[1]) / darkening[1];
    EXPECT_NEAR(bodyCoverage, 0.57f, 0.04f) << "the marker's opacity at half pressure";

    int edgePixels = 0;
    for (int row = 16; row < 48; ++row) {
        const Rgba p = pixel(layer, 32, row);
        const float coverage = (255.0f - p[1]) / darkening[1];
        if (coverage < 0.02f)
            continue;
        edgePixels += coverage < bodyCoverage * 0.9f ? 1 : 0;
        EXPECT_NEAR(255.0f - p[0], coverage * darkening[0], 4) << "row " << row;
        EXPECT_NEAR(255.0f - p[2], coverage * darkening[2], 4) << "row " << row;
    }
    EXPECT_GT(edgePixels, 0) << "the line has a soft edge to look at";
}

} // namespace
} // namespace lumigra::testing
