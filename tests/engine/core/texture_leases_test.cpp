// A texture leased for another context's later read keeps the leased pixels whatever
// writes the layer afterwards: each write path copies it away first, and a lease no one
// writes over costs no copy.

#include "EngineTestHost.h"

#include "engine/layers/LayerSnapshot.h"
#include "engine/textures/TextureLeases.h"

#include <functional>

namespace lumigra::testing {
namespace {

// Works with 8 by 8 layers of one solid colour, so a stray write to any pixel breaks the
// comparison with filled(). Direct layer and texture calls go through canvasSynchronized, which
// also passes back what the lambda returns.
class TextureLeaseTest : public CanvasFixture {
protected:
    EngineLayer* makeLayer(Rgba colour) {
        const float paper[4] = {0, 0, 0, 0};
        EngineLayer* layer =
            canvasSynchronized(canvas, [&] { return layerCreate(GL_RGBA, paper, nullptr, true, 8, 8, 1); });
        fill(layer, colour);
        return layer;
    }
    // Every pixel of the texture, read as the other context would.
    std::vector<uint8_t> texturePixels(GLuint texture) {
        std::vector<uint8_t> pixels(8 * 8 * 4);
        canvasSynchronized(canvas, [&] { EXPECT_TRUE(textureReadPixels(texture, 8, 8, pixels.data())); });
        return pixels;
    }
    static std::vector<uint8_t> filled(Rgba colour) {
        std::vector<uint8_t> pixels;
        for (int i = 0; i < 64; ++i) pixels.insert(pixels.end(), colour.begin(), colour.end());
        return pixels;
    }
};

TEST_F(TextureLeaseTest, EveryWriteAfterTheLeaseLeavesTheLeasedPixels) {
    const Rgba before{10, 20, 30, 255}, after{200, 100, 50, 255};
    struct Write {
        const char* name;
        // The layer comes by reference because a write may end it: that case sets the pointer to
        // null, and the loop then frees nothing.
        std::function<void(EngineLayer*&)> run;
    };
    const std::vector<Write> writes{
        {"an upload", [&](EngineLayer*& layer) { fill(layer, after); }},
        {"a rendering",
         [&](EngineLayer*& layer) {
             canvasSynchronized(canvas, [&] {
                 // Twice: the first lands in the other buffer, the second in the leased one.
                 for (int i = 0; i < 2; ++i) {
                     layerBind(layer);
                     glClearColor(0.5f, 0.5f, 0.5f, 1);
                     glClear(GL_COLOR_BUFFER_BIT);
                     // The swap makes the buffer just drawn the layer's texture, which leaves the
                     // leased one as the target of the next pass. A single pass would never touch
                     // the leased pixels.
                     layerSwapBuffers(layer);
                 }
             });
         }},
        {"a write-back",
         [&](EngineLayer*& layer) {
             canvasSynchronized(canvas, [&] {
                 uint8_t* pixels = layerLockPixels(layer, false);
                 // A failed assertion leaves only this inner lambda; the loop still goes on to its
                 // own checks.
                 ASSERT_TRUE(pixels);
                 // 77 differs from all four channels of the colour before, so each byte that
                 // leaked into the lease would show.
                 for (int i = 0; i < 64 * 4; ++i) pixels[i] = 77;
                 layerUnlockPixels(layer);
             });
         }},
        {"the layer's end",
         [&](EngineLayer*& layer) {
             // Freeing counts as a write, because the lease has to outlive the layer it was taken
             // from.
             canvasSynchronized(canvas, [&] { layerFree(layer); });
             layer = nullptr;
         }},
    };
    for (const Write& write : writes) {
        SCOPED_TRACE(write.name);
        EngineLayer* layer = makeLayer(before);
        EngineTextureLease* lease =
            canvasSynchronized(canvas, [&] { return textureLeaseTake(layerGetTexture(layer), 8, 8); });
        // Noted before the write, since afterwards the layer may have another texture or be gone.
        const GLuint original = canvasSynchronized(canvas, [&] { return layerGetTexture(layer); });
        write.run(layer);
        // Asked only after the write: the lease may by now stand for a different texture than the
        // one it was taken on.
        const GLuint leased = canvasSynchronized(canvas, [&] { return textureLeaseTexture(lease); });
        EXPECT_NE(leased, 0u);
        EXPECT_NE(leased, original) << "the write should have copied the leased texture away";
        EXPECT_EQ(texturePixels(leased), filled(before));
        canvasSynchronized(canvas, [&] {
            // The lease goes first. Freeing the layer while it is still leased would force a copy
            // that nobody reads.
            textureLeaseRelease(lease);
            if (layer) layerFree(layer);
        });
    }
}

TEST_F(TextureLeaseTest, ALeaseNothingWritesOverReadsTheLayerItself) {
    EngineLayer* layer = makeLayer({1, 2, 3, 255});
    EngineLayer* other = makeLayer({4, 5, 6, 255});
    EngineTextureLease* lease = canvasSynchronized(canvas, [&] { return textureLeaseTake(layerGetTexture(layer), 8, 8); });
    // This write happens while the lease is out but goes to another layer, so the leased texture
    // must stay where it is. The equal texture names below show that no copy was made.
    fill(other, {9, 9, 9, 255});
    EXPECT_EQ(canvasSynchronized(canvas, [&] { return textureLeaseTexture(lease); }),
              canvasSynchronized(canvas, [&] { return layerGetTexture(layer); }));
    canvasSynchronized(canvas, [&] {
        textureLeaseRelease(lease);
        // Released: writing now copies nothing and reaches the layer.
        layerFree(other);
    });
    fill(layer, {7, 7, 7, 255});
    EXPECT_EQ(texturePixels(canvasSynchronized(canvas, [&] { return layerGetTexture(layer); })), filled({7, 7, 7, 255}));
    canvasSynchronized(canvas, [&] { layerFree(layer); });
}

}  // namespace
}  // namespace lumigra::testing
