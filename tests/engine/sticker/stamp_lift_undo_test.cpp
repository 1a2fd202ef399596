// Stamping host stickers onto the pixel grid, lifting a layer, and the sticker and guides
// undo commands.

#include "StickerFixture.h"

#include "engine/drawstate/CanvasGuides.h"
#include "engine/presets/PresetSettings.h"
#include "engine/tools/CanvasTools.h"

#include <GLES2/gl2.h>

namespace lumigra::testing {
namespace {

// Gives w · h tightly packed pixels of four bytes each, the layout the sticker calls below take as
// GL_RGBA.
std::vector<uint8_t> solid(int w, int h, Rgba colour) {
    std::vector<uint8_t> pixels;
    for (int i = 0; i < w * h; ++i) pixels.insert(pixels.end(), colour.begin(), colour.end());
    return pixels;
}

using StampTest = StickerFixture;

TEST_F(StampTest, AnUprightStampLandsOnWholePixels) {
    const std::vector<uint8_t> pixels = solid(5, 3, kRed);
    ASSERT_NE(canvasCreateSticker(canvas, 5, 3, GL_RGBA, pixels.data(), true, false), nullptr);
    // Centre 10.3 with an odd width of 5 goes to 10.5: columns 8 to 12.
    canvasSetStickerTransform(canvas, 10.3f, 10, 5, 3, 0);
    // An odd size needs its centre on a half pixel for the edges to fall on pixel borders: 10.5 ±
    // 2.5 gives 8 and 13. The height of 3 is odd as well, so the vertical centre 10 becomes 10.5,
    // with edges at 9 and 12.
    canvasStampSticker(canvas);

    EXPECT_TRUE(near(at(7, 10), kClear));
    EXPECT_TRUE(near(at(8, 10), kRed));
    EXPECT_TRUE(near(at(12, 10), kRed));
    EXPECT_TRUE(near(at(13, 10), kClear));
    EXPECT_TRUE(near(at(10, 8), kClear));
    EXPECT_TRUE(near(at(10, 9), kRed)) << "rows 9 to 11 for height 3 at 10";
    EXPECT_TRUE(near(at(10, 11), kRed));
    EXPECT_TRUE(near(at(10, 12), kClear));
    EXPECT_TRUE(canvasHasSticker(canvas)) << "a stamp leaves the sticker floating";
    // Snapping applies to the stamped pixels only; the floating sticker keeps its unrounded
    // centre.
    EXPECT_FLOAT_EQ(canvasGetSticker(canvas)->centerX, 10.3f) << "and where it was on screen";
    EXPECT_EQ(stack->topNames(), (std::vector<std::string>{"Transform sticker", "Set layer"}));

    ASSERT_TRUE(stack->undo());
    EXPECT_TRUE(near(at(10, 10), kClear));
}

// An eighth of a turn makes the square a diamond reaching 4 · √2 ≈ 5.66 from its centre (20, 15).
// Pixel (20, 10) has its middle 0.5 + 4.5 = 5 away, counted along both axes, and is inside; (16,
// 11) is 3.5 + 3.5 = 7 away and outside. The tolerance of 4 allows for resampling.
TEST_F(StampTest, ARotatedStampIsResampledIntoItsBoundingBox) {
    const std::vector<uint8_t> pixels = solid(8, 8, kRed);
    ASSERT_NE(canvasCreateSticker(canvas, 8, 8, GL_RGBA, pixels.data(), true, false), nullptr);
    canvasSetStickerTransform(canvas, 20, 15, 8, 8, 0.785398f);
    canvasStampSticker(canvas);
    EXPECT_TRUE(near(at(20, 15), kRed, 4)) << "centre";
    EXPECT_TRUE(near(at(20, 10), kRed, 4)) << "a corner of the diamond points up";
    EXPECT_TRUE(near(at(16, 11), kClear, 4)) << "the square's own corner is cut away";
}

TEST_F(StampTest, TheFrameShowsTheStickerOverThePaperInItsTint) {
    // White pixels, so a green or blue reading can only come from the tint.
    const std::vector<uint8_t> pixels = solid(4, 4, {255, 255, 255, 255});
    canvasCreateSticker(canvas, 4, 4, GL_RGBA, pixels.data(), true, false);
    canvasSetStickerTransform(canvas, 8, 8, 4, 4, 0);
    canvasSetTool(canvas, "xmls/pen.01.xml", kToolSlotStylus);
    EnginePreset* pen = canvasGetStylusTool(canvas);
    canvasSynchronized(canvas, [&] { presetSetColor(pen, 0, 1, 0); });
    canvasSetStickerTinted(canvas, true);
    // Composes a new frame on each call, so a colour change made just before is visible. The
    // sticker covers 6 to 9 on both axes: (7, 7) is on it and (12, 12) is off it.
    auto framePixel = [&](int x, int y) {
        composeAll();
        const std::vector<uint8_t> frame = host->readFrame();
        const uint8_t* p = &frame[(static_cast<size_t>(y) * windowWidth + x) * 4];
        return Rgba{p[0], p[1], p[2], p[3]};
    };
    EXPECT_TRUE(near(framePixel(7, 7), {0, 255, 0, 255})) << "tinted with the stylus tool's colour";
    canvasSynchronized(canvas, [&] { presetSetColor(pen, 0, 0, 1); });
    EXPECT_TRUE(near(framePixel(7, 7), {0, 0, 255, 255})) << "and following it";
    EXPECT_FALSE(near(framePixel(12, 12), {0, 0, 255, 255})) << "only where the sticker is";
    canvasSetTool(canvas, nullptr, kToolSlotStylus);
}

TEST_F(StampTest, LiftingALayerMakesAStickerOfItsPaintedBox) {
    paintBox(layer, 5, 7, 1, 1, kRed);  // GL rows: column 5, row 7 from the bottom
    EngineSticker* sticker = canvasLiftLayerToSticker(canvas);
    ASSERT_NE(sticker, nullptr);
    EXPECT_EQ(stickerGetWidth(sticker), 1u);
    EXPECT_EQ(stickerGetHeight(sticker), 1u);
    EXPECT_FLOAT_EQ(sticker->centerX, 5.5f);
    // Layer rows count from the bottom and sticker positions from the top: the middle of row 7 is
    // 7.5 up, hence paperHeight − 7.5. Unlike a lasso cut, the lift adds no spare ring, so one
    // painted pixel gives a 1 × 1 sticker.
    EXPECT_FLOAT_EQ(sticker->centerY, paperHeight - 7.5f);
    EXPECT_TRUE(near(pixel(layer, 5, 7), kClear)) << "the layer is cleared";
    ASSERT_EQ(events.cuts.size(), 1u);
    EXPECT_TRUE(near({events.cuts[0].pixels[0], events.cuts[0].pixels[1], events.cuts[0].pixels[2],
                      events.cuts[0].pixels[3]},
                     kRed));

    canvasPutDownSticker(canvas);
    EXPECT_EQ(stack->rollbacks, 1) << "an unchanged lift goes back by rollback";
    EXPECT_TRUE(near(pixel(layer, 5, 7), kRed));
}

TEST_F(StampTest, LiftingAnEmptyLayerGivesNothingAndLeavesNoGroupOpen) {
    EXPECT_EQ(canvasLiftLayerToSticker(canvas), nullptr);
    // The early way out has to close its group too; one left open would take in whatever is
    // registered next.
    EXPECT_EQ(stack->openGroups, 0);
    EXPECT_TRUE(stack->undoStack.empty());
}

TEST_F(StampTest, AddAndRemoveStickerUndoEachOther) {
    const std::vector<uint8_t> pixels = solid(4, 2, kRed);
    canvasAddStickerWithUndo(canvas, 4, 2, GL_RGBA, pixels.data(), true, false);
    ASSERT_TRUE(canvasHasSticker(canvas));
    // This placement is not registered as a step. The undo of the add has to keep it when it
    // removes the sticker, so that the redo brings back (11, 9) at 8 × 4 and not the placement the
    // sticker was created with.
    canvasSetStickerTransform(canvas, 11, 9, 8, 4, 0.5f);

    ASSERT_TRUE(stack->undo());
    EXPECT_FALSE(canvasHasSticker(canvas));
    ASSERT_TRUE(stack->redo());
    ASSERT_TRUE(canvasHasSticker(canvas));
    EngineSticker* back = canvasGetSticker(canvas);
    EXPECT_NEAR(back->centerX, 11, 1e-4);
    EXPECT_NEAR(back->centerY, 9, 1e-4);
    EXPECT_NEAR(back->sizeW, 8, 1e-4);
    EXPECT_NEAR(back->rotation, 0.5f, 1e-5);
    // The pixels are copied and compared between lock and unlock. They are still the original 4 ×
    // 2 image, since showing the sticker at 8 × 4 leaves its pixels alone.
    const uint8_t* copy = stickerLockPixels(back);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(std::vector<uint8_t>(copy, copy + pixels.size()), pixels);
    stickerUnlockPixels(back);
    // Only the undo and the redo are reported; the first add leaves no entry. A restored sticker
    // logs \"created 0\", where a cut with the cutter tool logs \"created 1\".
    EXPECT_EQ(events.log, (std::vector<std::string>{"deleted", "created 0"}));

    canvasRemoveStickerWithUndo(canvas);
    EXPECT_FALSE(canvasHasSticker(canvas));
    ASSERT_TRUE(stack->undo());
    EXPECT_TRUE(canvasHasSticker(canvas));
}

TEST_F(StampTest, TransformStickerUndoRestoresThePlacementAndReportsItsFields) {
    const std::vector<uint8_t> pixels = solid(4, 4, kRed);
    canvasCreateSticker(canvas, 4, 4, GL_RGBA, pixels.data(), true, false);
    canvasSetStickerTransform(canvas, 10, 10, 4, 4, 0);
    // Has to come before the change, because it records the placement held at this moment.
    // Registered after the second transform, the undo would lead back to (30, 5).
    canvasRegisterTransformStickerUndo(canvas);
    canvasSetStickerTransform(canvas, 30, 5, 12, 6, 1);

    ASSERT_TRUE(stack->undo());
    EngineSticker* s = canvasGetSticker(canvas);
    EXPECT_NEAR(s->centerX, 10, 1e-4);
    EXPECT_NEAR(s->sizeW, 4, 1e-4);
    EXPECT_NEAR(s->rotation, 0, 1e-5);
    // One undo restores centre, size and rotation and sends three field events; setting the
    // transform directly sent none.
    EXPECT_EQ(events.log, (std::vector<std::string>{"field 1", "field 2", "field 3"}));
    ASSERT_TRUE(stack->redo());
    // The pointer from before the redo is still good: transform steps change the sticker in place
    // and do not make a new one.
    EXPECT_NEAR(s->centerX, 30, 1e-4);
    EXPECT_NEAR(s->sizeH, 6, 1e-4);
    EXPECT_NEAR(s->rotation, 1, 1e-5);
}

TEST_F(StampTest, GuidesCommandsRestoreTheirValues) {
    canvasSetGuidesScaleWithUndo(canvas, 2.5f);
    canvasSetGuidesHiddenWithUndo(canvas, true);
    ASSERT_TRUE(stack->undo());
    EXPECT_FALSE(canvasIsGuidesHidden(canvas));
    ASSERT_TRUE(stack->undo());
    EXPECT_FLOAT_EQ(canvasGetGuidesScale(canvas), 1);
    ASSERT_TRUE(stack->redo());
    EXPECT_FLOAT_EQ(canvasGetGuidesScale(canvas), 2.5f);
    // Setting the values logs nothing. The entries come from undoing the hiding, undoing the scale
    // and redoing the scale, in that order.
    EXPECT_EQ(events.log, (std::vector<std::string>{"guides 4", "guides 2", "guides 2"}));
}

}  // namespace
}  // namespace lumigra::testing
