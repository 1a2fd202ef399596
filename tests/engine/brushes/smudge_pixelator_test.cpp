/*
 * Draws strokes with the smudge and the pixelator on a small canvas and compares single pixels of
 * the target layer. The smudge tests start from a red and white image, so carried paint shows up
 * as red beyond x = 40. The pixelator tests start from a transparent layer and also check the
 * changed area reported through the rect pointer. In both, a brush is bound to the canvas, a
 * stroke is begun, and segments follow.
 */
#include "BrushFixture.h"

#include "engine/brushes/Pixelator.h"
#include "engine/brushes/Smudge.h"

#include <cstring>

namespace {

using lumigra::testing::BrushFixture;
using lumigra::testing::near;
using lumigra::testing::Rgba;

class SmudgeBrush : public BrushFixture {
protected:
    void SetUp() override
    {
        // The base SetUp comes first because the canvas and target used below belong to the base
        // fixture.
        BrushFixture::SetUp();
        // Opaque red left of x = 40, opaque white elsewhere (rows bottom-up).
        canvasSynchronized(canvas, [&] {
            std::vector<uint8_t> image(static_cast<size_t>(windowWidth) * windowHeight * 4, 255);
            for (int y = 0; y < windowHeight; ++y)
                for (int x = 0; x < 40; ++x) {
                    // Four bytes a pixel, row after row. Clearing green and blue leaves red and
                    // alpha at 255.
                    uint8_t* p = &image[(static_cast<size_t>(y) * windowWidth + x) * 4];
                    p[1] = p[2] = 0;
                }
            layerWritePixels(target, image.data());
            smudge = smudgeCreate(canvas);
            smudgeSetWidth(smudge, 8);
            smudgeSetFlow(smudge, 0.25f);
        });
    }
    void TearDown() override
    {
        // The smudge was created for the canvas, so it goes before the base fixture is torn down.
        smudgeFree(smudge);
        BrushFixture::TearDown();
    }
    // Runs a whole stroke in one canvas call. If given, between is called with the index before
    // each segment, the first included, so a test can change settings mid-stroke.
    void drag(const std::vector<std::array<float, 4>>& segments, const std::function<void(int)>& between = {})
    {
        canvasSynchronized(canvas, [&] {
            smudge->prepareStrokeLayer(target);
            smudge->beginStroke();
            for (size_t i = 0; i < segments.size(); ++i) {
                if (between) between(static_cast<int>(i));
                const auto& s = segments[i];
                smudge->drawSegment(segment(s[0], s[1], s[2], s[3]));
            }
            smudge->endStroke();
        });
    }
    Smudge* smudge = nullptr;
};

TEST_F(SmudgeBrush, DragsPaintAlongTheStroke)
{
    drag({{30, 48, 70, 48}});
    const auto image = pixels(target);
    // With rate 0 each step lays the block one step back: red is pushed past its edge
    // along the stroke, and nowhere else.
    EXPECT_TRUE(near(colourAt(image, 44, 48), Rgba{255, 0, 0, 255}, 2));
    // A width of 8 around y = 48 reaches roughly from 44 to 52, so 40 and 30 lie outside it, and x
    // = 100 lies past the end at 70. Tolerance 0 demands untouched pixels there.
    EXPECT_TRUE(near(colourAt(image, 44, 40), Rgba{255, 255, 255, 255}, 0));
    EXPECT_TRUE(near(colourAt(image, 48, 30), Rgba{255, 255, 255, 255}, 0));
    EXPECT_TRUE(near(colourAt(image, 100, 48), Rgba{255, 255, 255, 255}, 0));
}

TEST_F(SmudgeBrush, RateOneLaysTheFirstPaintAllAlong)
{
    smudgeSetRate(smudge, 1);
    drag({{30, 48, 110, 48}});
    const auto image = pixels(target);
    // The stroke starts at x = 30, where the whole block is red. At rate 1 that first paint must
    // still be there at x = 100, 60 units past the red edge.
    for (int x = 50; x <= 100; x += 10) EXPECT_TRUE(near(colourAt(image, x, 48), Rgba{255, 0, 0, 255}, 2)) << x;
}

TEST_F(SmudgeBrush, WidthChangeMidStrokeKeepsCarriedPaint)
{
    smudgeSetRate(smudge, 1);
    drag({{30, 48, 60, 48}, {60, 48, 100, 48}}, [&](int index) {
        // Index 1 comes after the first segment is drawn, so the width changes while paint is
        // already being carried.
        if (index == 1) smudgeSetWidth(smudge, 14);  // an animator widening the smudge
    });
    const auto image = pixels(target);
    // The start image is opaque everywhere, so a lower alpha would mean blank pixels were mixed in
    // when the width changed.
    for (int y = 0; y < windowHeight; ++y)
        for (int x = 0; x < windowWidth; ++x) ASSERT_EQ(alphaAt(image, x, y), 255) << x << ", " << y;
    EXPECT_TRUE(near(colourAt(image, 90, 48), Rgba{255, 0, 0, 255}, 2)) << "the carried paint was lost";
}

TEST_F(SmudgeBrush, AngleJitterMakesRotatedMasksOfADiagonalBlock)
{
    smudgeSetAngleJitter(smudge, 0.5f);
    // The square must hold the block at any angle, so it takes the diagonal: 8 · 1.414 = 11.3,
    // rounded up to 12.
    EXPECT_EQ(smudge->size, 12);  // ceil(8 · √2)
    EXPECT_EQ(smudge->count, 25);
    EXPECT_TRUE(smudge->dabMasks.empty()) << "no dab, no masks";
    // The text "null" counts as no name, so no dab is set.
    smudgeSetBrushName(smudge, "null");
    EXPECT_FALSE(smudge->dabName);
    // Jitter enlarges the working size to 12 but not the width the caller set.
    EXPECT_FLOAT_EQ(smudgeGetWidth(smudge), 8);
}

class PixelatorBrush : public BrushFixture {
protected:
    void SetUp() override
    {
        BrushFixture::SetUp();
        canvasSynchronized(canvas, [&] {
            pixelator = pixelatorCreate();
            pixelator->bindCanvas(canvas);
            pixelator->setShader("colorShader");
            // Half alpha makes double drawing visible: a cell painted twice would reach alpha
            // 0.75, about 191, instead of 128.
            const float red[4] = {1, 0, 0, 0.5f};
            pixelatorSetColor(pixelator, red);
            pixelatorSetWidth(pixelator, 12);
        });
    }
    void TearDown() override
    {
        canvasSynchronized(canvas, [&] { pixelatorFree(pixelator); });
        BrushFixture::TearDown();
    }
    Pixelator* pixelator = nullptr;
};

TEST_F(PixelatorBrush, StrokeFillsEachCellOnceAndLeavesItsEndToTheNextSegment)
{
    float rect[4];
    onTarget([&] {
        pixelator->beginStroke();
        pixelator->drawSegment(segment(0, 6, 100, 6, rect));
    });
    const auto image = pixels(target);
    // Premultiplied (0.5, 0, 0, 0.5) over transparent.
    for (int cell = 0; cell < 8; ++cell)
        EXPECT_TRUE(near(colourAt(image, cell * 12 + 6, 6), Rgba{128, 0, 0, 128}, 1)) << "cell " << cell;
    // x = 102 lies in cell 8, from 96 to 108, which also holds the segment's end at x = 100.
    EXPECT_EQ(alphaAt(image, 8 * 12 + 6, 6), 0) << "the end point belongs to the next segment";
    EXPECT_EQ(alphaAt(image, 30, 20), 0);
    // Eight cells of 12 units make the 96 wide area; the cell left out is not counted.
    const float expected[4] = {0, 0, 96, 12};
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(rect[i], expected[i]) << i;
}

TEST_F(PixelatorBrush, ChangedAreaCoversWholeCellsAtEveryScale)
{
    for (float scale : {1.0f, 2.0f, 0.5f}) {
        canvas->scale = scale;
        float rect[4];
        onTarget([&] {
            // With cells of 12, x = 13 falls in column 1, starting at 12, and y = 5 in row 0. The
            // cell is the same at each scale.
            pixelator->drawTap(EngineBrushTap{13, 5, scale, rect});
            const float cell[4] = {12, 0, 12, 12};
            for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(rect[i], cell[i]) << "scale " << scale;
            pixelator->beginStroke();
            pixelator->drawSegment(segment(30, 30, 50, 30, rect));
            // Cell 2 of row 2; the point 8 units short of the end is left to the next segment.
            const float cells[4] = {24, 24, 12, 12};
            for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(rect[i], cells[i]) << "scale " << scale;
        });
    }
    // Put back so that the fixture is torn down at its usual scale.
    canvas->scale = 1;
}

TEST_F(PixelatorBrush, AutocolorOverBlankPaperDrawsNothing)
{
    canvasResize(canvas, windowWidth, windowHeight);
    // The resize is followed by a new layer, without which there would be nothing to pick a colour
    // from or draw on.
    ASSERT_NE(canvasCreateLayer(canvas, 0), nullptr);
    pixelatorSetAutocolor(pixelator, 1);
    // A null rect is passed because this test does not ask for the changed area.
    onTarget([&] { pixelator->drawTap(EngineBrushTap{20, 20, 1, nullptr}); });
    for (float value : pixelator->drawColor) EXPECT_FLOAT_EQ(value, 0);
    EXPECT_EQ(alphaAt(pixels(target), 20, 20), 0);
}

}  // namespace
