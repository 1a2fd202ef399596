// Cutting the lasso's content into a floating sticker, moving it and putting it down, with
// the undo steps each leaves.

#include "StickerFixture.h"

namespace lumigra::testing {
namespace {

// Both boxes sit well clear of the lasso's edge: red takes columns and rows 10 to 13 inside it,
// blue starts at column 30. A correct cut therefore takes all of the red and none of the blue.
class CutTest : public StickerFixture {
protected:
    // A red box inside the lasso's square (8..16) and a blue one outside it.
    void paintScene() {
        paintTopDown(10, 10, 4, 4, kRed);
        paintTopDown(30, 20, 4, 4, kBlue);
    }
    // Returns null when nothing was cut, so callers check the result before using the sticker.
    EngineSticker* cut() {
        square(8, 8, 16, 16);
        return canvasCutSelection(canvas);
    }
};

TEST_F(CutTest, CutKeepsTheCoveredPixelsInTheStickerAndErasesThemFromTheLayer) {
    fill(layer, kRed);
    EngineSticker* sticker = cut();
    ASSERT_NE(sticker, nullptr);
    EXPECT_EQ(canvasGetSticker(canvas), sticker);

    // The lasso's bounds with a pixel to spare: (7, 7, 10, 10).
    ASSERT_EQ(events.cuts.size(), 1u);
    const StickerEvents::Cut& reported = events.cuts.front();
    ASSERT_EQ(reported.width, 10);
    ASSERT_EQ(reported.height, 10);
    auto cutPixel = [&](int x, int y) {
        // Reported pixels are tightly packed, four bytes each, in rows of 10: pixel (8, 8) starts
        // at byte (8 · 10 + 8) · 4 = 352. With the bounds starting at (7, 7), cut pixel (1, 1) is
        // layer pixel (8, 8).
        const uint8_t* p = reported.pixels.data() + (static_cast<size_t>(y) * 10 + x) * 4;
        return Rgba{p[0], p[1], p[2], p[3]};
    };
    EXPECT_TRUE(near(cutPixel(1, 1), kRed)) << "inside the lasso, top-left";
    EXPECT_TRUE(near(cutPixel(8, 8), kRed)) << "inside the lasso, bottom-right";
    EXPECT_TRUE(near(cutPixel(0, 5), kClear)) << "the spare ring is outside";
    EXPECT_TRUE(near(cutPixel(9, 9), kClear));

    // The lasso from 8 to 16 takes pixels 8 to 15 on each axis, so 7 and 16 are the nearest ones
    // that must keep their paint.
    EXPECT_TRUE(near(at(8, 8), kClear));
    EXPECT_TRUE(near(at(15, 15), kClear));
    EXPECT_TRUE(near(at(7, 12), kRed)) << "just left of the lasso";
    EXPECT_TRUE(near(at(16, 12), kRed)) << "just right of it";
    EXPECT_TRUE(near(at(12, 16), kRed)) << "just below it";

    // Shown exactly over the pixels it came from, at their size.
    EXPECT_FLOAT_EQ(sticker->centerX, 12);
    EXPECT_FLOAT_EQ(sticker->centerY, 12);
    // The lasso's 8 pixels plus one spare on each side make 10, and the centre is 7 + 10 / 2 = 12.
    EXPECT_FLOAT_EQ(sticker->sizeW, 10);
    EXPECT_FALSE(stickerIsModified(sticker));
    // The erased layer and the new sticker share one group, so a single undo takes both back.
    EXPECT_EQ(stack->topNames(), (std::vector<std::string>{"Set layer", "Add sticker"}));
}

TEST_F(CutTest, ALassoOutsideTheLayerCutsNothingAndRegistersNothing) {
    fill(layer, kRed);
    // Counted after the fill, so the comparison at the end sees only what the cut registers.
    const size_t steps = stack->undoStack.size();
    square(60, 60, 70, 70);
    EXPECT_EQ(canvasCutSelection(canvas), nullptr);
    EXPECT_FALSE(canvasHasSticker(canvas));
    EXPECT_TRUE(events.cuts.empty());
    EXPECT_EQ(stack->undoStack.size(), steps);
}

// With the sticker unchanged and the cut still the newest group, putting down takes the cut back
// instead of stamping. The empty redo stack tells this apart from an ordinary undo, which would
// leave a step to redo.
TEST_F(CutTest, PuttingAnUnchangedCutDownRollsTheCutBack) {
    paintScene();
    const std::vector<uint8_t> before = bytes(layer);
    const size_t steps = stack->undoStack.size();
    ASSERT_NE(cut(), nullptr);
    canvasPutDownSticker(canvas);

    EXPECT_EQ(stack->rollbacks, 1);
    EXPECT_FALSE(canvasHasSticker(canvas));
    EXPECT_EQ(bytes(layer), before);
    EXPECT_EQ(stack->undoStack.size(), steps) << "no undo step is left behind";
    EXPECT_TRUE(stack->redoStack.empty());
}

// The rollback undoes the host's newest group: once anything was registered after the cut,
// that group is not the cut. The sticker is stamped back instead and the later edit stays.
TEST_F(CutTest, PuttingDownAfterALaterEditStampsInsteadOfRollingThatEditBack) {
    paintScene();
    const std::vector<uint8_t> before = bytes(layer);
    ASSERT_NE(cut(), nullptr);
    // The sticker itself stays unchanged here; only the newer step on the stack rules out the
    // rollback.
    canvasSetLayerOpacityWithUndo(canvas, 0, 0.5f);
    canvasPutDownSticker(canvas);

    EXPECT_EQ(stack->rollbacks, 0);
    EXPECT_FALSE(canvasHasSticker(canvas));
    EXPECT_FLOAT_EQ(canvasGetLayerOpacity(canvas, 0), 0.5f);
    EXPECT_EQ(bytes(layer), before) << "stamped back onto the pixels it came from";
    EXPECT_EQ(stack->topNames(), (std::vector<std::string>{"Remove sticker", "Set layer"}));
}

TEST_F(CutTest, ATintedCutCountsAsChangedAndIsStamped) {
    paintScene();
    ASSERT_NE(cut(), nullptr);
    // Placement and size stay as cut, so the tint alone has to make the sticker count as modified.
    canvasSetStickerTinted(canvas, true);
    canvasPutDownSticker(canvas);
    EXPECT_EQ(stack->rollbacks, 0);
    EXPECT_EQ(stack->topNames(), (std::vector<std::string>{"Remove sticker", "Set layer"}));
}

TEST_F(CutTest, MovedStickerIsMergedWhereItWasPutAndUndoRedoRestoreEveryByte) {
    paintScene();
    const std::vector<uint8_t> original = bytes(layer);
    ASSERT_NE(cut(), nullptr);
    const std::vector<uint8_t> afterCut = bytes(layer);
    // Only the centre changes, from 12 to 22, so the red box goes from columns 10–13 to 20–23. The
    // sticker now spans columns 17 to 26 and misses the blue box at 30. This call registers no
    // step of its own: two undos lead back to the start.
    canvasSetStickerTransform(canvas, 22, 12, 10, 10, 0);
    canvasPutDownSticker(canvas);

    EXPECT_EQ(stack->rollbacks, 0);
    EXPECT_TRUE(near(at(21, 11), kRed)) << "the red box moved ten pixels right";
    EXPECT_TRUE(near(at(11, 11), kClear)) << "and left a hole where it was";
    EXPECT_TRUE(near(at(31, 21), kBlue));
    const std::vector<uint8_t> merged = bytes(layer);

    ASSERT_TRUE(stack->undo());
    EXPECT_EQ(bytes(layer), afterCut);
    ASSERT_TRUE(canvasHasSticker(canvas)) << "undoing the put-down brings the sticker back";
    // The sticker is fetched again because the put-down removed the earlier one. It returns at 22,
    // where it was put down, not at 12, where it was cut.
    EXPECT_FLOAT_EQ(canvasGetSticker(canvas)->centerX, 22);
    ASSERT_TRUE(stack->undo());
    EXPECT_EQ(bytes(layer), original);
    EXPECT_FALSE(canvasHasSticker(canvas));

    ASSERT_TRUE(stack->redo());
    EXPECT_EQ(bytes(layer), afterCut);
    EXPECT_TRUE(canvasHasSticker(canvas));
    ASSERT_TRUE(stack->redo());
    EXPECT_EQ(bytes(layer), merged);
    EXPECT_FALSE(canvasHasSticker(canvas));
}

TEST_F(CutTest, AStickerFollowsThePaperWhenTheViewMoves) {
    paintScene();
    EngineSticker* sticker = cut();
    ASSERT_NE(sticker, nullptr);
    // Twice the size, centre moved: paper pixel (12, 12) is now at view
    // (25 + 2 · (12 − 20), 15 + 2 · (12 − 15)).
    canvasSetTransform(canvas, 25, 15, 2.0f * paperWidth, 2.0f * paperHeight, 0);
    // Both centres come out as 9: 25 + 2 · (−8) and 15 + 2 · (−3). The size doubles from 10 to 20,
    // and the same sticker object is updated in place.
    EXPECT_NEAR(sticker->centerX, 9, 1e-4);
    EXPECT_NEAR(sticker->centerY, 9, 1e-4);
    EXPECT_NEAR(sticker->sizeW, 20, 1e-4);
    EXPECT_FALSE(stickerIsModified(sticker)) << "moving the view does not change the sticker";
}

}  // namespace
}  // namespace lumigra::testing
