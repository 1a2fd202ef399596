/*
 * Exercises three brushes that wrap plain ones: Dual, Eraser and AlphaBrush. They can split a
 * stroke into two passes, where drawSegment and drawTap work on the stroke layer and
 * drawSegmentAlpha, drawTapAlpha and flushAlpha lay coverage. The alpha mode a brush reports tells
 * which passes it wants, so the tests check that mode, then the quad counters, then the pixels
 * read back. One layer, target, stands in for both the stroke layer and the alpha target, and is
 * cleared with fill when a test moves from one to the other.
 */
#include "BrushFixture.h"

#include "engine/brushes/Dual.h"
#include "engine/brushes/Eraser.h"

#include <cstring>

namespace {

using lumigra::testing::BrushFixture;
using lumigra::testing::near;
using lumigra::testing::Rgba;

// A hard generated dab, opaque black unless told otherwise; one stamp per segment when
// debug is set.
void configure(EngineCanvas* canvas, Brush* brush, float width, float alpha = 1)
{
    brush->bindCanvas(canvas);
    // The widths go in before the names, here and for the tap below, because a generated dab is
    // made for the width the brush has when it is named.
    brushSetWidth(brush, width);
    brush->flow = 0.2f;
    const float colour[4] = {0, 0, 0, alpha};
    brushSetColor(brush, colour);
    brush->tap.width = width;
    std::memcpy(brush->tap.color, colour, sizeof colour);
    brush->setShader("coloredPremultipliedAlphaOnlyShader");
    brushSetBrushName(brush, "brushDab:0", 1);
    brushSetTapBrushName(brush, "brushDab:0", 1);
}

using DualBrush = BrushFixture;

// A dry tap lowers the mode: 2 becomes 0, 3 becomes 1 and 1 becomes 0. A stroke, or a tap with wet
// paint, gets the mode back unchanged, as {2, 1, 1, 2} shows.
TEST_F(DualBrush, AlphaModeQueryForStrokesTapsAndWetPaint)
{
    Dual* dual = dualCreate();
    struct Case {
        int32_t mode;
        uint8_t tap, wet;
        int32_t expected;
    };
    const Case cases[] = {
        {2, 0, 0, 2}, {2, 1, 0, 0}, {2, 1, 1, 2}, {3, 1, 0, 1}, {3, 0, 0, 3}, {1, 1, 0, 0}, {7, 1, 1, 7},
    };
    for (const Case& c : cases) {
        dualSetAlphaMode(dual, c.mode);
        EXPECT_EQ(dual->alphaMode(EngineBrushQuery{c.tap, c.wet, nullptr}), c.expected)
            << "mode " << c.mode << " tap " << int(c.tap) << " wet " << int(c.wet);
    }
    // The contrast belongs to the first brush's texture level while the mode is 0.
    dualSetAlphaMode(dual, 0);
    // In mode 0 the level goes to brush0 and the Dual's own alphaModeLevel stays 0. In mode 2 the
    // Dual keeps it, and alphaLevel writes it through the pointer in the query.
    dualSetAlphaModeLevel(dual, 0.7f);
    EXPECT_FLOAT_EQ(dual->brush0->textureSettings.textureStrokeAlphaModeLevel, 0.7f);
    EXPECT_FLOAT_EQ(dual->alphaModeLevel, 0);
    dualSetAlphaMode(dual, 2);
    dualSetAlphaModeLevel(dual, 0.3f);
    float level = 0;
    dual->alphaLevel(EngineBrushQuery{0, 0, &level});
    EXPECT_FLOAT_EQ(level, 0.3f);
    dualFree(dual);
}

// beginStroke changes brush0 itself, so its configured factors have to be kept somewhere and put
// back once the mode drops below 2.
TEST_F(DualBrush, CoverageBrushStampsWhiteAndRestoresItsFactorsBelowModeTwo)
{
    Dual* dual = dualCreate();
    dual->brush0->blendSrcFactor = GL_SRC_ALPHA;
    dual->brush0->blendDstFactor = GL_ONE_MINUS_SRC_ALPHA;
    const float red[4] = {1, 0, 0, 0.4f};
    brushSetColor(dual->brush0, red);

    dualSetAlphaMode(dual, 2);  // multiply
    dual->beginStroke();
    EXPECT_EQ(dual->brush0->blendSrcFactor, GL_ONE);
    EXPECT_EQ(dual->brush0->blendDstFactor, GL_ONE_MINUS_SRC_COLOR);
    // The colour turns white but its alpha stays 0.4, so the brush's opacity still scales the
    // coverage.
    const float* colour = brushGetColor(dual->brush0);
    EXPECT_FLOAT_EQ(colour[0], 1);
    EXPECT_FLOAT_EQ(colour[1], 1);
    EXPECT_FLOAT_EQ(colour[3], 0.4f);

    dualSetAlphaMode(dual, 1);  // nonehardmix: a plain brush again
    // The factors are checked only after another beginStroke, since that is where the mode takes
    // effect.
    dual->beginStroke();
    EXPECT_EQ(dual->brush0->blendSrcFactor, GL_SRC_ALPHA);
    EXPECT_EQ(dual->brush0->blendDstFactor, GL_ONE_MINUS_SRC_ALPHA);
    dualFree(dual);

    // With the maximum equation the coverage brush is left as configured.
    Dual* maximum = dualCreate();
    // The equation has to be set before beginStroke, which decides there whether to take over the
    // factors and colour. Red staying at green 0 shows that the white was not applied.
    maximum->brush0->blendEquation = 32776;
    brushSetColor(maximum->brush0, red);
    maximum->beginStroke();
    EXPECT_EQ(maximum->brush0->blendSrcFactor, GL_ONE);
    EXPECT_EQ(maximum->brush0->blendDstFactor, GL_ONE_MINUS_SRC_ALPHA);
    EXPECT_FLOAT_EQ(brushGetColor(maximum->brush0)[0], 1);
    EXPECT_FLOAT_EQ(brushGetColor(maximum->brush0)[1], 0);
    dualFree(maximum);
}

// Coverage has to build up where stamps overlap: two stamps of 0.5 give 0.75, and 0.75 · 255 is
// about 191 in all four channels, because the stamps are white and premultiplied.
TEST_F(DualBrush, OverlappingCoverageStampsAccumulate)
{
    Dual* dual = nullptr;
    canvasSynchronized(canvas, [&] {
        dual = dualCreate();
        dual->bindCanvas(canvas);
        dualSetAlphaMode(dual, 2);
        configure(canvas, dual->brush0, 10, 0.5f);
        configure(canvas, dual->brush1, 10);
        // One stamp per segment makes the count exact; spaced stamps could add a third layer of
        // coverage at the measured point.
        dual->brush0->debug = 1;
    });
    onTarget([&] {
        dual->beginStroke();
        // Two stamps on the same spot into the alpha target: 0.5 + 0.5 · (1 − 0.5).
        dual->drawSegmentAlpha(segment(40, 40, 41, 40));
        dual->drawSegmentAlpha(segment(40, 40, 41, 40));
        EXPECT_EQ(dual->flushAlpha(EngineBrushFlush{1, 0, 0, nullptr}), 1);
        EXPECT_EQ(dual->brush1->quadsDrawn, 0) << "the colour brush draws only through drawSegment";
    });
    const auto image = pixels(target);
    EXPECT_TRUE(near(colourAt(image, 40, 40), Rgba{191, 191, 191, 191}, 3));
    EXPECT_EQ(alphaAt(image, 80, 40), 0);
    canvasSynchronized(canvas, [&] { dualFree(dual); });
}

// With no segment between beginStroke and endStroke there is no coverage to apply. flushAlpha then
// fills the whole target with white, unless the flush asks to keep the target, in which case it
// stays transparent.
TEST_F(DualBrush, AnAlphaStrokeThatLaidNothingFillsTheAlphaTarget)
{
    Dual* dual = nullptr;
    canvasSynchronized(canvas, [&] {
        dual = dualCreate();
        dual->bindCanvas(canvas);
        configure(canvas, dual->brush0, 10);
        configure(canvas, dual->brush1, 10);
    });
    for (uint8_t keep : {uint8_t{1}, uint8_t{0}}) {
        fill(target, {0, 0, 0, 0});
        onTarget([&] {
            dual->beginStroke();
            dual->endStroke();
            dual->flushAlpha(EngineBrushFlush{1, 0, keep, nullptr});
        });
        // No stamp was laid, so any corner pixel will do: only a fill can change it, and the
        // tolerance is 0.
        const auto image = pixels(target);
        const Rgba expected = keep ? Rgba{0, 0, 0, 0} : Rgba{255, 255, 255, 255};
        EXPECT_TRUE(near(colourAt(image, 5, 5), expected, 0)) << "keepTarget " << int(keep);
    }
    canvasSynchronized(canvas, [&] { dualFree(dual); });
}

// In mode 1 drawSegment goes to brush0 and brush1 stays idle, the reverse of mode 2, where brush0
// serves the alpha pass.
TEST_F(DualBrush, BelowModeTwoOnlyTheFirstBrushDraws)
{
    Dual* dual = nullptr;
    canvasSynchronized(canvas, [&] {
        dual = dualCreate();
        dual->bindCanvas(canvas);
        dualSetAlphaMode(dual, 1);
        configure(canvas, dual->brush0, 8);
        configure(canvas, dual->brush1, 8);
    });
    onTarget([&] {
        dual->beginStroke();
        dual->drawSegment(segment(10, 20, 60, 20));
        dual->flush(EngineBrushFlush{1, 0, 0, nullptr});
        dual->endStroke();
    });
    EXPECT_GT(dual->brush0->quadsDrawn, 0);
    EXPECT_EQ(dual->brush1->quadsDrawn, 0);
    EXPECT_GT(alphaAt(pixels(target), 30, 20), 200);
    canvasSynchronized(canvas, [&] { dualFree(dual); });
}

// Gives the canvas two layers, paper at index 0 and upper at index 1, because the eraser chooses
// its way of working from the selected layer when prepareStrokeLayer runs.
class EraserBrush : public BrushFixture {
protected:
    void SetUp() override
    {
        BrushFixture::SetUp();
        canvasResize(canvas, windowWidth, windowHeight);
        paper = canvasCreateLayer(canvas, 0);
        upper = canvasCreateLayer(canvas, 1);
        // Written straight into the layer's own colour. As bytes it is 51, 102, 153, 255, which
        // the bottom layer test looks for.
        const float paperColour[4] = {0.2f, 0.4f, 0.6f, 1};
        std::memcpy(layerGetPaperColor(paper), paperColour, sizeof paperColour);
        canvasSynchronized(canvas, [&] {
            eraser = eraserCreate();
            eraser->bindCanvas(canvas);
            configure(canvas, eraser->brush, 8);
        });
    }
    void TearDown() override
    {
        // The eraser goes first, while the canvas it is bound to still exists.
        canvasSynchronized(canvas, [&] { eraserFree(eraser); });
        BrushFixture::TearDown();
    }
    EngineLayer* paper = nullptr;
    EngineLayer* upper = nullptr;
    Eraser* eraser = nullptr;
};

TEST_F(EraserBrush, OnTheBottomLayerPaintsThePaperBackThroughAnAlphaPass)
{
    canvasSelectLayer(canvas, 0);
    // Starts as a non-empty area, so an empty one afterwards proves that drawSegment wrote to it.
    float rect[4] = {1, 2, 3, 4};
    onTarget([&] {
        eraser->prepareStrokeLayer(target);
        EXPECT_EQ(eraser->isEraser(), 0);
        EXPECT_EQ(eraser->alphaMode(EngineBrushQuery{}), 2);
        eraser->beginStroke();
        eraser->drawSegment(segment(10, 10, 60, 10, rect));
        EXPECT_TRUE(brushRectIsEmpty(rect));
        // Drawn and still pending quads are added up, so a stamp waiting in the batch would be
        // caught too.
        EXPECT_EQ(eraser->brush->quadsDrawn + eraser->brush->batchQuads, 0) << "normal segments draw nothing";
    });
    // The stroke layer starts as the paper.
    EXPECT_TRUE(near(colourAt(pixels(target), 64, 48), Rgba{51, 102, 153, 255}, 1));

    // Alpha segments lay the coverage.
    fill(target, {0, 0, 0, 0});
    // The target was cleared first because the paper is opaque and would pass the alpha check by
    // itself. The stroke begun above goes on, so there is no second beginStroke.
    onTarget([&] {
        eraser->drawSegmentAlpha(segment(10, 30, 60, 30));
        eraser->flushAlpha(EngineBrushFlush{1, 0, 0, nullptr});
    });
    EXPECT_GT(alphaAt(pixels(target), 30, 30), 200);
}

// Here the eraser works in one pass: alpha mode 0, with drawSegment laying the stamps and
// reporting their area.
TEST_F(EraserBrush, OnAnUpperLayerErasesWithItsStamps)
{
    canvasSelectLayer(canvas, 1);
    float rect[4];
    onTarget([&] {
        eraser->prepareStrokeLayer(target);
        EXPECT_EQ(eraser->isEraser(), 1);
        EXPECT_EQ(eraser->reserved(), 1);
        EXPECT_EQ(eraser->alphaMode(EngineBrushQuery{}), 0);
        eraser->beginStroke();
        eraser->drawSegment(segment(10, 10, 60, 10, rect));
        eraser->flush(EngineBrushFlush{1, 0, 0, nullptr});
    });
    EXPECT_FALSE(brushRectIsEmpty(rect));
    const auto image = pixels(target);
    EXPECT_GT(alphaAt(image, 30, 10), 200);
    // This point is 50 units below the stroke, out of reach of an 8 unit dab, so only a paper fill
    // could give it alpha.
    EXPECT_EQ(alphaAt(image, 30, 60), 0) << "the stroke layer was not filled with paper";
}

using AlphaBrushes = BrushFixture;

TEST_F(AlphaBrushes, FillsTheStrokeLayerAndDrawsOnlyCoverage)
{
    AlphaBrush* brush = nullptr;
    canvasSynchronized(canvas, [&] {
        brush = alphaBrushCreate();
        brush->bindCanvas(canvas);
        configure(canvas, brush->brush, 12);
        alphaBrushSetNoisy(brush, false);
    });
    float rect[4] = {1, 1, 1, 1};
    onTarget([&] {
        // Without a texture the stroke layer takes the tint alone: untinted white.
        brush->prepareStrokeLayer(target);
        // The query is for a dry tap, which would lower a Dual from 2 to 0; this brush stays at 2.
        EXPECT_EQ(brush->alphaMode(EngineBrushQuery{1, 0, nullptr}), 2);
        brush->drawTap(EngineBrushTap{20, 20, 1, rect});
        EXPECT_TRUE(brushRectIsEmpty(rect));
    });
    // The dab is configured black, so pure white at the tap point shows that drawTap left the
    // layer alone.
    EXPECT_TRUE(near(colourAt(pixels(target), 20, 20), Rgba{255, 255, 255, 255}, 0));

    // The tap into the alpha target lays one dab at the tap point.
    fill(target, {0, 0, 0, 0});
    onTarget([&] { brush->drawTapAlpha(EngineBrushTap{64, 48, 1, rect}); });
    const auto image = pixels(target);
    EXPECT_GT(alphaAt(image, 64, 48), 200);
    EXPECT_EQ(alphaAt(image, 64, 70), 0);
    EXPECT_FALSE(brushRectIsEmpty(rect));

    // A noisy fill is tinted by one of three steps.
    alphaBrushSetNoisy(brush, true);
    // The tint is applied when the layer is filled, so prepareStrokeLayer has to run again after
    // the switch.
    onTarget([&] { brush->prepareStrokeLayer(target); });
    const uint8_t grey = colourAt(pixels(target), 5, 5)[0];
    EXPECT_TRUE(grey == 217 || grey == 255) << int(grey);
    canvasSynchronized(canvas, [&] { alphaBrushFree(brush); });
}

}  // namespace
