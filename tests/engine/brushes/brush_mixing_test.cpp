/*
 * Checks when a mixing brush writes its paint back to the colour map. The map is replaced by three
 * callbacks that report blending as on, give no usable colour and note each write in painted. A
 * write is held in a ring until enough later stamps have been laid, and endStroke releases the
 * rest.
 */
#include "BrushFixture.h"

#include "engine/brushes/Brush.h"

#include <cstring>

namespace {

using lumigra::testing::BrushFixture;

// Shared by the callbacks and the tests, and outlives the fixture, so TearDown empties it.
std::vector<std::array<float, 3>> painted;  // x, y, size of each colour-map write

bool blends(EngineCanvas*) { return true; }
// The first channel is -1, which no real colour has.
void noPaint(EngineCanvas*, float, float, float rgba[4])
{
    rgba[0] = -1;
    rgba[1] = rgba[2] = rgba[3] = 0;
}
void recordMix(EngineCanvas*, const float*, int32_t, float x, float y, float size) { painted.push_back({x, y, size}); }

class BrushMixing : public BrushFixture {
protected:
    void SetUp() override
    {
        BrushFixture::SetUp();
        EngineBrushColorMap map;
        map.blending = blends;
        map.sample = noPaint;
        map.mix = recordMix;
        brushInstallColorMap(map);
        canvasSynchronized(canvas, [&] {
            brush = brushCreate();
            brush->bindCanvas(canvas);
            brushSetWidth(brush, 4);
            brush->flow = 0.5f;  // stamps 2 units apart
            brush->setShader("coloredPremultipliedAlphaOnlyShader");
            brushSetBrushName(brush, "brushDab:0", 1);
            brush->mixing.mixRateIn = 0.5f;
        });
    }
    void TearDown() override
    {
        canvasSynchronized(canvas, [&] { brushFree(brush); });
        // An empty map takes the callbacks out again before the next test.
        brushInstallColorMap(EngineBrushColorMap{});
        painted.clear();
        BrushFixture::TearDown();
    }
    Brush* brush = nullptr;
};

TEST_F(BrushMixing, WritesWaitForTheDelayAndTheRestLandAtTheStrokeEnd)
{
    // Stamp n is written once stamp n + 10 is laid, so the stamp at x = 30 releases the one at x =
    // 10.
    brush->mixing.mixWriteDelay = 10;
    onTarget([&] {
        brush->beginStroke();
        brush->drawSegment(segment(10, 10, 29, 10));  // stamps at 10, 12, … 28: ten of them
        EXPECT_TRUE(painted.empty()) << "a stamp must not pick up the paint it has just laid";
        brush->drawSegment(segment(29, 10, 31, 10));  // the eleventh
        ASSERT_EQ(painted.size(), 1u);
        // The first stamp's write: half a half-size back along the stroke, the quad's side
        // scaled by the stamp scale.
        EXPECT_NEAR(painted[0][0], 10 - brush->dabRatio, 1e-3f);
        EXPECT_NEAR(painted[0][2], 4 * brush->dabRatio * brush->mixing.mixStampScale, 1e-3f);
        brush->endStroke();
    });
    EXPECT_EQ(painted.size(), 11u);
}

TEST_F(BrushMixing, ADelayLongerThanTheRingNeverOverrunsIt)
{
    // Longer than the whole stroke of 150 stamps, so an unlimited delay would write nothing before
    // endStroke.
    brush->mixing.mixWriteDelay = 500;
    onTarget([&] {
        brush->beginStroke();
        brush->drawSegment(segment(0, 10, 300, 10));  // 150 stamps
        EXPECT_LE(brush->mixing.ringCount, kBrushMixRingSlots);
        EXPECT_FALSE(painted.empty()) << "the delay is held to the ring's slots";
        brush->endStroke();
    });
    // Each stamp is written exactly once, and the ring ends empty.
    EXPECT_EQ(painted.size(), 150u);
    EXPECT_EQ(brush->mixing.ringCount, 0);
}

}  // namespace
