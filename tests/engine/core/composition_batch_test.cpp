#include "EngineTestHost.h"

#include "engine/canvas/CompositionBatch.h"
#include "engine/canvas/CompositionCache.h"
#include "engine/layers/EngineLayer.h"

#include <random>

namespace {

using lumigra::testing::CanvasFixture;

// Layers of random bytes in random modes and opacities, with layers that cannot join a
// batch (another mode, hidden, grouped) breaking the runs. Composited through batches
// and one layer at a time, the paper must come out byte for byte the same. The cache of
// the layers below the current one is off, so every layer goes through the path tested.
class CompositionBatch : public CanvasFixture {
protected:
    void SetUp() override {
        CanvasFixture::SetUp();
        compositionSetCaching(false);
        canvasResize(canvas, 192, 128);
        std::mt19937 random(7);
        const uint32_t modes[] = {0, 1, 2, 5, 0, 0, 2, 1, 0, 11, 0, 1, 2, 0, 0, 0, 2, 0, 18, 0};
        for (uint32_t i = 0; i < std::size(modes); ++i) {
            EngineLayer* layer = canvasCreateLayer(canvas, i);
            canvasSynchronized(canvas, [&] {
                std::vector<uint8_t> pixels(192 * 128 * 4);
                for (uint8_t& byte : pixels) byte = static_cast<uint8_t>(random());
                layerWritePixels(layer, pixels.data());
            });
            canvasSetLayerCompositingMode(canvas, i, modes[i]);
            canvasSetLayerOpacity(canvas, i, static_cast<float>(random() % 101) / 100);
        }
        canvasSetLayerHidden(canvas, 6, true);
        canvasSetLayerGrouped(canvas, 14, true);
    }
    void TearDown() override {
        compositionSetBatching(true);
        compositionSetCaching(true);
        CanvasFixture::TearDown();
    }

    std::vector<uint8_t> composed(bool batched, int x = 0, int y = 0, int w = -1, int h = -1) {
        compositionSetBatching(batched);
        canvasSetNeedsDisplayInRect(canvas, x, y, w, h);
        canvasDrawFrame(canvas);
        std::vector<uint8_t> pixels(192 * 128 * 4);
        canvasSynchronized(canvas, [&] { layerReadPixels(canvas->paperLayer, 0, 0, 192, 128, pixels.data()); });
        return pixels;
    }
};

TEST_F(CompositionBatch, MatchesLayerByLayerCompositionByteForByte) {
    std::vector<uint8_t> single = composed(false);
    std::vector<uint8_t> batched = composed(true);
    ASSERT_EQ(canvas->compositionBatchState, 1) << "batches are drawn on this GL";
    size_t differing = 0;
    for (size_t i = 0; i < single.size(); ++i) differing += single[i] != batched[i];
    EXPECT_EQ(differing, 0u);
}

TEST_F(CompositionBatch, MatchesLayerByLayerOnEveryPaper) {
    // A first batch starts from the paper colour where the paper is plain (transparent,
    // or white when its texture cannot be loaded) and over the cleared paper otherwise.
    for (const char* paper : {"papers/Pressgrain.paper.png", "papers/no such paper.png"}) {
        SCOPED_TRACE(paper);
        canvasSetStringParameter(canvas, "BackgroundTexturePath", paper);
        canvasResize(canvas, 192, 128);
        std::vector<uint8_t> single = composed(false);
        std::vector<uint8_t> batched = composed(true);
        EXPECT_TRUE(single == batched);
        EXPECT_NE(single[3], 0) << "the paper shows under the layers";
    }
}

TEST_F(CompositionBatch, LongRunsFillEveryTextureUnitAndStillMatch) {
    // Every layer plain, so runs are as long as the GL allows (past the eight units the
    // GL state mirror keeps).
    canvasSetLayerHidden(canvas, 6, false);
    canvasSetLayerGrouped(canvas, 14, false);
    canvasSetLayerCompositingMode(canvas, 9, 0);
    canvasSetLayerCompositingMode(canvas, 18, 2);
    std::vector<uint8_t> single = composed(false);
    std::vector<uint8_t> batched = composed(true);
    if (canvas->compositionBatchLength <= 7) GTEST_SKIP() << "this GL has eight texture units";
    EXPECT_TRUE(single == batched);
    // Composing again reuses the programs and leaves no texture bound past the mirror.
    EXPECT_TRUE(composed(true) == single);
    canvasSynchronized(canvas, [&] {
        for (int unit = 8; unit <= kCompositionBatchMaximum; ++unit) {
            glActiveTexture(GL_TEXTURE0 + unit);
            GLint bound = -1;
            glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
            EXPECT_EQ(bound, 0) << "unit " << unit;
        }
        glActiveTexture(GL_TEXTURE0);
    });
}

TEST_F(CompositionBatch, ADirtyRectangleRecomposesOnlyInsideIt) {
    std::vector<uint8_t> before = composed(true);
    // Changed behind the canvas's back, so that only the rectangle asked for is redrawn.
    canvasSynchronized(canvas, [&] {
        layerSetOpacity(canvasGetLayer(canvas, 0), 0);
        layerSetOpacity(canvasGetLayer(canvas, 19), 0);
    });
    std::vector<uint8_t> batched = composed(true, 40, 30, 64, 50);
    std::vector<uint8_t> single = composed(false, 40, 30, 64, 50);
    EXPECT_TRUE(batched == single);
    EXPECT_FALSE(batched == before);
    // Outside the rectangle (paper rows run bottom-up) nothing moved.
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 192; ++x) {
            bool inside = x >= 40 && x < 104 && 127 - y >= 30 && 127 - y < 80;
            if (inside) continue;
            size_t at = (static_cast<size_t>(y) * 192 + x) * 4;
            ASSERT_EQ(std::vector<uint8_t>(before.begin() + at, before.begin() + at + 4),
                      std::vector<uint8_t>(batched.begin() + at, batched.begin() + at + 4))
                << x << "," << y;
        }
}

}  // namespace
