/*
 * Draws lasso selections into a 16 × 16 layer and checks their fill, their dashed outline and the
 * points reported for them. Most tests take a square from squareLasso(), change its transform,
 * alpha or dash phase, draw it through the fixture's draw() and read pixels back. One puts the
 * lasso on the canvas instead and inspects the whole frame.
 */
#include "OverlayTarget.h"

#include "engine/gl/EngineGLState.h"
#include "engine/selection/PointPath.h"
#include "engine/selection/Selection.h"
#include "engine/selection/SelectionDrawing.h"
#include "engine/selection/TriangleMesh.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <tuple>
#include <vector>

namespace {

using lumigra::testing::near;
using lumigra::testing::OverlayFixture;
using lumigra::testing::Rgba;

// A closed lasso around the origin, placed at (8, 8): a square of the given half side.
EngineSelection* squareLasso(float half) {
    EngineSelection* lasso = selectionCreate(1, 1);
    EnginePointPath* path = pathCreate();
    // The first corner is repeated at the end to close the path, so a square has five points.
    const float corners[5][2] = {{-half, -half}, {half, -half}, {half, half}, {-half, half}, {-half, -half}};
    for (const auto& corner : corners) pathAppend(path, corner[0], corner[1]);
    lasso->paths[0] = path;
    // The path has to be in the lasso before this call, which builds the mesh from the stored
    // paths.
    lasso->mesh = meshTessellatePaths(lasso->paths.data(), 1);
    // The corners are relative to the centre: a half side of 4 covers columns and rows 4 to 11.
    selectionSetCenter(lasso, 8, 8);
    return lasso;
}

// Each test assigns lasso and leaves it to TearDown, which frees it before the base fixture goes.
class SelectionDrawing : public OverlayFixture {
protected:
    void TearDown() override {
        canvasSynchronized(canvas, [&] { selectionFree(lasso); });
        OverlayFixture::TearDown();
    }
    void draw(uint32_t flags, bool jittered = false) {
        drawInto([&] {
            jittered ? selectionDrawJittered(lasso, flags, 0, 0, kSide, kSide)
                     : selectionDraw(lasso, flags, 0, 0, kSide, kSide);
        });
    }
    int coveredPixels() const {
        int count = 0;
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x) count += at(x, y)[3] > 0;
        return count;
    }
    EngineSelection* lasso = nullptr;
};

TEST_F(SelectionDrawing, FillCoversTheOutlineInItsGreyLevel) {
    lasso = squareLasso(4);
    // Half of 255 is 127.5, hence 128 in the colour channels as well as in alpha.
    lasso->alpha = 0.5f;
    draw(kSelectionDrawFill);
    EXPECT_TRUE(near(at(4, 4), {128, 128, 128, 128}));
    EXPECT_TRUE(near(at(11, 11), {128, 128, 128, 128}));
    EXPECT_TRUE(near(at(3, 8), {0, 0, 0, 0}));
    EXPECT_TRUE(near(at(12, 8), {0, 0, 0, 0}));
    EXPECT_EQ(coveredPixels(), 64) << "exactly the 8 x 8 square";
}

TEST_F(SelectionDrawing, TransformPlacesFillAndPointsAlike) {
    lasso = squareLasso(4);
    selectionSetScale(lasso, 2, 0.5f);
    // One full turn is added: -1.5π + 2π = π/2.
    selectionSetRotation(lasso, static_cast<float>(-1.5 * M_PI));  // stored as π/2
    EXPECT_NEAR(selectionGetRotation(lasso), M_PI / 2, 1e-5);

    // The square becomes 16 × 4 and turns upright: columns 6–9, every row.
    draw(kSelectionDrawFill);
    EXPECT_EQ(at(7, 0)[3], 255);
    EXPECT_EQ(at(8, 15)[3], 255);
    EXPECT_EQ(at(5, 8)[3], 0);
    EXPECT_EQ(at(10, 8)[3], 0);

    std::vector<std::tuple<int, float, float>> points;
    selectionTransformPoints(lasso, [&](int mark, float x, float y) { points.emplace_back(mark, x, y); });
    // One point for each entry of the path, the closing one included: the first and last share a
    // place and differ in their mark.
    ASSERT_EQ(points.size(), 5u);
    EXPECT_EQ(std::get<0>(points.front()), kPathMarkFirst);
    EXPECT_EQ(std::get<0>(points[2]), kPathMarkInner);
    EXPECT_EQ(std::get<0>(points.back()), kPathMarkLast);
    // (4, −4): scaled to (8, −2), turned a quarter to (2, 8), moved by the centre.
    EXPECT_NEAR(std::get<1>(points[1]), 10, 1e-4);
    EXPECT_NEAR(std::get<2>(points[1]), 16, 1e-4);
}

TEST_F(SelectionDrawing, JitteredFillIsAntialiasedAndRestoresTheBlend) {
    // The left edge falls at 8 - 4.5 = 3.5, through the middle of column 3. Ideal coverage there
    // is about 128, and the bounds of 64 and 192 leave room for where the samples happen to lie.
    lasso = squareLasso(4.5f);  // edges through pixel centres
    selectionSetJittered(lasso, true);
    draw(kSelectionDrawFill, true);
    EXPECT_EQ(at(8, 8)[3], 255) << "eight eighths";
    const int edge = at(3, 8)[3];
    EXPECT_GT(edge, 64);
    EXPECT_LT(edge, 192) << "about half of the sample points fall inside";
    EXPECT_EQ(at(1, 8)[3], 0);
    EXPECT_FLOAT_EQ(lasso->alpha, 1);
    canvasSynchronized(canvas, [&] {
        // Drawn once more by hand, because the blend state has to be read in the same block, right
        // after the draw; drawInto() reads the pixels back before it returns.
        selectionDrawJittered(lasso, kSelectionDrawFill, 0, 0, kSide, kSide);
        EXPECT_EQ(glStateCurrent()->blendSource, GL_ONE);
        EXPECT_EQ(glStateCurrent()->blendDestination, GL_ONE_MINUS_SRC_ALPHA);
    });
}

// The outline alone: black and white dashes along the path, the inside left alone, and
// the dashes move as the phase advances.
TEST_F(SelectionDrawing, MarchingAntsDashAlongTheOutlineAndMove) {
    lasso = squareLasso(5);
    draw(kSelectionDrawOutline);
    std::set<std::vector<uint8_t>> shades;
    std::vector<Rgba> before;
    for (int x = 4; x <= 12; ++x) {
        // The top edge lies at y = 8 - 5 = 3, on the border between rows 2 and 3, so the line may
        // show in either.
        Rgba p = at(x, 3)[3] ? at(x, 3) : at(x, 2);
        EXPECT_EQ(p[3], 255) << "column " << x;
        shades.insert({p[0], p[1], p[2]});
        before.push_back(p);
    }
    // Exactly these two colours: a grey from blended dashes would add a third entry and fail.
    EXPECT_EQ(shades, (std::set<std::vector<uint8_t>>{{0, 0, 0}, {255, 255, 255}}));
    EXPECT_EQ(at(8, 8)[3], 0) << "no fill";

    selectionSetDashPhase(lasso, 0.25f);  // half a dash period later
    draw(kSelectionDrawOutline);
    int changed = 0;
    for (int x = 4; x <= 12; ++x) {
        Rgba p = at(x, 3)[3] ? at(x, 3) : at(x, 2);
        changed += p != before[x - 4];
    }
    // More than half of the nine columns must have changed colour.
    EXPECT_GT(changed, 4);
}

// The frame shows the canvas's lasso as its outline alone, never its fill.
TEST_F(SelectionDrawing, TheFrameDrawsTheLassoOutlineOnly) {
    lasso = squareLasso(5);
    canvas->selection = lasso;
    canvasDrawFrame(canvas);
    // The canvas has the lasso just for this frame; it is detached again because the fixture frees
    // it.
    canvas->selection = nullptr;
    const std::vector<uint8_t> shown = host->readFrame();
    auto alphaAt = [&](int x, int y) { return shown[(static_cast<size_t>(y) * kSide + x) * 4 + 3]; };
    EXPECT_EQ(std::max(alphaAt(8, 2), alphaAt(8, 3)), 255);
    EXPECT_EQ(alphaAt(8, 8), 0);
}

// Fill and outline are both asked for, so a missing mesh and missing paths are each put to the
// test.
TEST_F(SelectionDrawing, ALassoWithoutMeshOrPathsDrawsNothing) {
    lasso = selectionCreate(1, 1);
    draw(kSelectionDrawFill | kSelectionDrawOutline);
    EXPECT_EQ(coveredPixels(), 0);
    int calls = 0;
    selectionTransformPoints(lasso, [&](int, float, float) { ++calls; });
    EXPECT_EQ(calls, 0);
}

}  // namespace
