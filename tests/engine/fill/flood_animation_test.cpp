// The bucket fill's reveal on the composed paper: the fill spreads from the tap point over
// a few frames, ends as exactly the plain fill, and never outlives the pixels it reveals.

#include "../sticker/StickerFixture.h"

#include "engine/canvas/CompositionCache.h"
#include "engine/canvas/EngineInteractionState.h"
#include "engine/fill/CanvasFill.h"
#include "engine/input/EngineInputEvents.h"
#include "engine/tools/CanvasTools.h"

#include <GLES2/gl2.h>

#include <functional>

namespace lumigra::testing {
namespace {

constexpr Rgba kWhite{255, 255, 255, 255};

// An opaque white layer under the current one (so the cache holds it) and a black frame,
// two pixels thick, over top-down columns and rows 2 to 37 and 2 to 27 in the current
// layer; the fill tool paints blue.
class FloodAnimation : public StickerFixture {
protected:
    void SetUp() override {
        StickerFixture::SetUp();
        useBlueFillTool();
        paintTopDown(2, 2, 36, 2, kBlack);
        paintTopDown(2, 26, 36, 2, kBlack);
        paintTopDown(2, 2, 2, 26, kBlack);
        paintTopDown(36, 2, 2, 26, kBlack);
        EngineLayer* bottom = canvasCreateLayer(canvas, 0);
        fill(bottom, kWhite);
        canvasSelectLayer(canvas, 1);
        composeAll();
    }
    void TearDown() override {
        compositionSetCaching(true);
        StickerFixture::TearDown();
    }

    void setAnimation(bool on) { canvasSetIntParameter(canvas, "FloodAnimationEnabled", on ? 1 : 0); }
    void frames(int count) {
        for (int i = 0; i < count; ++i) canvasDrawFrame(canvas);
    }
    std::vector<uint8_t> paper() { return bytes(canvas->paperLayer); }
    // The composed paper at a top-down paper pixel.
    Rgba shown(int x, int y) { return paperPixel(x, paperHeight - 1 - y); }
    // Idle hands over to the next state (a stroke, a gesture).
    void leaveIdle() { canvasLocked([&] { canvasSetState(canvas, stateIdleCreate(false)); }); }
    // Starts again from the fixture's canvas, for the next case of a table.
    void restart() {
        TearDown();
        SetUp();
    }

    static constexpr int kTapX = 6, kTapY = 6;
};

TEST_F(FloodAnimation, TheFillSpreadsFromTheTapAndEndsAsThePlainFill) {
    const std::vector<uint8_t> layerBefore = bytes(layer);
    setAnimation(false);
    canvasFloodFill(canvas, kTapX, kTapY);
    frames(1);
    const std::vector<uint8_t> plainLayer = bytes(layer), plainPaper = paper();
    ASSERT_TRUE(stack->undo());
    ASSERT_EQ(bytes(layer), layerBefore);

    setAnimation(true);
    canvasFloodFill(canvas, kTapX, kTapY);
    EXPECT_EQ(bytes(layer), plainLayer) << "the layer holds the whole fill at once";
    EXPECT_EQ(canvas->fillAnimationState, 2);
    frames(5);
    EXPECT_TRUE(near(shown(kTapX + 1, kTapY + 1), kBlue)) << "beside the tap point";
    EXPECT_TRUE(near(shown(33, 23), kWhite)) << "far inside the filled region: not reached yet";
    EXPECT_TRUE(near(shown(2, 2), kBlack)) << "the line work shows throughout";
    EngineLayer* flattened = canvasCreateFlattenedLayer(canvas, paperWidth, paperHeight, false, 0);
    EXPECT_TRUE(near(pixel(flattened, 33, paperHeight - 1 - 23), kBlue)) << "a flattened image shows the whole fill";
    canvasSynchronized(canvas, [&] { layerFree(flattened); });
    frames(10);
    EXPECT_TRUE(near(shown(20, 15), kBlue)) << "the disc has grown";
    EXPECT_TRUE(near(shown(33, 23), kWhite));

    frames(25);  // the fortieth frame ends it
    EXPECT_EQ(canvas->fillAnimationState, 0);
    EXPECT_EQ(canvas->fillAnimationLayer, nullptr);
    EXPECT_EQ(paper(), plainPaper) << "byte for byte the frame without the reveal";
    composeAll();
    EXPECT_EQ(paper(), plainPaper);
}

// Idle's exit (the next touch) ends a running reveal at once.
TEST_F(FloodAnimation, LeavingIdleShowsTheWholeFill) {
    setAnimation(false);
    canvasFloodFill(canvas, kTapX, kTapY);
    frames(1);
    const std::vector<uint8_t> plainPaper = paper();
    ASSERT_TRUE(stack->undo());
    setAnimation(true);
    frames(1);

    canvasFloodFill(canvas, kTapX, kTapY);
    frames(3);
    ASSERT_NE(canvas->fillAnimationLayer, nullptr);
    leaveIdle();
    EXPECT_EQ(canvas->fillAnimationState, 0);
    EXPECT_EQ(canvas->fillAnimationLayer, nullptr);
    frames(1);
    EXPECT_EQ(paper(), plainPaper);
}

// Through the interaction states: the tap runs the fill from the tap state, after idle's
// exit, so the reveal lives on until the next gesture leaves idle (here a second tap, which
// starts a reveal of its own).
TEST_F(FloodAnimation, ATapRevealsUntilTheNextGesture) {
    int64_t clock = 1'000'000;
    canvasSetTimeSource(canvas, [&clock] { return clock; });
    useBlueFillTool(kToolSlotFinger | kToolSlotStylus);
    auto frame = [&] {
        clock += 16'667;
        canvasDrawFrame(canvas);
    };
    auto tap = [&](float x, float y) {
        canvasTouchBegan(canvas, "tap", static_cast<uint64_t>(clock), x, y);
        frame();
        canvasTouchEnded(canvas, "tap", static_cast<uint64_t>(clock), x, y);
        frame();
        frame();
    };
    tap(kTapX, kTapY);
    EXPECT_TRUE(near(at(33, 23), kBlue)) << "the layer holds the fill";
    EXPECT_EQ(canvas->fillAnimationState, 2);
    EngineLayer* first = canvas->fillAnimationLayer;
    ASSERT_NE(first, nullptr);
    frame();
    frame();
    EXPECT_EQ(canvas->fillAnimationLayer, first) << "frames alone do not end it";
    EXPECT_TRUE(near(shown(kTapX, kTapY), kBlue));
    EXPECT_TRUE(near(shown(33, 23), kWhite));

    tap(1, 1);  // outside the frame
    EXPECT_TRUE(near(at(1, 1), kBlue));
    EXPECT_EQ(canvas->fillAnimationState, 2) << "the second fill reveals itself";
    EXPECT_TRUE(near(shown(33, 23), kBlue)) << "the first one ended whole";
    EXPECT_TRUE(near(shown(38, 28), kWhite)) << "the second one has not reached here yet";
    canvasSetTool(canvas, nullptr, kToolSlotFinger | kToolSlotStylus);
}

// Anything that changes the revealed layer or takes its place ends the reveal: the frame
// after it shows the layers as they are, with no reveal layer left (and none pointing at a
// deleted layer).
TEST_F(FloodAnimation, ChangesUnderTheRevealEndIt) {
    const std::vector<uint8_t> layerBefore = bytes(layer), paperBefore = paper();
    struct Case {
        const char* name;
        std::function<void()> change;
        bool paperAsBefore;
    };
    const Case cases[] = {
        {"undo of the fill", [&] { ASSERT_TRUE(stack->undo()); }, true},
        {"another layer selected", [&] { canvasSelectLayer(canvas, 0); }, false},
        {"the layer deleted", [&] { canvasDeleteLayer(canvas, 1); }, false},
        {"the layer grouped", [&] { canvasSetLayerGrouped(canvas, 1, true); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        restart();
        canvasFloodFill(canvas, kTapX, kTapY);
        frames(3);
        ASSERT_NE(canvas->fillAnimationLayer, nullptr);
        c.change();
        frames(1);
        EXPECT_EQ(canvas->fillAnimationState, 0);
        EXPECT_EQ(canvas->fillAnimationLayer, nullptr);
        const std::vector<uint8_t> afterFrame = paper();
        composeAll();
        EXPECT_EQ(afterFrame, paper()) << "the frame is the plain composition";
        if (c.paperAsBefore) {
            EXPECT_EQ(bytes(layer), layerBefore);
            EXPECT_EQ(afterFrame, paperBefore);
        }
    }
}

TEST_F(FloodAnimation, NoRevealWhenOffHiddenOrGrouped) {
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"setting off", [&] { setAnimation(false); }},
        {"hidden layer", [&] { canvasSetLayerHidden(canvas, 1, true); }},
        {"grouped layer", [&] { canvasSetLayerGrouped(canvas, 1, true); }},
    };
    for (const auto& [name, prepare] : cases) {
        SCOPED_TRACE(name);
        restart();
        prepare();
        canvasFloodFill(canvas, kTapX, kTapY);
        EXPECT_EQ(canvas->fillAnimationState, 0);
        EXPECT_EQ(canvas->fillAnimationLayer, nullptr);
        EXPECT_TRUE(near(at(33, 23), kBlue)) << "the fill landed";
    }
}

// The reveal is drawn with GL blending over the layers below; the blend follows the
// current layer's compositing mode, also when it changes during the reveal.
TEST_F(FloodAnimation, BlendingFollowsTheLayersMode) {
    struct Case {
        uint32_t mode;
        GLenum source, destination;
    };
    const Case cases[] = {
        {0, GL_ONE, GL_ONE_MINUS_SRC_ALPHA},       {1, GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA},
        {2, GL_ONE, GL_ONE_MINUS_SRC_COLOR},       {3, GL_ONE, GL_ONE_MINUS_SRC_ALPHA},
        {4, GL_ONE, GL_ONE_MINUS_SRC_ALPHA},       {5, GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA},
        {11, GL_ONE, GL_ONE_MINUS_SRC_ALPHA},
    };
    canvasFloodFill(canvas, kTapX, kTapY);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        canvasSetLayerCompositingMode(canvas, 1, c.mode);
        canvasSetLayerOpacity(canvas, 1, 0.5f);
        frames(1);
        EngineLayer* reveal = canvas->fillAnimationLayer;
        ASSERT_NE(reveal, nullptr);
        EXPECT_EQ(reveal->blendSource, c.source);
        EXPECT_EQ(reveal->blendDestination, c.destination);
        EXPECT_FLOAT_EQ(layerGetOpacity(reveal), 0.5f);
    }
    // Multiply over white leaves the layer's own colours: black line work, blue fill.
    canvasSetLayerCompositingMode(canvas, 1, 1);
    canvasSetLayerOpacity(canvas, 1, 1);
    frames(1);
    EXPECT_TRUE(near(shown(kTapX, kTapY), kBlue));
    EXPECT_TRUE(near(shown(2, 2), kBlack));
}

// The layers below the current one come from the composition cache during the reveal too;
// the frames are those composed from the bottom.
TEST_F(FloodAnimation, CachedFramesMatchFullComposition) {
    canvasFloodFill(canvas, kTapX, kTapY);
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        compositionSetCaching(true);
        frames(1);
        const std::vector<uint8_t> cached = paper();
        // The same step again, composed from the bottom.
        compositionSetCaching(false);
        canvasSynchronized(canvas, [&] { layerAdvanceFillAnimation(canvas->fillAnimationLayer, -1); });
        frames(1);
        EXPECT_EQ(cached, paper());
    }
}

}  // namespace
}  // namespace lumigra::testing
