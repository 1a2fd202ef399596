// A stroke whose brush stamps coverage and colour into two targets may have its draws
// held back while a frame replays input and drawn target by target afterwards. The
// paint must come out as it does when every segment draws at once: the wet paint the
// frame shows and the dried layer, compared pixel by pixel.

#include "../core/EngineTestHost.h"

#include "engine/brushes/BrushRandom.h"
#include "engine/canvas/EngineStrokePass.h"
#include "engine/input/EngineInputEvents.h"
#include "engine/presets/PresetSettings.h"
#include "engine/tools/CanvasTools.h"

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>

namespace {

using lumigra::testing::DocumentsFixture;

// Coverage multiplied into colour: a dual brush in an alpha mode without wet paint.
const char* const kDualMultiplyPreset = R"(<?xml version="1.0" encoding="UTF-8"?>
<Preset tipName="Dual Multiply">
  <CompositeFilter/>
  <PT1/>
  <Dual id="pair" alphaMode="multiply" alphaModeLevel="0.3"/>
  <Brush id="shape" brushName="dabs/watercolor.mipmap0.png" brushWidth="22" flow="0.08"
         color.r="1" color.g="1" color.b="1" color.a="0.4" angleJitter="1" sizeJitter="0.2"
         shader="coloredPremultipliedAlphaOnlyShader" blendSrcFactor="1" blendDstFactor="771"/>
  <Brush id="colour" brushName="dabs/watercolor.mipmap0.png" brushWidth="24" flow="0.08"
         color.r="0.6" color.g="0.1" color.b="0.2" color.a="0.5"
         shader="coloredPremultipliedAlphaOnlyShader" blendSrcFactor="1" blendDstFactor="771"/>
  <CompositeAnimator/>
</Preset>
)";

struct Painted {
    int passType = 0;
    std::vector<uint8_t> wet;    // the frame after the stroke
    std::vector<uint8_t> dried;  // the layer once dry
};

class DeferredStrokeDraws : public DocumentsFixture {
protected:
    void SetUp() override {
        windowWidth = 160;
        windowHeight = 96;
        DocumentsFixture::SetUp();
        write("xmls/test.dual.multiply.xml", std::string(kDualMultiplyPreset));
        brushRandomHoldSeed(true);
    }
    void TearDown() override {
        brushRandomHoldSeed(false);
        DocumentsFixture::TearDown();
    }

    // One stroke on a fresh canvas, its touches split over `frames` frames (the first
    // frames replay their share, the last one the rest), then dried.
    Painted paint(const char* path, bool deferred, int frames) {
        EngineCanvas* c = host->createCanvas();
        int64_t clock = 1'000'000;
        canvasSetTimeSource(c, [&clock] { return clock; });
        canvasSetIntParameter(c, "FloodAnimationEnabled", 0);
        canvasSetIntParameter(c, "DeferredStrokeDrawsEnabled", deferred ? 1 : 0);
        canvasResize(c, windowWidth, windowHeight);
        EngineLayer* paper = canvasCreateLayer(c, 0);
        EngineLayer* layer = canvasCreateLayer(c, 1);
        canvasSynchronized(c, [&] {
            std::vector<uint8_t> white(size_t(windowWidth) * windowHeight * 4, 255);
            layerWritePixels(paper, white.data());
            canvasSetTool(c, path, kToolSlotFinger | kToolSlotStylus);
            presetSetColor(canvasGetStylusTool(c), 0.1f, 0.3f, 0.7f);
        });
        brushRandomSeed(7);
        std::srand(11);
        // A wave across the canvas that speeds up, as a hand's stroke does.
        auto point = [&](double u) {
            return std::pair<float, float>(float(16 + u * (windowWidth - 40)),
                                           float(windowHeight / 2.0 + 24 * std::sin((2 * u - 1) * std::numbers::pi)));
        };
        constexpr int kMoves = 60;
        uint64_t time = 0;
        Painted painted;
        auto frame = [&] {
            clock += 16'667;
            canvasDrawFrame(c);
            if (c->strokePass && c->strokePass->type) painted.passType = c->strokePass->type;
        };
        auto [x0, y0] = point(0);
        canvasTouchBegan(c, "stroke", time, x0, y0);
        for (int i = 1; i <= kMoves; ++i) {
            const double t = double(i) / kMoves;
            auto [x, y] = point(t * t);
            time += 4000;
            canvasTouchMoved(c, "stroke", time, x, y);
            if (frames > 1 && i % (kMoves / (frames - 1) + 1) == 0) frame();
        }
        auto [x1, y1] = point(1);
        canvasTouchEnded(c, "stroke", time + 4000, x1, y1);
        frame();
        frame();
        painted.wet = host->readFrame();
        canvasDry(c);
        painted.dried.resize(size_t(windowWidth) * windowHeight * 4);
        canvasSynchronized(c, [&] { layerReadPixels(layer, 0, 0, windowWidth, windowHeight, painted.dried.data()); });
        canvasDestroy(c);
        return painted;
    }
};

// The largest difference of any channel of any pixel, and how many bytes differ.
struct Difference {
    int largest = 0;
    size_t bytes = 0;
};

Difference differenceOf(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    Difference d;
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) {
        const int delta = std::abs(int(a[i]) - int(b[i]));
        d.largest = std::max(d.largest, delta);
        d.bytes += delta ? 1 : 0;
    }
    return d;
}

size_t paintedPixels(const std::vector<uint8_t>& layer) {
    size_t count = 0;
    for (size_t i = 3; i < layer.size(); i += 4) count += layer[i] > 8 ? 1 : 0;
    return count;
}

TEST_F(DeferredStrokeDraws, PaintComesOutAsWhenEverySegmentDrawsAtOnce) {
    struct Case {
        const char* path;
        int passType;  // the wet pass or the alpha pass
        int frames;    // the whole stroke in one frame, or over several
    };
    const Case cases[] = {
        {"xmls/watercolor.06.xml", 5, 1},
        {"xmls/watercolor.06.xml", 5, 4},
        {"xmls/test.dual.multiply.xml", 3, 1},
        {"xmls/test.dual.multiply.xml", 3, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " over " + std::to_string(c.frames) + " frames");
        const Painted atOnce = paint(c.path, false, c.frames);
        const Painted held = paint(c.path, true, c.frames);
        if (c.frames > 1) {
            // Seen open between frames (a pass that is not wet closes with its stroke).
            ASSERT_EQ(atOnce.passType, c.passType);
            ASSERT_EQ(held.passType, c.passType);
        }
        ASSERT_GT(paintedPixels(atOnce.dried), 2000u) << "the stroke is missing";
        const Difference wet = differenceOf(held.wet, atOnce.wet);
        const Difference dried = differenceOf(held.dried, atOnce.dried);
        EXPECT_LE(wet.largest, 1) << wet.bytes << " bytes of the wet frame differ";
        EXPECT_LE(dried.largest, 1) << dried.bytes << " bytes of the dried layer differ";
    }
}

}  // namespace
