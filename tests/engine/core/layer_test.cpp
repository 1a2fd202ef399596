/*
 * Exercises layers created on their own, outside the canvas's list: rotation, pixel access, buffer
 * swaps, rolling, sampling, program choice, clearing and masks. The fixture creates and frees them
 * inside canvasSynchronized, and a test must release what it makes. Several tests fill a layer
 * with its own coordinates as colours, so a pixel read back tells where it came from. The last
 * test covers the tables from preset names to mode numbers and needs no canvas.
 */
#include "EngineTestHost.h"

#include "engine/gl/EngineProgram.h"
#include "engine/layers/LayerModes.h"

#include <cmath>

namespace {

using lumigra::testing::CanvasFixture;
using lumigra::testing::Rgba;

class Layers : public CanvasFixture {
protected:
    // The pointer returned by the lambda is handed on through canvasSynchronized. Layers start
    // from a transparent clear colour, and the caller has to pass the result to release.
    EngineLayer* make(float width, float height, bool twoBuffers = false) {
        const float clear[4] = {0, 0, 0, 0};
        return canvasSynchronized(canvas, [&] { return layerCreate(GL_RGBA, clear, nullptr, twoBuffers, width, height, 1); });
    }
    void release(EngineLayer* layer) {
        canvasSynchronized(canvas, [&] { layerFree(layer); });
    }
    // Pixels numbered by position: red = x, green = y.
    void numberPixels(EngineLayer* layer) {
        // Coordinates are stored in bytes, so they stay distinct up to 256 pixels a side. Blue
        // stays 0 from the vector's zero fill, and alpha is opaque.
        canvasSynchronized(canvas, [&] {
            int w = static_cast<int>(layerGetPixelWidth(layer)), h = static_cast<int>(layerGetPixelHeight(layer));
            std::vector<uint8_t> pixels(static_cast<size_t>(w) * h * 4);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    // Rows are packed without padding: in a layer 5 wide, pixel (2, 1) starts at
                    // byte (1 * 5 + 2) * 4 = 28.
                    uint8_t* p = &pixels[(static_cast<size_t>(y) * w + x) * 4];
                    p[0] = static_cast<uint8_t>(x);
                    p[1] = static_cast<uint8_t>(y);
                    p[3] = 255;
                }
            layerWritePixels(layer, pixels.data());
        });
    }
};

TEST_F(Layers, RotationIsKeptInOneTurn) {
    EngineLayer* layer = make(4, 4);
    struct Case {
        float angle, stored;
    };
    const float pi = static_cast<float>(M_PI);
    // Stored angles lie from 0 up to, but not including, a full turn: -π/2 gains one turn, 5π
    // loses two, and 2π itself becomes 0. The tolerance covers float rounding.
    for (const Case& c : {Case{-pi / 2, 3 * pi / 2}, Case{5 * pi, pi}, Case{0, 0}, Case{2 * pi, 0}}) {
        layerSetRotation(layer, c.angle);
        EXPECT_NEAR(layerGetRotation(layer), c.stored, 1e-5) << c.angle;
    }
    release(layer);
}

TEST_F(Layers, PixelLocksReadAndWriteTheCurrentBuffer) {
    EngineLayer* layer = make(4, 2);
    canvasSynchronized(canvas, [&] {
        // Four pixels of four bytes make a row of 16 bytes, and two rows make 32.
        EXPECT_EQ(layerGetBytesPerRow(layer), 16u);
        EXPECT_EQ(layerGetPixelByteCount(layer), 32u);
        // The second argument asks for a read-only lock; false here means the changes are written
        // back on unlock.
        uint8_t* pixels = layerLockPixels(layer, false);
        // A failed assertion returns from the lambda alone, so the release at the end of the test
        // still runs.
        ASSERT_NE(pixels, nullptr);
        EXPECT_EQ(layerLockPixels(layer, true), nullptr) << "a locked buffer cannot be locked again";
        pixels[0] = 9;
        pixels[3] = 255;
        // Unlocking returns true when it wrote pixels back. It returns false after a read-only
        // lock and when no lock is held.
        EXPECT_TRUE(layerUnlockPixels(layer));
        EXPECT_TRUE(layerIsDirty(layer));
        EXPECT_FALSE(layerIsEmpty(layer));
        EXPECT_FALSE(layerUnlockPixels(layer)) << "nothing to unlock";

        pixels = layerLockPixels(layer, true);
        EXPECT_EQ(pixels[0], 9);
        pixels[0] = 1;  // a read-only lock writes nothing back
        EXPECT_FALSE(layerUnlockPixels(layer));
        Rgba first{};
        layerReadPixels(layer, 0, 0, 1, 1, first.data());
        EXPECT_EQ(first[0], 9);
    });
    release(layer);
}

TEST_F(Layers, TwoBufferLayersExposeTheCurrentBuffer) {
    EngineLayer* layer = make(2, 2, true);
    fill(layer, {1, 2, 3, 255});
    canvasSynchronized(canvas, [&] {
        // The texture handed out belongs to the current buffer, so a name obtained before a swap
        // no longer stands for what the layer shows.
        GLuint before = layerGetTexture(layer);
        layerSwapBuffers(layer);
        EXPECT_NE(layerGetTexture(layer), before);
        Rgba value{};
        layerReadPixels(layer, 0, 0, 1, 1, value.data());
        EXPECT_NE(value, (Rgba{1, 2, 3, 255})) << "the other buffer was not written";
        // Back to the filled buffer first, because the copy goes from the current buffer to the
        // other one. The swap after it then exposes the copy.
        layerSwapBuffers(layer);
        layerCopyToBackBuffer(layer);
        layerSwapBuffers(layer);
        layerReadPixels(layer, 0, 0, 1, 1, value.data());
        EXPECT_EQ(value, (Rgba{1, 2, 3, 255})) << "copied to the back buffer";
    });
    release(layer);
}

TEST_F(Layers, RollingWrapsInBothDirections) {
    EngineLayer* layer = make(5, 4);
    numberPixels(layer);
    // The expected source is written as x + 2 instead of x − 3, the same modulo 5, because % in
    // C++ gives a negative result for a negative operand. Pixel (0, 0) must therefore hold (2, 2).
    canvasSynchronized(canvas, [&] { layerRollPixels(layer, -7, 6); });  // -7 ≡ 3 (mod 5), 6 ≡ 2 (mod 4)
    // The pixel now at (x, y) came from ((x − 3) mod 5, (y − 2) mod 4).
    for (auto [x, y] : {std::pair{0, 0}, std::pair{4, 3}, std::pair{2, 1}})
        EXPECT_EQ(pixel(layer, x, y), (Rgba{uint8_t((x + 2) % 5), uint8_t((y + 2) % 4), 0, 255})) << x << "," << y;
    release(layer);
}

TEST_F(Layers, SamplingStaysInsideSmallLayers) {
    struct Case {
        float width, height;
        int x, y;
        float red;  // mean of the x coordinates averaged
    };
    // The expected means fit a block three pixels wide that is slid inside the layer, not cut off
    // at the edge: at x = 0 columns 0 to 2 average 1, and at x = 8 columns 5 to 7 average 6. A
    // layer narrower than the block averages the columns it has, so a width of 2 gives 0.5.
    for (const Case& c : {Case{8, 8, 0, 0, 1}, Case{8, 8, 8, 8, 6}, Case{2, 2, 5, 5, 0.5f}, Case{1, 3, -4, 1, 0}}) {
        EngineLayer* layer = make(c.width, c.height);
        numberPixels(layer);
        float rgba[4];
        canvasSynchronized(canvas, [&] { layerSampleColor(layer, c.x, c.y, rgba); });
        EXPECT_NEAR(rgba[0] * 255, c.red, 1e-3) << c.width << "x" << c.height << " at " << c.x << "," << c.y;
        EXPECT_NEAR(rgba[3], 1, 1e-6);
        release(layer);
    }
}

TEST_F(Layers, ProgramsFollowModeAndBackdrop) {
    EngineLayer* layer = make(4, 4);
    EngineLayer* backdrop = make(4, 4);
    canvasSynchronized(canvas, [&] {
        EXPECT_EQ(layer->program->name, "basicShader");
        layerSetAuxiliaryLayer(layer, backdrop);
        // The program name carries the compositing mode first and the mask mode second, so setting
        // either can switch programs. Without a backdrop the layer uses the basic program.
        EXPECT_EQ(layer->program->name, "layersShader:0,30,30");
        EngineProgram* before = layer->program;
        layerSetCompositingMode(layer, 0);
        EXPECT_EQ(layer->program, before) << "an unchanged mode keeps the program";
        layerSetCompositingMode(layer, kCompositingAuto);
        // Auto shows up as mode 1 in the name, so it shares the program of that mode.
        EXPECT_EQ(layer->program->name, "layersShader:1,30,30");
        layerSetMaskLayer(layer, backdrop, 26);
        EXPECT_EQ(layer->program->name, "layersShader:1,26,30");
        layerSetMaskLayer(layer, nullptr, 30);
        // The eraser program wins although the backdrop and the compositing mode are still set.
        layerSetEraser(layer, true);
        EXPECT_EQ(layer->program->name, "layersEraserShader");
    });
    release(layer);
    release(backdrop);
}

TEST_F(Layers, ClearingFollowsTheAlphaChain) {
    EngineLayer* first = make(2, 2);
    EngineLayer* second = make(2, 2);
    fill(first, {9, 9, 9, 9});
    fill(second, {9, 9, 9, 9});
    first->alphaLayer = second;
    // Clearing fills with the paper colour, so this layer ends up opaque black and still counts as
    // empty: emptiness does not mean transparent pixels.
    second->paperColor[3] = 1;
    canvasSynchronized(canvas, [&] { layerClear(first); });
    EXPECT_TRUE(layerIsEmpty(first));
    EXPECT_TRUE(layerIsEmpty(second));
    EXPECT_EQ(pixel(first, 0, 0), (Rgba{0, 0, 0, 0}));
    EXPECT_EQ(pixel(second, 1, 1), (Rgba{0, 0, 0, 255}));
    release(first);
    release(second);
}

// A masked layer shows only inside the mask's coverage; mode 28 draws behind what is there.
TEST_F(Layers, MasksLimitALayerToTheirCoverage) {
    EngineLayer* target = make(4, 4, true);
    EngineLayer* layer = make(4, 4);
    EngineLayer* mask = make(4, 4);
    fill(layer, {255, 0, 0, 255});
    canvasSynchronized(canvas, [&] {
        // Alpha is 255 in columns 0 and 1 and 0 in the rest, so the probes at x = 0 and x = 3 fall
        // inside and outside the coverage.
        std::vector<uint8_t> half(4 * 4 * 4, 0);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 2; ++x) half[(y * 4 + x) * 4 + 3] = 255;
        layerWritePixels(mask, half.data());
    });
    struct Case {
        int32_t mode;
        Rgba backdrop, inside, outside;
    };
    // Colours are premultiplied. In mode 28 the half-transparent blue stays in front and the red
    // fills the remaining 255 − 128 = 127, which brings alpha to 128 + 127 = 255.
    for (const Case& c : {Case{25, {0, 0, 0, 0}, {255, 0, 0, 255}, {0, 0, 0, 0}},
                          Case{28, {0, 0, 128, 128}, {127, 0, 128, 255}, {0, 0, 128, 128}}}) {
        // Filled anew for each case, since the swap below leaves the previous result in the
        // current buffer.
        fill(target, c.backdrop);
        canvasSynchronized(canvas, [&] {
            // The backdrop is the current buffer; the draw goes into the other one.
            layerSetAuxiliaryLayer(layer, target);
            layerSetMaskLayer(layer, mask, c.mode);
            EXPECT_EQ(layer->program->name, "layersShader:0," + std::to_string(c.mode) + ",30");
            layerBind(target);
            layerDrawRect(layer, false, 0, 0, 4, 4, 0, 0, 4, 4);
            layerSwapBuffers(target);
        });
        EXPECT_TRUE(lumigra::testing::near(pixel(target, 0, 1), c.inside)) << c.mode;
        EXPECT_TRUE(lumigra::testing::near(pixel(target, 3, 1), c.outside)) << c.mode;
    }
    release(target);
    release(layer);
    release(mask);
}

TEST(LayerModeNames, PresetNamesToNumbers) {
    EXPECT_EQ(layerCompositingModeFromName("screen"), 2u);
    EXPECT_EQ(layerCompositingModeFromName("auto"), 5u);
    // The tables are separate: "overlay" gives 0 here, the same as a null name, but 1 as a grain
    // mode.
    EXPECT_EQ(layerCompositingModeFromName("overlay"), 0u);
    EXPECT_EQ(layerCompositingModeFromName(nullptr), 0u);
    EXPECT_EQ(brushAlphaModeFromName("blendmultiplyalphalocked"), 10u);
    EXPECT_EQ(grainModeFromName("overlay"), 1);
    EXPECT_EQ(grainModeFromName("normal"), 7);
    EXPECT_EQ(wetModeFromName(nullptr), 1);
    EXPECT_EQ(wetModeFromName("dryauto"), 3);
    EXPECT_EQ(wetModeFromName("false"), 0);
    // An unrecognised wet mode gives 1 like a null name, not 0 like "false".
    EXPECT_EQ(wetModeFromName("maybe"), 1);
}

}  // namespace
