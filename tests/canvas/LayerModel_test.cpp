// The layer model: its place in the drawing, clipping groups, covered pixels, and the
// setters and pixel edits that go to the engine with undo.

#include "canvas/support/CanvasScreenFixture.h"

#include "engine/layers/EngineLayer.h"

#include <gtest/gtest.h>

namespace lumigra {
namespace {

class LayerModelTest : public testing::CanvasScreenTest {
protected:
    // A drawing of paper + four layers (A, B, C, D) shown on a canvas.
    void showFourLayers() {
        auto url = folder / "Layers.lmz";
        auto made = testing::createSync(url).document;
        ASSERT_TRUE(made);
        made->addLayerWithImage(RasterImage::filled(64, 48, 0, 0, 0, 0));
        made->addLayerWithImage(RasterImage::filled(64, 48, 0, 0, 0, 0));
        made->addLayerWithImage(RasterImage::filled(64, 48, 0, 0, 0, 0));
        show(made);
        ASSERT_EQ(document->layers().size(), 5u);
    }
    std::shared_ptr<Layer> at(std::size_t i) { return document->layers()[i]; }
    int updates = 0;
};

TEST_F(LayerModelTest, GroupsFollowTheGroupedFlagsFromIndexTwoUp) {
    showFourLayers();
    auto a = at(1), b = at(2), c = at(3), d = at(4);
    EXPECT_TRUE(at(0)->isPaper());
    a->grouped = true;  // the first layer above the paper is never clipped
    b->grouped = true;
    c->grouped = true;
    EXPECT_FALSE(a->isGrouped());
    EXPECT_TRUE(b->isGrouped());
    EXPECT_TRUE(a->isClipping());
    EXPECT_TRUE(b->isClipping());
    EXPECT_FALSE(c->isClipping());
    using List = std::vector<std::shared_ptr<Layer>>;
    EXPECT_EQ(b->group(), (List{a, b, c}));
    EXPECT_EQ(c->group(), (List{a, b, c}));
    EXPECT_EQ(a->groupAtop(), (List{a, b, c}));
    EXPECT_EQ(d->group(), (List{d}));
    // A layer outside its drawing has no place and no group.
    auto loose = Layer::layer();
    loose->document = document;
    loose->grouped = true;
    EXPECT_EQ(loose->indexInCanvas(), -1);
    EXPECT_FALSE(loose->isPaper());
    EXPECT_FALSE(loose->isGrouped());
}

TEST_F(LayerModelTest, SettersGoToTheEngineWithUndoAndComeBackOnUndo) {
    showFourLayers();
    platform::NotificationObserver observer = platform::NotificationCenter::defaultCenter().addObserver(
        DocumentNotification::LayersDidUpdate, document.get(), [&](const platform::Notification&) { ++updates; });
    auto layer = at(3);
    EngineLayer* engine = layer->engineLayer;
    ASSERT_TRUE(engine);

    layer->setOpacity(40);
    EXPECT_FLOAT_EQ(layerGetOpacity(engine), 0.4f);
    EXPECT_EQ(document->undoManager().undoActionName(), "Set layer opacity");
    layer->setHidden(true);
    layer->setCompositingMode(11);
    layer->setAlphaLocked(true);
    EXPECT_TRUE(layerIsHidden(engine));
    EXPECT_EQ(layerGetCompositingMode(engine), 11u);
    EXPECT_TRUE(layerIsAlphaLocked(engine));
    updates = 0;
    // The grouped flag changes the layer below's clipping too: two updates.
    layer->setGrouped(true);
    EXPECT_TRUE(layerIsGrouped(engine));
    EXPECT_EQ(updates, 2);
    frames(1);

    // One event, one step: undo takes every setter of the pass back, model included.
    screen->undoBridge().undo(screen.get());
    EXPECT_FLOAT_EQ(layerGetOpacity(engine), 1.0f);
    EXPECT_EQ(layer->opacity, 100.0f);
    EXPECT_FALSE(layer->hidden);
    EXPECT_EQ(layer->compositingMode, 0);
    EXPECT_FALSE(layer->alphaLocked);
    EXPECT_FALSE(layer->grouped);
    screen->undoBridge().redo(screen.get());
    EXPECT_EQ(layer->opacity, 40.0f);
    EXPECT_TRUE(layer->grouped);

    // Unbound: the value is kept, nothing reaches an engine.
    auto loose = Layer::layer();
    loose->setOpacity(10);
    EXPECT_EQ(loose->opacity, 10.0f);
    EXPECT_TRUE(loose->isEmpty());
}

TEST_F(LayerModelTest, PixelEditsAreUndoableAndCoveredPixelsAreBoxed) {
    showFourLayers();
    auto layer = at(1);
    std::optional<Layer::PixelRect> box;
    screen->synchronizeBlock([&] { box = layer->focusedRect(); });
    EXPECT_FALSE(box);
    EXPECT_TRUE(layer->isEmpty());

    // One covered pixel at (5, 7) of the buffer.
    ASSERT_TRUE(layer->writeToPixelBufferWithBlock([](uint32_t* pixels, int, int, int rowLength) {
        pixels[7 * rowLength + 5] = 0xff0000ffu;
    }));
    screen->synchronizeBlock([&] { box = layer->focusedRect(); });
    ASSERT_TRUE(box);
    EXPECT_EQ(*box, (Layer::PixelRect{5, 7, 1, 1}));
    EXPECT_FALSE(layer->isEmpty());

    frames(1);  // one run-loop pass is one undo step
    const auto marked = layerPixels(1);
    ASSERT_TRUE(layer->flipHorizontally());
    screen->synchronizeBlock([&] { box = layer->focusedRect(); });
    EXPECT_EQ(*box, (Layer::PixelRect{64 - 1 - 5, 7, 1, 1}));
    ASSERT_TRUE(layer->flipVertically());
    screen->synchronizeBlock([&] { box = layer->focusedRect(); });
    EXPECT_EQ(*box, (Layer::PixelRect{64 - 1 - 5, 48 - 1 - 7, 1, 1}));
    frames(1);
    screen->undoBridge().undo(screen.get());
    EXPECT_EQ(layerPixels(1), marked);

    ASSERT_TRUE(layer->fillWithColor(1, 0, 0, 1));
    EXPECT_EQ(layerPixel(1, 10, 10), (std::array<uint8_t, 4>{255, 0, 0, 255}));
    EXPECT_EQ(document->undoManager().undoActionName(), "Set layer");

    // Pixels held by another reader cannot be edited: the edit says so and changes nothing.
    frames(1);
    const auto red = layerPixels(1);
    bool held = false;
    screen->synchronizeBlock([&] { held = layerLockPixels(layer->engineLayer, true) != nullptr; });
    ASSERT_TRUE(held);
    EXPECT_FALSE(layer->flipHorizontally());
    EXPECT_FALSE(layer->fillWithColor(0, 0, 1, 1));
    screen->synchronizeBlock([&] { layerUnlockPixels(layer->engineLayer); });
    EXPECT_EQ(layerPixels(1), red);
}

TEST_F(LayerModelTest, ATransparentFillClearsWithUndoAndReachesTheSave) {
    auto url = folder / "Clear.lmz";
    auto made = testing::createSync(url).document;
    ASSERT_TRUE(made);
    made->addLayerWithImage(RasterImage::filled(64, 48, 0, 200, 0));
    ASSERT_TRUE(testing::saveSync(made));
    show(made);
    auto layer = at(2);
    frames(1);
    const auto green = layerPixels(2);
    ASSERT_TRUE(layer->fillWithColor(0, 0, 0, 0));
    EXPECT_EQ(layerPixel(2, 3, 3)[3], 0);
    // The cleared pixels are what the next save writes, not the file's old contents.
    auto reopened = saveCloseAndReopen();
    ASSERT_TRUE(reopened);
    EXPECT_FALSE(reopened->layers()[2]->fileContents);
    ASSERT_TRUE(testing::closeSync(reopened));
    (void)green;
    // An unbound layer cannot be cleared: nothing happened, so it says so.
    auto loose = Layer::layer();
    EXPECT_FALSE(loose->fillWithColor(0, 0, 0, 0));
    EXPECT_FALSE(loose->fillWithColor(1, 1, 1, 1));
}

TEST_F(LayerModelTest, ATransparentFillIsUndone) {
    auto url = folder / "Undo.lmz";
    auto made = testing::createSync(url).document;
    ASSERT_TRUE(made);
    made->addLayerWithImage(RasterImage::filled(64, 48, 0, 200, 0));
    show(made);
    const auto green = layerPixels(2);
    ASSERT_TRUE(at(2)->fillWithColor(0, 0, 0, 0));
    EXPECT_NE(layerPixels(2), green);
    frames(1);
    screen->undoBridge().undo(screen.get());
    EXPECT_EQ(layerPixels(2), green);
}

}  // namespace
}  // namespace lumigra
