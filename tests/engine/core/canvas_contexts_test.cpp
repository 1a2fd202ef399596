/*
 * Tests canvases with separate GL contexts, the rolling of a repeating pattern, and the eviction
 * order of the object cache. The context test interleaves two hosts on one thread, so it makes the
 * right context current before it tears one canvas down and goes on with the other. The pattern
 * tests give each column its own red value, so a single pixel tells how far the picture has
 * rolled.
 */
#include "EngineTestHost.h"

#include "engine/gl/EngineProgram.h"
#include "engine/resources/EngineObjectCache.h"

namespace {

using lumigra::testing::CanvasFixture;
using lumigra::testing::near;
using lumigra::testing::Rgba;

// Two canvases, each with its own GL context: programs and textures are cached per
// context, and one canvas going away leaves the other drawing.
TEST(CanvasContexts, EachCanvasKeepsItsOwnGLObjects) {
    // Held by pointer so that this host can be destroyed halfway through, while the second lives
    // on to the end.
    auto firstHost = std::make_unique<lumigra::devtools::HeadlessEngineHost>(8, 8);
    EngineCanvas* first = firstHost->createCanvas();
    canvasResize(first, 8, 8);
    EngineProgram* firstProgram = canvasSynchronized(first, [] { return programGet("basicShader"); });

    lumigra::devtools::HeadlessEngineHost secondHost(8, 8);
    EngineCanvas* second = secondHost.createCanvas();
    canvasResize(second, 8, 8);
    EngineProgram* secondProgram = canvasSynchronized(second, [] { return programGet("basicShader"); });
    EXPECT_NE(firstProgram, secondProgram);
    EXPECT_NE(first->glState.id, second->glState.id);

    canvasSynchronized(first, [&] { programRelease(firstProgram); });
    // The second canvas was set up after this one, so the first context is made current again
    // before its canvas is destroyed.
    firstHost->gl().makeCurrent();
    canvasDestroy(first);
    firstHost.reset();

    secondHost.gl().makeCurrent();
    EngineLayer* layer = canvasCreateLayer(second, 0);
    canvasSynchronized(second, [&] {
        // Alpha is 200 as well, which keeps the colour valid as premultiplied.
        std::vector<uint8_t> pixels(8 * 8 * 4, 200);
        layerWritePixels(layer, pixels.data());
    });
    canvasSetNeedsDisplayInRect(second, 0, 0, -1, -1);
    canvasDrawFrame(second);
    auto frame = secondHost.readFrame();
    EXPECT_EQ(frame[0], 200);
    canvasSynchronized(second, [&] { programRelease(secondProgram); });
    canvasDestroy(second);
}

class PatternEditing : public CanvasFixture {
protected:
    void SetUp() override {
        // The base SetUp is not called, as it would build a canvas with other arguments; its
        // TearDown still cleans up these two.
        host = std::make_unique<lumigra::devtools::HeadlessEngineHost>(32, 32);
        canvas = host->createCanvas(60, 1);
        canvasResize(canvas, 8, 8);
        layer = canvasCreateLayer(canvas, 0);
        canvasSynchronized(canvas, [&] {
            std::vector<uint8_t> pixels(8 * 8 * 4, 0);
            // Red is the column times 30, from 0 to 210, and every row is the same, so reading row
            // 0 is enough.
            for (int i = 0; i < 64; ++i) pixels[i * 4] = static_cast<uint8_t>(i % 8 * 30), pixels[i * 4 + 3] = 255;
            layerWritePixels(layer, pixels.data());
        });
        composeAll();
    }
    Rgba layerPixel(int x) { return pixel(layer, x, 0); }
    EngineLayer* layer = nullptr;
};

// The 8 pixel paper starts at window column 12. Column 0 lies 12 to the left, and -12 wraps to 4
// modulo 8, hence red 120.
TEST_F(PatternEditing, TilesFillTheWindowAroundTheFramedPaper) {
    auto frame = host->readFrame();
    // The paper sits in the middle (12..19); the window corner shows a tile of it.
    EXPECT_EQ(frame[0], 0 * 30 + 4 * 30) << "tile column 4 at the window's left edge";
    EXPECT_EQ(frame[3], 255);
}

TEST_F(PatternEditing, MovingByWholeTilesLeavesThePictureAndHalfRollsIt) {
    float centre[2], size[2], rotation;
    canvasGetTransform(canvas, centre, size, &rotation);
    canvasDrawFrame(canvas);  // the frame's rest position is the paper's centre
    Rgba before = layerPixel(0);

    // The offset is the movement between begin and apply, so the transform must change between the
    // two calls.
    canvasBeginPatternOffset(canvas);
    canvasSetTransform(canvas, centre[0] + size[0], centre[1], size[0], size[1], rotation);
    canvasApplyPatternOffset(canvas);
    EXPECT_EQ(layerPixel(0), before) << "a whole tile rolls the picture onto itself";
    float after[2];
    canvasGetTransform(canvas, after, size, &rotation);
    EXPECT_EQ(after[0], centre[0]) << "the paper goes back under the frame";

    canvasBeginPatternOffset(canvas);
    // The paper is back at its old centre, so that value still serves. Half of 8 columns is 4, and
    // rolling by 4 either way brings column 0 to column 4.
    canvasSetTransform(canvas, centre[0] + size[0] / 2, centre[1], size[0], size[1], rotation);
    canvasApplyPatternOffset(canvas);
    EXPECT_EQ(layerPixel(4), before) << "half a tile rolls by half the width";
}

TEST(ObjectCache, DropsTheOldestPastItsCostLimit) {
    EngineObjectCache* cache = objectCacheCreate("snapshots", 100);
    objectCacheSetObject(cache, "a", std::make_shared<int>(1), 60);
    objectCacheSetObject(cache, "b", std::make_shared<int>(2), 30);
    // This read does not save the entry: "a" is still the first to go, so age counts from when an
    // object was stored.
    EXPECT_NE(objectCacheGetObject(cache, "a"), nullptr);
    // The costs would reach 60 + 30 + 30 = 120, over the limit of 100; dropping "a" leaves 60.
    objectCacheSetObject(cache, "c", std::make_shared<int>(3), 30);
    EXPECT_EQ(objectCacheGetObject(cache, "a"), nullptr);
    EXPECT_NE(objectCacheGetObject(cache, "b"), nullptr);
    // Storing null under a key leaves nothing to find there.
    objectCacheSetObject(cache, "b", nullptr, 0);
    EXPECT_EQ(objectCacheGetObject(cache, "b"), nullptr);
    objectCacheRemoveObject(cache, "c");
    EXPECT_EQ(objectCacheGetObject(cache, "c"), nullptr);
    objectCacheFree(cache);
}

}  // namespace
