#include "PresetTestSupport.h"

#include "engine/layers/EngineLayer.h"
#include "engine/presets/PresetContour.h"
#include "engine/presets/PresetSettings.h"
#include "engine/selection/PointPath.h"
#include "engine/selection/Selection.h"
#include "engine/selection/SelectionDrawing.h"

#include <gtest/gtest.h>

#include <vector>

namespace lumigra::testing {
namespace {

// A fill tool whose contour preset strokes the lasso's outline into a mask layer.
class FillContour : public PresetFixture {
protected:
    void SetUp() override
    {
        PresetFixture::SetUp();
        canvasSynchronized(canvas, [&] {
            canvasCreateLayer(canvas, 0);
            canvasSelectLayer(canvas, 0);
            fillTool = presetLoad(canvas, "xmls/fill.xml");
            const float transparent[4] = {0, 0, 0, 0};
            mask = layerCreate(GL_RGBA, transparent, nullptr, false, 64, 64, 1);
            layerClear(mask);
        });
        ASSERT_NE(fillTool, nullptr);
        presetSetContourPath(fillTool, "xmls/pencil.contour.xml");
    }
    void TearDown() override
    {
        canvasSynchronized(canvas, [&] {
            presetRelease(fillTool);
            layerFree(mask);
            selectionFree(canvas->selection);
            canvas->selection = nullptr;
        });
        PresetFixture::TearDown();
    }

    // A closed square lasso of paper pixels 16–48, placed as the mask rendering places it.
    void squareLasso()
    {
        EngineSelection* lasso = selectionCreate(1, 1);
        lasso->paths[0] = pathCreate();
        for (int i = 0; i <= 64; ++i) {  // many points, so the contour is a real stroke
            const float t = static_cast<float>(i % 64) / 16.0f;
            const int side = static_cast<int>(t);
            const float f = (t - static_cast<float>(side)) * 32 - 16;
            const float corner[4][2] = {{f, -16}, {16, f}, {-f, 16}, {-16, -f}};
            pathAppend(lasso->paths[0], corner[side][0], corner[side][1]);
        }
        selectionSetCenter(lasso, 32, 32);
        canvas->selection = lasso;
    }

    std::vector<float> drawContour()
    {
        std::vector<float> out(4, 7.0f);
        canvasSynchronized(canvas, [&] { presetDrawContour(fillTool, mask, out.data()); });
        return out;
    }

    // Alpha of the mask at paper (x, y), rows counted from the top.
    int coverage(int x, int y) { return pixel(mask, x, 63 - y)[3]; }

    EnginePreset* fillTool = nullptr;
    EngineLayer* mask = nullptr;
};

TEST_F(FillContour, StrokesTheLassoOutlineIntoTheLayer)
{
    squareLasso();
    const std::vector<float> area = drawContour();
    for (auto [x, y] : {std::pair{32, 16}, {48, 32}, {32, 48}, {16, 32}})
        EXPECT_GT(coverage(x, y), 0) << x << ", " << y;
    EXPECT_EQ(coverage(32, 32), 0) << "the inside is left to the fill";
    EXPECT_EQ(coverage(4, 4), 0);
    // The drawn area holds the outline and not much more.
    EXPECT_LE(area[0], 16);
    EXPECT_LE(area[1], 16);
    EXPECT_GE(area[0] + area[2], 48);
    EXPECT_GE(area[1] + area[3], 48);
    EXPECT_GT(area[0], 4);
    EXPECT_LT(area[0] + area[2], 60);
}

TEST_F(FillContour, NothingToDrawReportsTheEmptyRectangle)
{
    const std::vector<float> empty{0, 0, -1, -1};
    EXPECT_EQ(drawContour(), empty) << "no lasso";

    squareLasso();
    presetSetContourPath(fillTool, "xmls/no-such-contour.xml");
    EXPECT_EQ(drawContour(), empty);
    presetSetContourPath(fillTool, nullptr);
    EXPECT_EQ(drawContour(), empty);
    EXPECT_EQ(coverage(32, 16), 0);
}

} // namespace
} // namespace lumigra::testing
