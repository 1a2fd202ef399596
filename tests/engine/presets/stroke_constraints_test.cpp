#include "PresetTestSupport.h"

#include "engine/brushes/EngineBrush.h"
#include "engine/canvas/EngineCanvas.h"
#include "engine/canvas/EngineGuides.h"
#include "engine/drawstate/CanvasGuides.h"
#include "engine/drawstate/StrokeConstraints.h"
#include "engine/input/EngineInputEvents.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <utility>

namespace lumigra::testing {
namespace {

class StrokeConstraints : public PresetFixture {
protected:
    EngineTouchEvent sample(float paperX, float paperY, int32_t phase)
    {
        EngineTouchEvent touch{};
        touch.canvas = canvas;
        touch.phase = phase;
        canvasPaperToView(canvas, paperX, paperY, &touch.x, &touch.y);
        return touch;
    }

    std::pair<float, float> paperOf(const EngineTouchEvent& touch)
    {
        float x = 0, y = 0;
        canvasViewToPaper(canvas, touch.x, touch.y, &x, &y);
        return {x, y};
    }
};

// With grid step g the stroke starts at the nearest node and then advances along one
// axis in whole steps, never back.
TEST_F(StrokeConstraints, GridSnapLocksToAnAxisInWholeSteps)
{
    canvasSetGridSpacing(canvas, 8);
    const float g = 8.0f * canvas->scale;
    EngineTouchEvent began = sample(0.4f * g, 0, kTouchBegan);
    canvasApplyStrokeConstraints(canvas, &began);
    auto [x0, y0] = paperOf(began);
    EXPECT_NEAR(x0, 0, 1e-3);
    EXPECT_NEAR(y0, 0, 1e-3);

    // The first move is not yet beyond g + 2 from the start; the last turns back less
    // than that from the last turn point, so the stroke keeps its way.
    const float path[][2] = {{13, 1}, {19, 2}, {26, 2}, {22, 2}};
    const float expectedX[] = {0, 16, 24, 24};
    for (size_t i = 0; i < 4; ++i) {
        EngineTouchEvent moved = sample(path[i][0], path[i][1], kTouchMoved);
        canvasApplyStrokeConstraints(canvas, &moved);
        auto [x, y] = paperOf(moved);
        EXPECT_NEAR(x, expectedX[i], 1e-3) << i;
        EXPECT_NEAR(y, 0, 1e-3) << i;
    }
}

// With sloped grid lines on, a stroke along either diagonal, in either sense, follows
// it in whole steps from its start node to the node nearest its end.
TEST_F(StrokeConstraints, GridSnapFollowsEachDiagonalEitherWay)
{
    canvasSetGridSpacing(canvas, 8);
    canvasSetIntParameter(canvas, "SlopedGridEnabled", 1);
    const float g = 8.0f * canvas->scale;
    const float start = 20 * g;
    const float toward[][2] = {{1, 1}, {-1, -1}, {1, -1}, {-1, 1}};
    for (const auto& way : toward) {
        SCOPED_TRACE(::testing::Message() << "toward " << way[0] << ", " << way[1]);
        EngineTouchEvent began = sample(start, start, kTouchBegan);
        canvasApplyStrokeConstraints(canvas, &began);
        std::pair<float, float> at;
        for (int step = 1; step <= 12; ++step) {
            const float along = step * 0.5f * g;
            EngineTouchEvent moved = sample(start + way[0] * along, start + way[1] * along, kTouchMoved);
            canvasApplyStrokeConstraints(canvas, &moved);
            at = paperOf(moved);
        }
        // Six steps of g along the diagonal: the point went most of the way, on it.
        const float dx = at.first - start, dy = at.second - start;
        EXPECT_GT(std::hypot(dx, dy), 4 * g);
        EXPECT_NEAR(std::fabs(dx), std::fabs(dy), 1e-2f * g);
        EXPECT_GT(dx * way[0], 0);
        EXPECT_GT(dy * way[1], 0);
    }
}

TEST_F(StrokeConstraints, SymmetryModeFourIsClosedUnderTheEightMirrors)
{
    canvasSetSymmetry(canvas, 7);
    EXPECT_EQ(canvas->symmetryMode, 4);
    canvasSetSymmetry(canvas, -1);
    EXPECT_EQ(canvas->symmetryMode, 4);
    canvasSetSymmetry(canvas, 3);
    EXPECT_EQ(canvasGetSymmetryCount(canvas), 6);
    canvasSetSymmetry(canvas, 4);
    ASSERT_EQ(canvasGetSymmetryCount(canvas), 8);

    float points[2 * kSymmetryMaxCopies];
    int count = 0;
    canvasGetSymmetricPoints(canvas, 40, 20, points, &count);
    ASSERT_EQ(count, 8);
    const float c = 32; // paper 64 × 64 at scale 1
    std::set<std::pair<long, long>> copies;
    for (int i = 0; i < count; ++i)
        copies.insert({std::lround(points[2 * i] * 1000), std::lround(points[2 * i + 1] * 1000)});
    EXPECT_EQ(copies.size(), 8u);
    for (int i = 0; i < count; ++i) {
        const float x = points[2 * i], y = points[2 * i + 1];
        const std::pair<float, float> mirrors[] = {{2 * c - x, y}, {x, 2 * c - y}, {y, x}, {2 * c - y, 2 * c - x}};
        for (auto [mx, my] : mirrors)
            EXPECT_TRUE(copies.count({std::lround(mx * 1000), std::lround(my * 1000)})) << mx << ", " << my;
    }
}

TEST_F(StrokeConstraints, MirroredDabsFlipOrientationAndPatternDabsWrap)
{
    EngineBrushStamp dab;
    dab.centre[0] = 1;
    dab.centre[1] = 30;
    const float corners[4][2] = {{-1, 28}, {3, 28}, {3, 32}, {-1, 32}};
    std::copy(&corners[0][0], &corners[0][0] + 8, &dab.corners[0][0]);

    EngineBrushStamp copies[kBrushMaxStampCopies];
    int count = 0;
    canvasSetSymmetry(canvas, 1);
    canvasGetSymmetricDabs(canvas, dab, copies, &count);
    ASSERT_EQ(count, 2);
    EXPECT_EQ(copies[0].orientationKept, 1);
    EXPECT_EQ(copies[1].orientationKept, 0);
    EXPECT_FLOAT_EQ(copies[1].centre[0], 63);

    canvasSetSymmetry(canvas, 0);
    canvas->patternEditing = 1;
    canvasGetSymmetricDabs(canvas, dab, copies, &count);
    ASSERT_EQ(count, 2); // the dab and its duplicate one paper width to the right
    EXPECT_FLOAT_EQ(copies[1].centre[0], 65);
    EXPECT_FLOAT_EQ(copies[1].centre[1], 30);
    canvas->patternEditing = 0;
}

TEST_F(StrokeConstraints, GuidesAndRulerMaskSetters)
{
    canvasSetGuidesTexture(canvas, "grains/Perlin3c.png");
    ASSERT_NE(canvasGetGuidesTexture(canvas), nullptr);
    EngineTexture* first = canvas->guides->texture;
    canvasSetGuidesTexture(canvas, "grains/Perlin3c.png");
    EXPECT_EQ(canvas->guides->texture, first); // the same name loads once
    canvasSetGuidesHidden(canvas, true);
    EXPECT_TRUE(canvasIsGuidesHidden(canvas));
    EXPECT_NE(canvas->guides->texture, nullptr); // hidden keeps the texture
    canvasSetGuidesTexture(canvas, nullptr);
    EXPECT_EQ(canvasGetGuidesTexture(canvas), nullptr);

    std::vector<uint8_t> pixels(64 * 64 * 4, 255);
    canvasSetRulerMask(canvas, pixels.data(), 1, 0, 0);
    EXPECT_TRUE(canvasHasRulerMask(canvas));
    canvasSetRulerMask(canvas, nullptr, 0, 0, 0);
    EXPECT_FALSE(canvasHasRulerMask(canvas));
}

} // namespace
} // namespace lumigra::testing
