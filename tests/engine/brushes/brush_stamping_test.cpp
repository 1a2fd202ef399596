/*
 * Checks the plain stamping brush from spacing to pixels. A stroke is cut into evenly spaced
 * stamps, each stamp passes through the symmetry hook, and the resulting quads gather in a batch
 * that is drawn when full or on flush. Tests of placement install recordStamps and read recorded,
 * which fills during drawSegment without a flush; tests of drawing flush and read the layer back.
 * The last two tests cover colour conversion and rectangle union and need no canvas.
 */
#include "BrushFixture.h"

#include "engine/brushes/Brush.h"
#include "engine/textures/TextureCache.h"

#include <cmath>
#include <cstring>

namespace {

using lumigra::testing::BrushFixture;

// The hook is a plain function, so its stamps go to this shared list, which TearDown clears.
std::vector<EngineBrushStamp> recorded;

// Returns the number of copies to lay; one unchanged copy leaves the stroke as it was.
int recordStamps(EngineCanvas*, const EngineBrushStamp& stamp, EngineBrushStamp* copies, int)
{
    recorded.push_back(stamp);
    copies[0] = stamp;
    return 1;
}

// The dab mirrored across x = 64, as a mirror symmetry makes it: the mirrored copy is
// a single reflection, so it does not keep the dab's orientation.
bool mirrorKeepsOrientation = false;
// Reflects x to 128 - x, so a centre at 25 lands at 103. The corners keep their order, which
// reverses the direction in which they run round the quad; orientationKept tells the brush whether
// to allow for that.
int mirrorStamps(EngineCanvas*, const EngineBrushStamp& stamp, EngineBrushStamp* copies, int)
{
    copies[0] = stamp;
    EngineBrushStamp mirrored = stamp;
    mirrored.centre[0] = 128 - stamp.centre[0];
    for (auto& corner : mirrored.corners) corner[0] = 128 - corner[0];
    mirrored.orientationKept = mirrorKeepsOrientation ? 1 : 0;
    copies[1] = mirrored;
    return 2;
}

// Holds one brush per test: call make once before stroke, as TearDown frees only the brush held
// then.
class BrushStamping : public BrushFixture {
protected:
    void TearDown() override
    {
        if (brush) canvasSynchronized(canvas, [&] { brushFree(brush); });
        recorded.clear();
        BrushFixture::TearDown();
    }

    // An opaque black brush with a hard generated dab.
    Brush* make(float width, float flow = 0.05f)
    {
        canvasSynchronized(canvas, [&] {
            brush = brushCreate();
            lumigra::testing::configureTestBrush(canvas, brush, width, flow);
        });
        return brush;
    }

    // Lays the segments as one stroke. A caller that passes rect must set it empty first, since
    // the areas are only united into it.
    void stroke(const std::vector<std::array<float, 4>>& segments, float* rect = nullptr)
    {
        onTarget([&] {
            brush->beginStroke();
            for (const auto& s : segments) {
                float part[4];
                brush->drawSegment(segment(s[0], s[1], s[2], s[3], part));
                if (rect) brushRectUnite(rect, part);
            }
            // As the stroke pipeline does: flush each step, then end the stroke.
            brush->flush(EngineBrushFlush{1, 0, 0, nullptr});
            // endStroke can leave work behind, such as a tap for a stroke without stamps, so a
            // second flush follows it.
            brush->endStroke();
            brush->flush(EngineBrushFlush{1, 0, 0, nullptr});
        });
    }

    Brush* brush = nullptr;
};

TEST_F(BrushStamping, SpacingCarriesAcrossSegments)
{
    brushInstallSymmetricDabs(recordStamps);
    make(16, 0.1f);  // stamps 2 · 8 · 0.1 = 1.6 units apart
    // Segments shorter and longer than the spacing: the distance left over at the end
    // of one segment counts towards the next stamp.
    stroke({{0, 10, 1, 10}, {1, 10, 2.5f, 10}, {2.5f, 10, 7, 10}, {7, 10, 10, 10}});
    // Stamps fall at 0, 1.6, … 9.6, seven in 10 units. Restarting the spacing at each segment
    // would add stamps at 1, 2.5 and 7.
    ASSERT_EQ(recorded.size(), 7u);
    for (size_t i = 0; i < recorded.size(); ++i) {
        EXPECT_NEAR(recorded[i].centre[0], 1.6f * static_cast<float>(i), 1e-3f) << i;
        EXPECT_FLOAT_EQ(recorded[i].centre[1], 10);
        // An unrotated square around the centre: half the width times the dab's padding.
        const float half = 8 * brush->dabRatio;
        // Corner 0 lies on the left edge and corner 3 on the bottom one, with y down.
        EXPECT_NEAR(recorded[i].corners[0][0], recorded[i].centre[0] - half, 1e-3f);
        EXPECT_NEAR(recorded[i].corners[3][1], 10 + half, 1e-3f);
    }
}

// Without debug, stamps 16 · 0.05 = 0.8 units apart would put 39 on these 31 units.
TEST_F(BrushStamping, DebugLaysOneStampPerSegmentAtItsStart)
{
    brushInstallSymmetricDabs(recordStamps);
    make(16);
    brush->debug = 1;
    stroke({{0, 10, 5, 10}, {5, 10, 30, 10}, {30, 10, 31, 10}});
    ASSERT_EQ(recorded.size(), 3u);
    EXPECT_FLOAT_EQ(recorded[0].centre[0], 0);
    EXPECT_FLOAT_EQ(recorded[1].centre[0], 5);
    EXPECT_FLOAT_EQ(recorded[2].centre[0], 30);
}

// An auto-oriented brush needs some path before it knows its direction. Nine segments of 2 units
// lay nothing and report empty areas; the tenth releases the held stamps at 2, 4, … 18 together.
TEST_F(BrushStamping, AutoOrientedStrokeWaitsOutThePeriodThenStampsFromItsFirstPoint)
{
    brushInstallSymmetricDabs(recordStamps);
    make(4, 0.5f);  // stamps 2 units apart
    brush->autoOriented = 1;
    brush->period = 10;
    onTarget([&] {
        brush->beginStroke();
        for (int i = 0; i < 9; ++i) {
            float rect[4] = {1, 1, 1, 1};
            brush->drawSegment(segment(2.0f * i, 10, 2.0f * (i + 1), 10, rect));
            EXPECT_TRUE(brushRectIsEmpty(rect)) << "segment " << i;
        }
        EXPECT_TRUE(recorded.empty());
        brush->drawSegment(segment(18, 10, 20, 10));
    });
    ASSERT_EQ(recorded.size(), 9u);
    for (size_t i = 0; i < recorded.size(); ++i) EXPECT_NEAR(recorded[i].centre[0], 2.0f * (i + 1), 1e-3f);
}

TEST_F(BrushStamping, OrientedStampsTurnGraduallyAfterACorner)
{
    brushInstallSymmetricDabs(recordStamps);
    make(4, 0.5f);
    brush->oriented = 1;
    brush->period = 10;
    // Along +x, then a right angle down +y: the orientation turns by a tenth of the
    // angle per step until it is within one step of the new direction.
    stroke({{0, 10, 40, 10}, {40, 10, 40, 80}});
    ASSERT_GT(recorded.size(), 20u);
    // Only differences between these angles are used, so it does not matter which direction
    // corners 0 and 2 give an unturned dab.
    auto angleOf = [](const EngineBrushStamp& s) {
        return std::atan2(s.corners[2][1] - s.corners[0][1], s.corners[2][0] - s.corners[0][0]);
    };
    // Stamp 5 sits at x = 10, well before the corner at x = 40.
    const float before = angleOf(recorded[5]);
    const float after = angleOf(recorded.back());
    // The turn may stop one step short, and a step is a tenth of a right angle, about 0.16, which
    // the tolerance of 0.2 covers.
    EXPECT_NEAR(std::fabs(after - before), static_cast<float>(M_PI) / 2, 0.2f);
    // The first stamps after the corner have turned only part of the way.
    size_t corner = 0;
    while (corner < recorded.size() && recorded[corner].centre[1] < 10.5f) ++corner;
    // Stops the test if the search ran off the end, since the next stamp is read below.
    ASSERT_LT(corner + 1, recorded.size());
    const float early = std::fabs(angleOf(recorded[corner + 1]) - before);
    EXPECT_GT(early, 0.05f);
    EXPECT_LT(early, static_cast<float>(M_PI) / 2 - 0.3f);
}

TEST_F(BrushStamping, StrokePaintsAlongItsPathAndNowhereFar)
{
    make(8, 0.1f);
    float rect[4];
    brushRectSetEmpty(rect);
    stroke({{10, 40, 60, 40}, {60, 40, 110, 60}}, rect);
    const auto image = pixels(target);
    for (int x = 12; x <= 58; x += 4) EXPECT_GT(alphaAt(image, x, 40), 200) << x;
    for (int x = 64; x <= 106; x += 6) {
        // The second segment climbs 20 over 50 units, a slope of 0.4: at x = 100 its centre is at
        // y = 56.
        const int y = static_cast<int>(std::lround(40 + (x - 60) * 0.4f));
        EXPECT_GT(alphaAt(image, x, y), 200) << x;
    }
    int far = 0;
    for (int y = 0; y < windowHeight; ++y)
        for (int x = 0; x < windowWidth; ++x) {
            // The dab reaches 4 units from the path, and the bands leave a little more for soft
            // edges. The slanted band gets 8 because its distance is measured vertically, not
            // square to the line.
            const bool nearFirst = x >= 4 && x <= 66 && std::abs(y - 40) <= 6;
            const bool nearSecond = x >= 54 && x <= 116 && std::fabs(y - (40 + (x - 60) * 0.4f)) <= 8;
            if (!nearFirst && !nearSecond && alphaAt(image, x, y) != 0) ++far;
        }
    EXPECT_EQ(far, 0) << "paint far from the stroke";
    // The reported area holds the whole stroke.
    EXPECT_LE(rect[0], 6);
    // The rectangle is x, y, width, height. The limits are the path's ends widened by half the
    // brush, such as 110 + 4 = 114; padding may make the area larger, never smaller.
    EXPECT_GE(rect[0] + rect[2], 114);
    EXPECT_LE(rect[1], 36);
    EXPECT_GE(rect[1] + rect[3], 64);
}

TEST_F(BrushStamping, RisingWidthMakesTheStrokeWider)
{
    make(4, 0.1f);
    // What a pressure animator does: it raises the target width segment by segment.
    onTarget([&] {
        brush->beginStroke();
        for (int i = 0; i < 10; ++i) {
            // The width goes 4, 7, … 31 over ten segments of 10 units each.
            EnginePropertyChange change{brush, "brushWidth", 4.0f + 3.0f * static_cast<float>(i), 0};
            brushSetProperty(change);
            brush->drawSegment(segment(10.0f + 10.0f * i, 48, 20.0f + 10.0f * i, 48));
        }
        brush->endStroke();
        brush->flush(EngineBrushFlush{1, 0, 0, nullptr});
    });
    const auto image = pixels(target);
    // Column 16 lies in the first segment, at width 4, column 60 where 16 gives way to 19, and
    // column 104 in the last, at width 31.
    const int thin = coveredRows(image, 16), middle = coveredRows(image, 60), wide = coveredRows(image, 104);
    EXPECT_GE(thin, 3);
    EXPECT_LE(thin, 9);
    EXPECT_GT(middle, thin + 4);
    EXPECT_GT(wide, middle + 4);
    EXPECT_GE(wide, 24);
}

TEST_F(BrushStamping, AStrokeThatLaysNothingBecomesATap)
{
    make(4);
    canvasSynchronized(canvas, [&] {
        brush->tap.width = 30;
        brushSetTapBrushName(brush, "brushDab:0", 1);  // tap dabs are made for the tap width
    });
    onTarget([&] {
        brush->beginStroke();
        brush->endStroke();
        // No stamp has set a position, so the test supplies the point where the tap is to land.
        brush->lastStampX = 64;
        brush->lastStampY = 48;
        float rect[4];
        EXPECT_EQ(brush->flush(EngineBrushFlush{1, 0, 0, rect}), 1);
        const float half = 15 * brush->tap.dabRatio;
        EXPECT_NEAR(rect[0], 64 - half, 1e-3f);
        EXPECT_NEAR(rect[2], 2 * half, 1e-3f);
        // Cleared by the flush, so a later flush does not lay the tap again.
        EXPECT_EQ(brush->tapPending, 0);
    });
    const auto image = pixels(target);
    // The tap's own width, not the stroke's.
    EXPECT_GE(coveredRows(image, 64), 26);
    EXPECT_LE(coveredRows(image, 64), 32);
}

// Stamps 3 units apart fall at 10, 13, … 28. Seven quads do not fill a batch, so they are still
// waiting when drawTap discards them.
TEST_F(BrushStamping, ATapDropsThePendingStrokeBatch)
{
    make(6, 0.5f);
    onTarget([&] {
        brush->beginStroke();
        brush->drawSegment(segment(10, 10, 30, 10));  // seven stamps, not a full batch
        brush->drawTap(EngineBrushTap{100, 70, 1, nullptr});
        brush->flush(EngineBrushFlush{1, 0, 0, nullptr});
    });
    const auto image = pixels(target);
    EXPECT_EQ(alphaAt(image, 20, 10), 0) << "the pending stroke quads were drawn";
    EXPECT_GT(alphaAt(image, 100, 70), 200);
}

TEST_F(BrushStamping, MirroredCopiesAreDrawnThroughTheCornerSwap)
{
    brushInstallSymmetricDabs(mirrorStamps);
    make(8, 0.1f);
    stroke({{10, 30, 40, 30}});
    auto image = pixels(target);
    EXPECT_GT(alphaAt(image, 25, 30), 200);
    EXPECT_GT(alphaAt(image, 128 - 25, 30), 200) << "the mirrored copy was culled";

    // Kept in the original corner order, a mirrored quad faces away and is culled: the
    // swap is what makes it visible.
    mirrorKeepsOrientation = true;
    // The first stroke left paint on both sides, which would hide a culled copy.
    fill(target, {0, 0, 0, 0});
    stroke({{10, 30, 40, 30}});
    image = pixels(target);
    // Shared by the whole file, so it is put back for later tests.
    mirrorKeepsOrientation = false;
    EXPECT_GT(alphaAt(image, 25, 30), 200);
    EXPECT_EQ(alphaAt(image, 128 - 25, 30), 0);
}

// Stamps fall at 0, 1, … 64, which makes 65. A batch holds 64 quads, so one is drawn within
// drawSegment and the last quad waits for the flush.
TEST_F(BrushStamping, SixtyFiveStampsDrawOneFullBatchDuringTheSegment)
{
    make(2, 0.5f);  // stamps 1 unit apart
    onTarget([&] {
        brush->beginStroke();
        brush->drawSegment(segment(0, 10, 64.5f, 10));
        EXPECT_EQ(brush->quadsDrawn, 64);
        EXPECT_EQ(brush->batchQuads, 1);
        brush->flush(EngineBrushFlush{1, 0, 0, nullptr});
        EXPECT_EQ(brush->quadsDrawn, 65);
    });
}

// Two equal stamps must leave the same value as one: 0.5 alpha is 128, and 0.5 · 0.5 premultiplied
// grey is 64. Ordinary blending would raise the alpha to 0.75.
TEST_F(BrushStamping, MaximumEquationKeepsTheStrongestCoverageAndColour)
{
    make(10);
    const float grey[4] = {0.5f, 0.5f, 0.5f, 0.5f};
    brushSetColor(brush, grey);
    brush->blendEquation = 32776;
    brush->blendDstFactor = GL_ONE;
    brush->debug = 1;
    onTarget([&] {
        brush->beginStroke();
        brush->drawSegment(segment(40, 40, 41, 40));
        brush->drawSegment(segment(40, 40, 41, 40));
        brush->flush(EngineBrushFlush{1, 0, 0, nullptr});
    });
    // Colour: max(0.25, 0.25) premultiplied, never above the coverage; alpha: max(0.5, 0.5).
    EXPECT_TRUE(lumigra::testing::near(colourAt(pixels(target), 40, 40), {64, 64, 64, 128}, 2));
}

TEST_F(BrushStamping, JitterReplaysWithTheSameSeed)
{
    brushInstallSymmetricDabs(recordStamps);
    make(10, 0.2f);
    brush->positionJitter = 1;
    brush->jittersFlow = 0;
    stroke({{10, 40, 110, 40}});
    // Copied before recorded is cleared for the second run.
    const std::vector<EngineBrushStamp> first = recorded;
    recorded.clear();
    // The same seed as in SetUp, so the second stroke draws the same random sequence.
    brushRandomSeed(12345);
    fill(target, {0, 0, 0, 0});
    stroke({{10, 40, 110, 40}});
    ASSERT_EQ(first.size(), recorded.size());
    int moved = 0;
    // In the limit below, 5 · dabRatio is half the quad's side, and 1.4143, just over √2, allows
    // for both offsets adding up in one direction.
    for (size_t i = 0; i < first.size(); ++i) {
        EXPECT_FLOAT_EQ(first[i].centre[1], recorded[i].centre[1]);
        // Offsets stay within half the quad's half size, across the stroke and along it.
        EXPECT_LE(std::fabs(first[i].centre[1] - 40), 5 * brush->dabRatio * 0.5f * 1.4143f);
        moved += std::fabs(first[i].centre[1] - 40) > 0.1f ? 1 : 0;
    }
    EXPECT_GT(moved, static_cast<int>(first.size()) / 2) << "with no jitter flow every stamp gets a fresh offset";
}

TEST_F(BrushStamping, GeneratedDabIsNamedBySizeAndSoftness)
{
    make(10);
    canvasSynchronized(canvas, [&] {
        brushSetBrushName(brush, "brushDab:2", 2);
        ASSERT_TRUE(brush->dabNames);
        // The name is built from the width, 10, and the softness, 2, with six decimals; brushes
        // that agree on both find the same texture.
        EXPECT_EQ(*brush->dabNames, "brushDab:10:2.000000");
        ASSERT_EQ(brush->dabTextures.size(), 1u);
        EXPECT_EQ(textureGetWidth("brushDab:10:2.000000"), 64u);
        // The quad is 10 · 3.2 = 32 units across, larger than the brush width to leave room for
        // the soft edge.
        EXPECT_FLOAT_EQ(brush->dabRatio, 3.2f);
        // A second brush of that width and softness shares the texture.
        Brush* other = brushCreate();
        brushSetWidth(other, 10);
        brushSetBrushName(other, "brushDab:2", 2);
        EXPECT_EQ(other->dabTextures, brush->dabTextures);
        brushFree(other);
        // The first brush still holds the texture after the second is freed.
        EXPECT_GE(textureGetReferenceCount("brushDab:10:2.000000"), 1u);
    });
}

TEST(BrushColour, HSLConversionsRoundTrip)
{
    struct Case {
        float rgb[3];
        float hsl[3];
    };
    // Hue is in degrees, the rest from 0 to 1. For {0.2, 0.4, 0.6} lightness is (0.6 + 0.2) / 2 =
    // 0.4, saturation 0.4 / 0.8 = 0.5 and hue 240 - 30 = 210.
    const Case cases[] = {
        {{1, 0, 0}, {0, 1, 0.5f}},       {{0, 1, 0}, {120, 1, 0.5f}},    {{0, 0, 1}, {240, 1, 0.5f}},
        {{1, 0, 1}, {300, 1, 0.5f}},     {{0.5f, 0.5f, 0.5f}, {0, 0, 0.5f}}, {{0.2f, 0.4f, 0.6f}, {210, 0.5f, 0.4f}},
    };
    for (const Case& c : cases) {
        float hsl[3], rgb[3];
        colorRGBToHSL(c.rgb, hsl);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(hsl[i], c.hsl[i], 1e-4f) << i;
        colorHSLToRGB(hsl, rgb);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(rgb[i], c.rgb[i], 1e-4f) << i;
    }
    // A hue past 360 is not wrapped round to 40: it gives grey, even at full saturation.
    const float outside[3] = {400, 1, 0.25f};
    float grey[3];
    colorHSLToRGB(outside, grey);
    EXPECT_FLOAT_EQ(grey[0], grey[1]);
    EXPECT_FLOAT_EQ(grey[1], grey[2]);
}

TEST(BrushRects, UnionTreatsTheEmptyRectangleAsNothing)
{
    float rect[4];
    brushRectSetEmpty(rect);
    const float a[4] = {10, 10, 5, 5}, b[4] = {0, 12, 2, 10};
    brushRectUnite(rect, kBrushEmptyRect);
    EXPECT_TRUE(brushRectIsEmpty(rect));
    brushRectUnite(rect, a);
    brushRectUnite(rect, kBrushEmptyRect);
    brushRectUnite(rect, b);
    // a spans 10 to 15 both ways, b spans 0 to 2 across and 12 to 22 down; together that is 0 to
    // 15 and 10 to 22.
    const float expected[4] = {0, 10, 15, 12};
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(rect[i], expected[i]);
}

}  // namespace
