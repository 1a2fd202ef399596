#include "EngineTestHost.h"

#include "engine/canvas/CompositionBatch.h"
#include "engine/canvas/CompositionCache.h"
#include "engine/layers/EngineLayer.h"

#include <random>

namespace {

using lumigra::testing::CanvasFixture;

constexpr int kBuffersWidth = 64, kBuffersHeight = 48;

// The paper's buffers are only brought in line when a later rectangle needs it. Frames
// of rectangles after a full redraw, after each other and after a redraw that moved the
// current buffer must leave the new composite inside every rectangle drawn and the old
// one everywhere else. Two layers drawn one by one flip the paper's current buffer on
// every composition (three buffer swaps), which is where a stale buffer would show.
class PaperBuffers : public CanvasFixture, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        CanvasFixture::SetUp();
        compositionSetCaching(GetParam());
        canvasResize(canvas, kBuffersWidth, kBuffersHeight);
        for (uint32_t i = 0; i < 2; ++i) {
            canvasCreateLayer(canvas, i);
            canvasSetLayerCompositingMode(canvas, i, i);
            canvasSetLayerOpacity(canvas, i, 0.7f);
        }
        fillLayers();
    }
    void TearDown() override {
        compositionSetCaching(true);
        CanvasFixture::TearDown();
    }

    // New pixels in both layers, changed behind the canvas's back so that only the
    // rectangles asked for are redrawn.
    void fillLayers() {
        canvasSynchronized(canvas, [&] {
            for (uint32_t i = 0; i < 2; ++i) {
                std::vector<uint8_t> pixels(kBuffersWidth * kBuffersHeight * 4);
                for (uint8_t& byte : pixels) byte = static_cast<uint8_t>(random());
                layerWritePixels(canvasGetLayer(canvas, i), pixels.data());
            }
        });
    }

    void frame(int x, int y, int w, int h) {
        canvasSetNeedsDisplayInRect(canvas, x, y, w, h);
        canvasDrawFrame(canvas);
    }

    std::vector<uint8_t> paper() {
        std::vector<uint8_t> pixels(kBuffersWidth * kBuffersHeight * 4);
        canvasSynchronized(canvas, [&] { layerReadPixels(canvas->paperLayer, 0, 0, kBuffersWidth, kBuffersHeight, pixels.data()); });
        return pixels;
    }

    std::mt19937 random{5};
};

struct Rect {
    int x, y, w, h;  // paper points, rows from the top
    bool holds(int px, int topRow) const { return px >= x && px < x + w && topRow >= y && topRow < y + h; }
};

TEST_P(PaperBuffers, RectanglesAfterOtherFramesShowEveryRedrawAndNothingElse) {
    composeAll();
    composeAll();  // a full redraw right after another: nothing to bring in line
    std::vector<uint8_t> old = paper();

    // Each step: new layer pixels, then frames of these rectangles only.
    const std::vector<std::vector<Rect>> steps = {
        {{4, 4, 20, 10}},
        {{30, 20, 16, 16}, {8, 30, 10, 12}},
        {{0, 0, 12, 12}, {2, 2, 6, 6}},
    };
    std::vector<Rect> drawn;
    for (const auto& rects : steps) {
        fillLayers();
        for (const Rect& r : rects) {
            frame(r.x, r.y, r.w, r.h);
            drawn.push_back(r);
        }
        std::vector<uint8_t> now = paper();
        // The picture each pixel should show: the composite of the layers as they were
        // when it was last redrawn. Layers are only changed at the start of a step, so a
        // pixel redrawn in this step shows the present composite, any other one the
        // composite it had before.
        composeAll();
        std::vector<uint8_t> present = paper();
        for (int row = 0; row < kBuffersHeight; ++row)
            for (int x = 0; x < kBuffersWidth; ++x) {
                int topRow = kBuffersHeight - 1 - row;
                bool redrawnNow = false;
                for (const Rect& r : rects) redrawnNow |= r.holds(x, topRow);
                size_t at = (static_cast<size_t>(row) * kBuffersWidth + x) * 4;
                const std::vector<uint8_t>& expected = redrawnNow ? present : old;
                ASSERT_EQ(std::vector<uint8_t>(now.begin() + at, now.begin() + at + 4),
                          std::vector<uint8_t>(expected.begin() + at, expected.begin() + at + 4))
                    << "pixel " << x << "," << topRow << (redrawnNow ? " redrawn" : " kept");
            }
        old = present;  // the full redraw above is the next step's starting picture
    }
}

INSTANTIATE_TEST_SUITE_P(CachedOrNot, PaperBuffers, ::testing::Bool());

}  // namespace
