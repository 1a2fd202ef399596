/*
 * Checks a coarse grid that keeps one paint colour for each 8 × 8 pixel block: dabs mixed in,
 * samples read back, snapshots taken and restored. The grid is reached without a handle, through
 * whichever context is current. Each test first resizes the canvas, which sets the grid's size.
 */
#include "../undo/UndoFixture.h"

#include "engine/cache/CacheData.h"
#include "engine/tools/ColorMap.h"

#include <array>

namespace {

using Cell = std::array<float, 4>;

// The colour map belongs to the canvas's GL context: every call runs synchronized.
class ColorMap : public lumigra::testing::UndoFixture {
protected:
    // Passes on the body's result, if it has one.
    template <class Body>
    auto in(Body body) {
        return canvasSynchronized(canvas, std::move(body));
    }
    Cell sample(float x, float y) {
        Cell c{};
        in([&] { colorMapSample(&c[0], &c[1], &c[2], &c[3], x, y); });
        return c;
    }
    // An empty cell holds −1, so black, with red at 0, still counts as painted.
    static bool painted(const Cell& c) { return c[0] >= 0; }
};

TEST_F(ColorMap, TheGridHasOneCellPerEightPixels) {
    canvasResize(canvas, 2048, 1536);
    EXPECT_EQ(in([] { return colorMapGridWidth(); }), 256);
    EXPECT_EQ(in([] { return colorMapGridHeight(); }), 192);
    EXPECT_TRUE(in([] { return colorMapIsEmpty(); }));
    EXPECT_FALSE(in([] { return colorMapIsDirty(); }));
    EXPECT_EQ(sample(5, 5), (Cell{-1, -1, -1, -1})) << "cleared cells hold no paint";
}

TEST_F(ColorMap, ARoundDabPaintsTheCellsWithinItsRadius) {
    canvasResize(canvas, 256, 256);
    // The size is a diameter: 16 / 8 / 2 gives a radius of one cell.
    in([] { colorMapMix(1, 0, 0, 1, 0, 100, 100, 16); });
    // Centre (12.5, 12.5) in cells, radius 1: of the 3 × 3 box from 11 to 13 only the
    // corner whose truncated offsets are both −1 lies outside.
    for (int j = 10; j <= 14; ++j)
        for (int i = 10; i <= 14; ++i) {
            // Column 11 is 11 − 12.5 = −1.5 away, cut to −1; 12 and 13 both become 0.
            bool inside = i >= 11 && i <= 13 && j >= 11 && j <= 13 && !(i == 11 && j == 11);
            EXPECT_EQ(painted(sample(i * 8.f + 1, j * 8.f + 1)), inside) << i << ", " << j;
        }
    EXPECT_FALSE(in([] { return colorMapIsEmpty(); }));
    EXPECT_TRUE(in([] { return colorMapIsDirty(); }));
}

TEST_F(ColorMap, SamplesAreClampedIntoTheGrid) {
    canvasResize(canvas, 64, 64);
    in([] {
        colorMapMix(0, 1, 0, 1, 2, 60, 4, 4);   // last column, first row
        colorMapMix(0, 0, 1, 1, 2, 2, 60, 4);   // first column, last row
    });
    // The grid is 8 × 8 here, so 500 falls back to column 7 and −30 to column 0.
    EXPECT_EQ(sample(500, 4), (Cell{0, 1, 0, 1}));
    EXPECT_EQ(sample(-30, 60), (Cell{0, 0, 1, 1}));
}

TEST_F(ColorMap, PaintMixesByType) {
    canvasResize(canvas, 64, 64);
    Cell c{};
    in([&] {
        colorMapMix(1, 0, 0, 0.5f, 0, 20, 20, 8);
        colorMapMix(0, 0, 1, 0.5f, 0, 20, 20, 8);  // over: α' = 0.75, blue carries 0.5 of it
        colorMapSample(&c[0], &c[1], &c[2], &c[3], 20, 20);
    });
    EXPECT_NEAR(c[3], 0.75f, 1e-6);
    // Red keeps 0.5 · (1 − 0.5) = 0.25, and cells store colour divided by alpha.
    EXPECT_NEAR(c[0], 0.25f / 0.75f, 1e-6);
    EXPECT_NEAR(c[2], 0.5f / 0.75f, 1e-6);
    in([&] {
        colorMapMix(0.5f, 1, 1, 1, 1, 20, 20, 8);  // type 1 multiplies a painted cell
        colorMapSample(&c[0], &c[1], &c[2], &c[3], 20, 20);
    });
    EXPECT_NEAR(c[0], 0.25f / 0.75f * 0.5f, 1e-6);
    EXPECT_FLOAT_EQ(c[3], 1);
}

TEST_F(ColorMap, ATransparentDabOnlyMarksTheMap) {
    canvasResize(canvas, 64, 64);
    // Alpha 0 leaves the cell unpainted, yet the map no longer counts as empty.
    in([] { colorMapMix(1, 1, 1, 0, 0, 20, 20, 16); });
    EXPECT_FALSE(painted(sample(20, 20)));
    EXPECT_FALSE(in([] { return colorMapIsEmpty(); }));
    EXPECT_TRUE(in([] { return colorMapIsDirty(); }));
    in([] { colorMapMix(1, 1, 1, 1, 0, 20, 20, 0); });
    EXPECT_FALSE(painted(sample(20, 20))) << "a dab without size paints nothing";
}

TEST_F(ColorMap, SnapshotsHoldTheLastCommitAndRestoreIt) {
    canvasResize(canvas, 64, 64);
    CacheBlock* empty = in([] {
        colorMapMix(1, 0, 0, 1, 2, 20, 20, 8);
        return colorMapSnapshot();  // the committed buffer was empty: no block
    });
    EXPECT_EQ(empty, nullptr);
    // A snapshot returns the state as of the previous one and then commits the current grid, so
    // the green dab is not in it.
    CacheBlock* red = in([] {
        colorMapMix(0, 1, 0, 1, 2, 40, 40, 8);
        return colorMapSnapshot();  // holds the red dab only
    });
    ASSERT_NE(red, nullptr);
    EXPECT_TRUE(in([&] { return colorMapRestore(red); }));
    EXPECT_EQ(sample(20, 20), (Cell{1, 0, 0, 1}));
    EXPECT_FALSE(painted(sample(40, 40)));
    // Null stands for an empty map, matching what the first snapshot returned, so restoring it
    // clears the grid.
    EXPECT_TRUE(in([] { return colorMapRestore(nullptr); }));
    EXPECT_TRUE(in([] { return colorMapIsEmpty(); }));
    EXPECT_FALSE(painted(sample(20, 20)));

    // A snapshot of another grid size is refused and changes nothing.
    canvasResize(canvas, 128, 64);
    in([] { colorMapMix(0, 0, 1, 1, 2, 20, 20, 8); });
    EXPECT_FALSE(in([&] { return colorMapRestore(red); }));
    EXPECT_EQ(sample(20, 20), (Cell{0, 0, 1, 1}));
    // Restoring does not use up the block: it served twice and is freed once, by the caller.
    in([&] { colorMapFreeSnapshot(red); });
}

}  // namespace
