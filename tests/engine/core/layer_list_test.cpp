/*
 * Checks how the canvas's ordered list of layers reacts to creating, deleting, moving, merging and
 * copying, and to indices past its end. The fixture builds three layers on a 16 by 16 canvas and
 * keeps their pointers in creation order. Tests compare that record with a fresh walk over the
 * canvas to see whether the order changed. Indices are unsigned, so a cast -1 becomes the largest
 * possible index and counts as past the end.
 */
#include "EngineTestHost.h"

namespace {

using lumigra::testing::CanvasFixture;
using lumigra::testing::near;
using lumigra::testing::Rgba;

class LayerList : public CanvasFixture {
protected:
    void SetUp() override {
        CanvasFixture::SetUp();
        canvasResize(canvas, 16, 16);
        for (uint32_t i = 0; i < 3; ++i) layers.push_back(canvasCreateLayer(canvas, i));
    }
    // Reads the order back index by index. The comparison is by pointer, so a layer replaced by an
    // identical one would still count as a change.
    std::vector<EngineLayer*> list() {
        std::vector<EngineLayer*> out;
        for (uint32_t i = 0; i < canvasGetLayerCount(canvas); ++i) out.push_back(canvasGetLayer(canvas, i));
        return out;
    }
    std::vector<EngineLayer*> layers;
};

TEST_F(LayerList, CreatingPastTheEndCreatesNothing) {
    // With three layers, index 3 appends and is the last one accepted.
    EXPECT_EQ(canvasCreateLayer(canvas, 7), nullptr);
    EXPECT_EQ(canvasCreateLayer(canvas, static_cast<uint32_t>(-1)), nullptr);
    EXPECT_EQ(list(), layers);
    EXPECT_EQ(canvasGetCurrentLayerIndex(canvas), 2) << "the last created layer stays current";
    EXPECT_NE(canvasCreateLayer(canvas, 3), nullptr) << "at the end is fine";
}

TEST_F(LayerList, DeletingMovesTheCurrentLayer) {
    canvasDeleteLayer(canvas, 2);  // the top, current one: the new top becomes current
    EXPECT_EQ(canvasGetCurrentLayerIndex(canvas), 1);
    EXPECT_EQ(canvas->currentLayer, layers[1]);
    // The new layer becomes current on creation, so layer 1 has to be selected again before the
    // next delete can test a current layer in the middle.
    canvasCreateLayer(canvas, 2);
    canvasSelectLayer(canvas, 1);
    EngineLayer* formerTop = canvasGetLayer(canvas, 2);
    canvasDeleteLayer(canvas, 1);  // the middle, current one: the one now at its index
    EXPECT_EQ(canvas->currentLayer, formerTop);
    // Two layers are left here; the second one slides down to index 0 after the first delete.
    canvasDeleteLayer(canvas, 0);
    canvasDeleteLayer(canvas, 0);
    EXPECT_EQ(canvasGetCurrentLayerIndex(canvas), -1) << "no layers, no current layer";
    canvasDeleteLayer(canvas, 0);  // nothing left to delete
}

TEST_F(LayerList, MovesAndMergesOutOfRangeChangeNothing) {
    struct Case {
        uint32_t from, to;
    };
    // One index past the end on either side, then a layer paired with itself, which is in range
    // but must neither move nor merge.
    for (const Case& c : {Case{0, 3}, Case{3, 0}, Case{1, 1}, Case{static_cast<uint32_t>(-1), 0}}) {
        canvasMoveLayer(canvas, c.from, c.to);
        canvasMergeLayers(canvas, c.from, c.to);
        EXPECT_EQ(list(), layers) << c.from << " → " << c.to;
    }
    // The target is the index the layer ends up at: moving 0 to 2 turns A, B, C into B, C, A.
    canvasMoveLayer(canvas, 0, 2);
    EXPECT_EQ(list(), (std::vector<EngineLayer*>{layers[1], layers[2], layers[0]}));
}

TEST_F(LayerList, PropertiesByIndex) {
    // Drawing first uses up the changes made in SetUp, so the dirty rectangle checked below shows
    // just what the property calls add.
    canvasDrawFrame(canvas);
    canvasSetLayerAlphaLocked(canvas, 1, true);
    EXPECT_TRUE(canvasIsLayerAlphaLocked(canvas, 1));
    EXPECT_EQ(canvas->dirtyRect[2], -1) << "alpha lock recomposes nothing";
    canvasSetLayerOpacity(canvas, 1, 0.25f);
    EXPECT_EQ(canvasGetLayerOpacity(canvas, 1), 0.25f);
    EXPECT_EQ(canvas->dirtyRect[2], 16) << "opacity recomposes the layer's frame";
    canvasSetLayerCompositingMode(canvas, 2, 13);
    EXPECT_EQ(canvasGetLayerCompositingMode(canvas, 2), 13u);
    canvasSetLayerGrouped(canvas, 2, true);
    EXPECT_TRUE(canvasIsLayerGrouped(canvas, 2));
    EXPECT_FALSE(canvasIsLayerHidden(canvas, 9));
    EXPECT_EQ(canvasGetLayer(canvas, 9), nullptr);
    canvasSetLayerHidden(canvas, 9, true);  // past the end: nothing
    EXPECT_EQ(canvasGetLayerOpacity(canvas, 9), 0.f);
}

TEST_F(LayerList, CopyDuplicatesPixelsAndProperties) {
    fill(layers[0], {10, 20, 30, 255});
    canvasSetLayerOpacity(canvas, 0, 0.5f);
    canvasSetLayerCompositingMode(canvas, 0, 2);
    canvasSetLayerHidden(canvas, 0, true);
    canvasCopyLayer(canvas, 0, 1);
    EngineLayer* copy = canvasGetLayer(canvas, 1);
    ASSERT_NE(copy, layers[0]);
    EXPECT_EQ(canvas->currentLayer, copy);
    EXPECT_EQ(pixel(copy, 3, 3), (Rgba{10, 20, 30, 255}));
    EXPECT_EQ(layerGetOpacity(copy), 0.5f);
    EXPECT_EQ(layerGetCompositingMode(copy), 2u);
    EXPECT_TRUE(layerIsHidden(copy));
    EXPECT_EQ(canvasGetLayerCount(canvas), 4u);
}

TEST_F(LayerList, MergeBlendsTheUpperLayerByItsModeAndOpacity) {
    fill(layers[0], {200, 100, 50, 255});
    fill(layers[1], {255, 255, 255, 255});
    canvasSetLayerCompositingMode(canvas, 1, 1);
    canvasSetLayerOpacity(canvas, 1, 0.5f);
    // The result sits at the lower index and the layer above closes the gap, so layers[2] drops
    // from index 2 to 1 and is addressed as 1 from here on.
    canvasMergeLayers(canvas, 1, 0);
    ASSERT_EQ(canvasGetLayerCount(canvas), 2u);
    EngineLayer* merged = canvasGetLayer(canvas, 0);
    EXPECT_EQ(canvas->currentLayer, merged);
    EXPECT_EQ(canvasGetLayer(canvas, 1), layers[2]);
    // multiply by white at half opacity leaves the lower layer as it was
    EXPECT_TRUE(near(pixel(merged, 4, 4), {200, 100, 50, 255}));
    // Black in mode 0 at half opacity halves what lies below: 200, 100, 50 becomes 100, 50, 25,
    // while alpha stays 255.
    fill(layers[2], {0, 0, 0, 255});
    canvasSetLayerCompositingMode(canvas, 1, 0);
    canvasSetLayerOpacity(canvas, 1, 0.5f);
    canvasMergeLayers(canvas, 1, 0);
    EXPECT_TRUE(near(pixel(canvasGetLayer(canvas, 0), 4, 4), {100, 50, 25, 255}));
}

}  // namespace
