#include "EngineTestHost.h"

#include "engine/canvas/CompositionCache.h"
#include "engine/canvas/CompositionPaperBuffers.h"
#include "engine/layers/EngineLayer.h"
#include "engine/textures/PixelTextures.h"

#include <functional>
#include <random>

namespace {

using lumigra::testing::CanvasFixture;

constexpr int kWidth = 96, kHeight = 64;

// Seven layers of random bytes in several modes (one hidden, one clipped to the layer
// below it) with the current layer in the middle, so the cache stands for three layers.
// After every change the paper has to hold exactly what composing from the bottom gives.
class CompositionCache : public CanvasFixture {
protected:
    void SetUp() override {
        CanvasFixture::SetUp();
        canvasResize(canvas, kWidth, kHeight);
        const uint32_t modes[] = {0, 1, 11, 2, 0, 18, 0};
        for (uint32_t i = 0; i < std::size(modes); ++i) {
            EngineLayer* layer = canvasCreateLayer(canvas, i);
            canvasSynchronized(canvas, [&] { layerWritePixels(layer, randomPixels(kWidth * kHeight).data()); });
            canvasSetLayerCompositingMode(canvas, i, modes[i]);
            canvasSetLayerOpacity(canvas, i, static_cast<float>(random() % 101) / 100);
        }
        canvasSetLayerHidden(canvas, 1, true);
        canvasSetLayerGrouped(canvas, 2, true);
        canvasSelectLayer(canvas, 3);
    }
    void TearDown() override {
        compositionSetCaching(true);
        CanvasFixture::TearDown();
    }

    std::vector<uint8_t> randomPixels(int count) {
        std::vector<uint8_t> pixels(static_cast<size_t>(count) * 4);
        for (uint8_t& byte : pixels) byte = static_cast<uint8_t>(random());
        return pixels;
    }

    std::vector<uint8_t> paper() {
        std::vector<uint8_t> pixels(kWidth * kHeight * 4);
        canvasSynchronized(canvas, [&] { layerReadPixels(canvas->paperLayer, 0, 0, kWidth, kHeight, pixels.data()); });
        return pixels;
    }

    void frame(int x, int y, int w, int h) {
        canvasSetNeedsDisplayInRect(canvas, x, y, w, h);
        canvasDrawFrame(canvas);
    }

    // The whole paper composed from the bottom layer, without the cache.
    std::vector<uint8_t> reference() {
        compositionSetCaching(false);
        composeAll();
        compositionSetCaching(true);
        return paper();
    }

    EngineLayer* layer(uint32_t index) { return canvasGetLayer(canvas, index); }

    // The cache keeps one texture, and it is none of the paper's: a rebuild lends it the
    // paper's other buffer and may keep that one, handing its own to the paper.
    void expectOneTextureOfItsOwn(const char* what) {
        EngineLayer* cached = compositionCacheBelowCurrent(canvas);
        ASSERT_NE(cached, nullptr) << what;
        EngineLayer* paper = canvas->paperLayer;
        GLuint own = cached->buffers[cached->currentBuffer].texture;
        EXPECT_EQ(cached->buffers[1 - cached->currentBuffer].texture, 0u) << what;
        EXPECT_NE(own, paper->buffers[0].texture) << what;
        EXPECT_NE(own, paper->buffers[1].texture) << what;
        EXPECT_NE(paper->buffers[0].texture, paper->buffers[1].texture) << what;
    }

    std::mt19937 random{11};
};

// A new paper holds one buffer; the other is made when a composition first draws into
// it, and a dirty rectangle composed then still gives the bytes of a whole composition.
TEST_F(CompositionCache, PaperMakesItsSecondBufferWhenACompositionFirstNeedsIt) {
    EngineLayer* paperLayer = canvas->paperLayer;
    EXPECT_EQ(paperLayer->buffers[0].texture, 0u) << "a paper not yet composed holds one buffer";
    EXPECT_NE(paperLayer->buffers[1].texture, 0u);
    composeAll();
    frame(10, 12, 20, 16);
    EXPECT_NE(paperLayer->buffers[0].texture, 0u);
    EXPECT_NE(paperLayer->buffers[0].texture, paperLayer->buffers[1].texture);
    const std::vector<uint8_t> shown = paper();
    EXPECT_EQ(shown, reference());
}

// The first composition leaves no cache: the second over the same layers makes it.
TEST_F(CompositionCache, IsFirstMadeWhenTheLayersBelowStayTheSame) {
    composeAll();
    EXPECT_EQ(compositionCacheBelowCurrent(canvas), nullptr) << "a drawing shown once holds no cache";
    EXPECT_EQ(paper(), reference());
    canvasSelectLayer(canvas, 5);
    composeAll();
    EXPECT_EQ(compositionCacheBelowCurrent(canvas), nullptr) << "another current layer: other layers below";
    canvasSynchronized(canvas, [&] { layerWritePixels(layer(5), randomPixels(kWidth * kHeight).data()); });
    frame(10, 10, 30, 20);
    EXPECT_NE(compositionCacheBelowCurrent(canvas), nullptr) << "the layers below stayed as they were";
    expectOneTextureOfItsOwn("made on a dirty rectangle");
    EXPECT_EQ(paper(), reference());
}

TEST_F(CompositionCache, EveryChangeBelowTheCurrentLayerRebuildsIt) {
    composeAll();
    composeAll();
    ASSERT_NE(compositionCacheBelowCurrent(canvas), nullptr) << "a frame leaves the layers below the current one cached";
    EXPECT_EQ(paper(), reference());

    // Each change is followed by a frame with the whole paper dirty; the cached result
    // must match composing from the bottom, and the cache must not be taken as it was.
    struct Change {
        const char* what;
        std::function<void()> apply;
    } changes[] = {
        {"pixels of a layer below, written", [&] {
             canvasSynchronized(canvas, [&] { layerWritePixels(layer(0), randomPixels(kWidth * kHeight).data()); });
         }},
        {"a rectangle of a layer below, written as undo does", [&] {
             canvasSynchronized(canvas, [&] {
                 cvTextureWritePixels(layerGetTexture(layer(2)), randomPixels(20 * 10).data(), 30, 20, 20, 10);
             });
         }},
        {"a layer below, drawn into through GL", [&] {
             canvasSynchronized(canvas, [&] {
                 layerBind(layer(0));
                 glClearColor(0.2f, 0.4f, 0.1f, 0.5f);
                 glClear(GL_COLOR_BUFFER_BIT);
             });
         }},
        {"a layer below, locked and written", [&] {
             canvasSynchronized(canvas, [&] {
                 uint8_t* pixels = layerLockPixels(layer(2), false);
                 ASSERT_NE(pixels, nullptr);
                 for (int i = 0; i < 400; ++i) pixels[i * 7] = static_cast<uint8_t>(i);
                 layerUnlockPixels(layer(2));
             });
         }},
        {"opacity of a layer below", [&] { canvasSetLayerOpacity(canvas, 0, 0.35f); }},
        {"mode of a layer below", [&] { canvasSetLayerCompositingMode(canvas, 2, 4); }},
        {"a hidden layer below shown", [&] { canvasSetLayerHidden(canvas, 1, false); }},
        {"a grouped layer below let go", [&] { canvasSetLayerGrouped(canvas, 2, false); }},
        {"tint of a layer below, changed in place", [&] { layerGetColor(layer(1))[0] = 0.5f; }},
        {"a layer moved from above to below", [&] { canvasMoveLayer(canvas, 5, 0); }},
        {"a layer below deleted", [&] { canvasDeleteLayer(canvas, 1); }},
        {"a layer created below", [&] {
             canvasCreateLayer(canvas, 0);
             canvasSelectLayer(canvas, 4);
         }},
    };
    for (const Change& change : changes) {
        change.apply();
        EXPECT_EQ(compositionCacheBelowCurrent(canvas), nullptr) << change.what;
        composeAll();
        expectOneTextureOfItsOwn(change.what);
        EXPECT_EQ(paper(), reference()) << change.what;
    }
}

TEST_F(CompositionCache, ChangesAtOrAboveTheCurrentLayerKeepIt) {
    composeAll();
    composeAll();
    EngineLayer* cached = compositionCacheBelowCurrent(canvas);
    ASSERT_NE(cached, nullptr);
    auto stampOf = [&](EngineLayer* layer) {
        return canvasSynchronized(canvas, [&] { return cvTextureGetWriteStamp(layerGetTexture(layer)); });
    };
    uint64_t stamp = stampOf(cached);
    canvasSynchronized(canvas, [&] { layerWritePixels(layer(3), randomPixels(kWidth * kHeight).data()); });
    canvasSetLayerOpacity(canvas, 5, 0.5f);
    canvasSetLayerCompositingMode(canvas, 6, 1);
    composeAll();
    EXPECT_EQ(stampOf(cached), stamp)
        << "the cache was not redrawn";
    EXPECT_EQ(paper(), reference());
}

TEST_F(CompositionCache, ADirtyRectangleAfterAChangeBelowLeavesTheRestOfThePaper) {
    composeAll();
    composeAll();
    // A new current layer changes what the cache stands for, but not the picture; a
    // rectangle of the bottom layer changes, marked dirty as undo marks it. The rebuild
    // borrows the paper's other buffer, which the rectangle's composition needs back.
    // Over five layers the cache ends in its own texture, over three in the borrowed one.
    for (uint32_t current : {5u, 3u}) {
        SCOPED_TRACE(current);
        std::vector<uint8_t> before = paper();
        canvasSelectLayer(canvas, current);
        canvasSynchronized(canvas, [&] {
            cvTextureWritePixels(layerGetTexture(layer(0)), randomPixels(16 * 8).data(), 10, 40, 16, 8);
        });
        frame(10, kHeight - 48, 16, 8);  // paper rows run top-down, the layer's bottom-up
        // Later frames elsewhere take the rebuilt cache, which must hold the whole paper.
        frame(60, 5, 20, 30);
        frame(0, 0, 8, 8);
        std::vector<uint8_t> after = paper();
        EXPECT_EQ(after, reference());
        size_t changed = 0;
        for (size_t i = 0; i < after.size(); ++i) changed += after[i] != before[i];
        EXPECT_GT(changed, 0u);
        EXPECT_LE(changed, 16u * 8 * 4) << "only the written rectangle changed";
    }
}

// A rebuild borrows the paper's other buffer. When it draws only into the cache's own
// texture (one batch of plain layers), the borrowed buffer comes back as it was and the
// paper need not bring all of it back in line; once drawn into, it must.
TEST_F(CompositionCache, ABorrowedBufferLeftUntouchedNeedsNoCopyBack) {
    composeAll();
    const uint32_t span = 3;
    auto staleBox = [&] {
        const int32_t* s = canvas->paperStaleBox;
        return std::vector<int32_t>(s, s + 4);
    };
    canvasSynchronized(canvas, [&] {
        compositionPaperBuffersMatch(canvas);
        compositionPaperComposed(canvas, {5, 6, 7, 8});

        ASSERT_NE(compositionCacheTarget(canvas), nullptr);
        compositionCacheStore(canvas, span, nullptr, true);
        EXPECT_EQ(staleBox(), (std::vector<int32_t>{5, 6, 7, 8})) << "nothing was drawn into the borrowed buffer";

        EngineLayer* target = compositionCacheTarget(canvas);
        ASSERT_NE(target, nullptr);
        layerClear(target);  // draws into the borrowed buffer
        compositionCacheStore(canvas, span, nullptr, true);
        EXPECT_EQ(staleBox(), (std::vector<int32_t>{0, 0, kWidth, kHeight})) << "the borrowed buffer was drawn into";
    });
    expectOneTextureOfItsOwn("after two rebuilds by hand");
}

TEST_F(CompositionCache, NoCacheWithoutLayersBelowOrWhileOff) {
    canvasSelectLayer(canvas, 0);
    composeAll();
    EXPECT_EQ(compositionCacheBelowCurrent(canvas), nullptr) << "nothing lies below the bottom layer";
    EXPECT_EQ(paper(), reference());

    canvasSelectLayer(canvas, 6);
    compositionSetCaching(false);
    composeAll();
    EXPECT_EQ(compositionCacheBelowCurrent(canvas), nullptr);
    compositionSetCaching(true);
    composeAll();
    composeAll();
    EXPECT_NE(compositionCacheBelowCurrent(canvas), nullptr);
    EXPECT_EQ(paper(), reference());
}

// A paper past the largest that keeps a cache composes every frame from the bottom layer,
// however long the layers below stay the same, and a dirty rectangle still gives the
// bytes of a whole composition.
class LargePaperComposition : public CanvasFixture {};

TEST_F(LargePaperComposition, APaperTooLargeToCacheComposesFromTheBottom) {
    constexpr int width = 4096, height = 2048;  // past a 4K screen's pixels
    static_assert(uint64_t(width) * height > kCompositionCacheLargestPaperPixels);
    canvasResize(canvas, width, height);
    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    for (uint32_t i = 0; i < 3; ++i) {
        EngineLayer* layer = canvasCreateLayer(canvas, i);
        for (size_t byte = 0; byte < pixels.size(); ++byte) pixels[byte] = uint8_t(byte * (i + 3) / 7 + i * 40);
        canvasSynchronized(canvas, [&] { layerWritePixels(layer, pixels.data()); });
        canvasSetLayerCompositingMode(canvas, i, i == 1 ? 11 : 0);
        canvasSetLayerOpacity(canvas, i, 0.8f);
    }
    canvasSelectLayer(canvas, 2);
    EXPECT_TRUE(compositionPaperTooLargeToCache(canvas->paperLayer));
    composeAll();
    composeAll();
    canvasSynchronized(canvas, [&] { layerWritePixels(canvasGetLayer(canvas, 2), pixels.data()); });
    canvasSetNeedsDisplayInRect(canvas, 100, 200, 300, 40);
    canvasDrawFrame(canvas);
    EXPECT_EQ(compositionCacheBelowCurrent(canvas), nullptr) << "the layers below stayed, yet the paper keeps no cache";

    auto paper = [&] {
        std::vector<uint8_t> shown(pixels.size());
        canvasSynchronized(canvas, [&] { layerReadPixels(canvas->paperLayer, 0, 0, width, height, shown.data()); });
        return shown;
    };
    const std::vector<uint8_t> afterRectangle = paper();
    composeAll();
    EXPECT_TRUE(afterRectangle == paper()) << "the dirty rectangle left other bytes than a whole composition";
}

// Over more than a handful of layers the cache pays for its texture on any paper.
TEST_F(LargePaperComposition, ManyLayersBelowKeepTheirCacheOnALargePaper) {
    canvasResize(canvas, 4096, 2048);
    const uint32_t below = kCompositionLayersComposedUncachedOnLargePaper + 1;
    for (uint32_t i = 0; i <= below; ++i) canvasCreateLayer(canvas, i);
    canvasSelectLayer(canvas, below);
    composeAll();
    composeAll();
    canvasSetNeedsDisplayInRect(canvas, 100, 200, 300, 40);
    canvasDrawFrame(canvas);
    EXPECT_NE(compositionCacheBelowCurrent(canvas), nullptr);
}

}  // namespace
