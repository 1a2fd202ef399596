// The fill tool through the canvas: a closed lasso filled with the tool's colour, and the
// bucket fill inside line work, each one undo step.

#include "StickerFixture.h"

#include "engine/fill/CanvasFill.h"
#include "engine/presets/PresetSettings.h"
#include "engine/tools/CanvasTools.h"

namespace lumigra::testing {
namespace {

class FillTest : public StickerFixture {
protected:
    void SetUp() override {
        StickerFixture::SetUp();
        useBlueFillTool();
    }
    // A closed black frame, top-down columns and rows 6 to 17, two pixels thick.
    void paintFrame() {
        paintTopDown(6, 6, 12, 2, kBlack);
        paintTopDown(6, 16, 12, 2, kBlack);
        paintTopDown(6, 6, 2, 12, kBlack);
        paintTopDown(16, 6, 2, 12, kBlack);
    }
};

TEST_F(FillTest, ALassoFillPaintsTheToolColourInsideOnly) {
    square(8, 8, 16, 16);
    canvasFillSelection(canvas);
    EXPECT_TRUE(near(at(8, 8), kBlue));
    EXPECT_TRUE(near(at(15, 15), kBlue));
    EXPECT_TRUE(near(at(7, 12), kClear));
    EXPECT_TRUE(near(at(16, 12), kClear));
    EXPECT_EQ(stack->topNames(), (std::vector<std::string>{"Set layer"}));
    ASSERT_TRUE(stack->undo());
    EXPECT_TRUE(near(at(12, 12), kClear));
}

TEST_F(FillTest, AFloodFillFillsTheEnclosedRegionAndLeavesTheRestAlone) {
    paintFrame();
    const std::vector<uint8_t> before = bytes(layer);
    canvasFloodFill(canvas, 12, 12);

    EXPECT_TRUE(near(at(8, 8), kBlue)) << "inside, against the frame";
    EXPECT_TRUE(near(at(12, 12), kBlue));
    EXPECT_TRUE(near(at(6, 6), kBlack)) << "the frame stays on top of the grown fill";
    EXPECT_TRUE(near(at(17, 12), kBlack));
    EXPECT_TRUE(near(at(3, 3), kClear)) << "outside";
    EXPECT_TRUE(near(at(20, 12), kClear));
    EXPECT_TRUE(near(at(12, 25), kClear));

    ASSERT_TRUE(stack->undo());
    EXPECT_EQ(bytes(layer), before);
}

TEST_F(FillTest, AFloodFillOutsideTheFrameLeavesItsInside) {
    paintFrame();
    canvasFloodFill(canvas, 1, 1);
    EXPECT_TRUE(near(at(1, 1), kBlue));
    EXPECT_TRUE(near(at(30, 25), kBlue));
    EXPECT_TRUE(near(at(12, 12), kClear));
    EXPECT_TRUE(near(at(6, 6), kBlack));
}

TEST_F(FillTest, AFloodFillOnAnEmptyLayerFillsTheWholeLayer) {
    canvasFloodFill(canvas, 100, -5);  // clamped onto the paper
    EXPECT_TRUE(near(at(0, 0), kBlue));
    EXPECT_TRUE(near(at(paperWidth - 1, paperHeight - 1), kBlue));
}

}  // namespace
}  // namespace lumigra::testing
