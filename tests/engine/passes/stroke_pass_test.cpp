/*
 * Checks stroke passes from creation through drawing, commit and undo. Paint goes into a pass's
 * own target first and reaches the layer only on commit, so the tests read pixels on both sides of
 * that step. A pass handed to the canvas belongs to the canvas, which destroys it when another
 * replaces it; passes that are never installed sit in a unique_ptr instead. The early tests need
 * at most a bare headless canvas, while the later ones share a fixture that starts with one opaque
 * layer.
 */
#include "../undo/UndoFixture.h"

#include "engine/passes/StrokePassTypes.h"

namespace {

using lumigra::testing::Rgba;
using lumigra::testing::UndoFixture;

TEST(StrokePassKinds, TypesMapToPasses) {
    struct Case {
        int32_t asked, made;
    };
    // Type 4 is made as type 2, and 1, 6 and −3 fall back to 0. Type 1 cannot be asked for here:
    // it is what the override factory below reports.
    for (const Case& c : {Case{2, 2}, Case{4, 2}, Case{3, 3}, Case{5, 5}, Case{0, 0}, Case{1, 0}, Case{6, 0}, Case{-3, 0}}) {
        std::unique_ptr<EngineStrokePass> pass(strokePassCreate(c.asked, 0));
        EXPECT_EQ(pass->type, c.made) << c.asked;
    }
    std::unique_ptr<EngineStrokePass> override(strokePassCreateOverride(3, 0.5f));
    EXPECT_EQ(override->type, 1);
}

// First case traced: x is 4 − 1 = 3 and the width 12 + 2 = 14. The rows start at 2 − 1 = 1 and
// number 16 + 2 = 18, so counted from the bottom they begin at 30 − (1 + 18) = 11. An empty result
// has width and height −1, not 0.
TEST(StrokePassKinds, CommitRectanglesGrowScaleClipAndTurnBottomUp) {
    struct Case {
        float scale, x, y, w, h;
        StrokePassPixelRect expected;
    };
    // A 40 × 30 layer.
    const Case cases[] = {
        {1, 4, 2, 12, 16, {3, 11, 14, 18}},     // one pixel left and top, the rest right and bottom
        {2, 4.2f, 2.5f, 3, 3, {7, 18, 8, 8}},    // floor(8.4) − 1 = 7, ceil(6) + 2 = 8; rows 4–11 top-down
        {1, -10, -10, 15, 15, {0, 24, 6, 6}},    // clipped at the top left
        {1, 35, 25, 30, 30, {34, 0, 6, 6}},      // clipped at the bottom right
        {1, 60, 5, 4, 4, {0, 0, -1, -1}},        // outside: empty
        {1, 0, 0, -1, -1, {0, 0, -1, -1}},
    };
    // The host's 8 × 8 differs from the 40 × 30 paper, so clipping to the wrong size would fail
    // the cases.
    lumigra::devtools::HeadlessEngineHost host(8, 8);
    EngineCanvas* canvas = host.createCanvas();
    canvasResize(canvas, 40, 30);
    canvasSynchronized(canvas, [&] {
        for (const Case& c : cases) {
            StrokePassPixelRect r = strokePassCommitRect(canvas->paperLayer, c.scale, c.x, c.y, c.w, c.h);
            EXPECT_EQ((std::array{r.x, r.y, r.w, r.h}),
                      (std::array{c.expected.x, c.expected.y, c.expected.w, c.expected.h}))
                << c.x << ", " << c.y << " at scale " << c.scale;
        }
    });
    canvasDestroy(canvas);
}

// A pass that tells when it goes and what its prepare found gone.
struct ProbePass : EngineStrokePass {
    // Points outside the pass, because the flag is read after the pass is destroyed.
    bool* gone = nullptr;
    const bool* earlierGone = nullptr;
    bool sawEarlierGone = false;
    // Runs while the canvas installs the pass, so it records whether the earlier pass was already
    // destroyed at that moment.
    void prepare(EngineCanvas*) override { sawEarlierGone = earlierGone && *earlierGone; }
    ~ProbePass() override {
        if (gone) *gone = true;
    }
};

TEST(StrokePassKinds, ThePassBeforeGoesBeforeTheNewOneMakesItsLayers) {
    lumigra::devtools::HeadlessEngineHost host(8, 8);
    EngineCanvas* canvas = host.createCanvas();
    bool firstGone = false;
    auto* first = new ProbePass;
    first->gone = &firstGone;
    auto* second = new ProbePass;
    second->earlierGone = &firstGone;
    canvasSynchronized(canvas, [&] {
        canvasSetStrokePass(canvas, first);
        // Destroys first, so that pointer must not be used from here on.
        canvasSetStrokePass(canvas, second);
    });
    EXPECT_TRUE(second->sawEarlierGone) << "a wet pass's six paper-sized layers would live beside the new pass's";
    // If the canvas destroyed its old pass without comparing pointers, this call would destroy the
    // very pass it is given.
    canvasSynchronized(canvas, [&] { canvasSetStrokePass(canvas, second); });
    EXPECT_EQ(canvas->strokePass, second) << "installing the pass in place prepares it again and keeps it";
    canvasDestroy(canvas);
}

class StrokePasses : public UndoFixture {
protected:
    void SetUp() override {
        UndoFixture::SetUp();
        // The layer comes before any install, since a pass takes its layers' size from the current
        // layer.
        layer = canvasCreateLayer(canvas, 0);
        fill(layer, {0, 0, 40, 255});
    }
    EngineLayer* layer = nullptr;
};

TEST_F(StrokePasses, CommitMergesTheStrokeAndLeavesThePassReady) {
    install(strokePassCreate(2, 0));
    auto* pass = static_cast<PlainStrokePass*>(canvas->strokePass);
    composeAll();
    EXPECT_TRUE(lumigra::testing::near(paperPixel(5, paperHeight - 4), {0, 0, 40, 255}));
    canvasSynchronized(canvas, [&] {
        canvasStrokePassBindTarget(canvas, 0, nullptr);
        // Rows here count from the bottom: paperHeight − 18 up to paperHeight − 3 are rows 2 to 17
        // from the top, the same area the commit below names as y 2, height 16.
        fillBoundBox(4, paperHeight - 18, 4, 16, {200, 0, 0, 255});
        canvasStrokePassEndTarget(canvas);
    });
    composeAll();
    EXPECT_TRUE(lumigra::testing::near(paperPixel(5, paperHeight - 4), {200, 0, 0, 255})) << "the stroke shows while drawn";
    EXPECT_TRUE(lumigra::testing::near(pixel(layer, 5, paperHeight - 4), {0, 0, 40, 255})) << "but is not in the layer";

    // Cleared first, so that the dirty flag found afterwards can only come from the commit.
    layerSetDirty(layer, false);
    EXPECT_FALSE(commit(1, 4, 2, 4, 16));
    EXPECT_TRUE(lumigra::testing::near(pixel(layer, 5, paperHeight - 4), {200, 0, 0, 255}));
    EXPECT_TRUE(layerIsDirty(layer));
    EXPECT_FALSE(layerIsEmpty(layer));
    EXPECT_EQ(layerGetAuxiliaryLayer(pass->previewLayer()), canvas->paperLayer);
    EXPECT_EQ(layerGetAuxiliaryLayer(pass->strokeLayer()), layer);
}

TEST_F(StrokePasses, ACommitOutsideTheLayerChangesNoPixel) {
    install(strokePassCreate(3, 0));
    canvasSynchronized(canvas, [&] {
        canvasStrokePassBindTarget(canvas, 0, nullptr);
        // Both targets are filled edge to edge, so only the commit's rectangle keeps the paint out
        // of the layer.
        fillBoundBox(0, 0, paperWidth, paperHeight, {200, 0, 0, 255});
        canvasStrokePassBindTarget(canvas, 1, nullptr);
        fillBoundBox(0, 0, paperWidth, paperHeight, {255, 255, 255, 255});
        canvasStrokePassEndTarget(canvas);
    });
    std::vector<uint8_t> before = bytes(layer);
    commit(1, 100, 100, 10, 10);
    EXPECT_EQ(bytes(layer), before);
}

TEST_F(StrokePasses, PassLayersFollowTheCurrentLayersSize) {
    install(strokePassCreate(5, 0));
    auto* pass = static_cast<WetStrokePass*>(canvas->strokePass);
    EXPECT_EQ(layerGetWidth(pass->wetLayer()), paperWidth);
    canvasResize(canvas, 24, 20);
    canvasCreateLayer(canvas, 1);  // a layer of the new size becomes current and the pass follows
    for (EngineLayer* l : {pass->strokeLayer(), pass->previewLayer(), pass->alphaLayer(), pass->wetLayer(),
                           pass->wetAlphaLayer(), pass->wetBaseLayer()}) {
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(layerGetWidth(l), 24);
        EXPECT_EQ(layerGetHeight(l), 20);
    }
    canvasDeleteLayer(canvas, 1);
    canvasDeleteLayer(canvas, 0);
    // The pass outlives its layers: it stays installed and answers null.
    EXPECT_EQ(pass->strokeLayer(), nullptr) << "no current layer, no pass layers";
    EXPECT_EQ(pass->wetLayer(), nullptr);
}

TEST_F(StrokePasses, WetUndoLayersAndThePendingMerge) {
    install(strokePassCreate(5, 0));
    auto* pass = static_cast<WetStrokePass*>(canvas->strokePass);
    EngineStrokePass* p = canvas->strokePass;
    EXPECT_EQ(strokePassGetLayer(p, -2, 0), pass->wetBaseLayer());
    EXPECT_EQ(strokePassGetLayer(p, -1, 1), pass->wetAlphaLayer());
    EXPECT_FALSE(pass->pendingMerge());
    // Asking for this layer has a side effect: it marks the merge as pending, and until that is
    // settled (−1, 1) answers with the alpha layer instead of the wet alpha layer. The order of
    // these checks therefore matters.
    EXPECT_EQ(strokePassGetLayer(p, -1, 0), pass->alphaLayer());
    EXPECT_TRUE(pass->pendingMerge());
    EXPECT_EQ(strokePassGetLayer(p, -1, 1), pass->alphaLayer()) << "while the merge is pending";
    canvasSynchronized(canvas, [&] { canvasStrokePassClear(canvas, 0); });
    EXPECT_FALSE(pass->pendingMerge()) << "clearing between strokes merges the alpha layer";
    EXPECT_EQ(strokePassGetLayer(p, 0, 0), nullptr);
    EXPECT_EQ(strokePassGetLayer(p, -3, 0), nullptr);

    std::unique_ptr<EngineStrokePass> plain(strokePassCreate(2, 0));
    EXPECT_EQ(strokePassGetLayer(plain.get(), -1, 0), nullptr);
    // Replaces the wet pass, so p and pass are dangling below this line.
    install(strokePassCreateOverride(0, 1));
    EXPECT_EQ(strokePassGetLayer(canvas->strokePass, 0, 0), canvasGetOverrideDrawLayer(canvas));
    EXPECT_NE(canvasGetOverrideDrawLayer(canvas), nullptr);
}

TEST_F(StrokePasses, TheOverridePassMergesTheHostsPaintingWithUndo) {
    install(strokePassCreateOverride(0, 1));
    std::vector<uint8_t> before = bytes(layer);
    canvasSynchronized(canvas, [&] {
        layerBind(canvasGetOverrideDrawLayer(canvas));
        fillBoundBox(2, 3, 5, 5, {0, 150, 0, 255});
    });
    // A size of −1 × −1 commits everything, so the box painted at (2, 3) is merged without being
    // named.
    EXPECT_FALSE(commit(1, 0, 0, -1, -1)) << "the whole paper";
    EXPECT_TRUE(lumigra::testing::near(pixel(layer, 3, 4), {0, 150, 0, 255}));
    std::vector<uint8_t> after = bytes(layer);
    stack->undo();
    EXPECT_EQ(bytes(layer), before);
    stack->redo();
    EXPECT_EQ(bytes(layer), after);
}

}  // namespace
