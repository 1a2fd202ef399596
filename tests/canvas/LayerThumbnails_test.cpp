// The layers panel's thumbnails: one per layer, renewed when its pixels change, and never
// another layer's — a layer made after one was deleted often lives at its address.

#include "canvas/support/CanvasScreenFixture.h"

#include "canvas/layerspanel/LayerThumbnails.h"
#include "documents/codec/EnginePixels.h"
#include "engine/canvas/EngineCanvas.h"
#include "platform/foundation/UndoManager.h"
#include "platform/view/animation/FrameClock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numbers>
#include <optional>

namespace lumigra {
namespace {

class LayerThumbnailsTest : public testing::CanvasScreenTest {
protected:
    void paint(const std::shared_ptr<Layer>& layer) {
        RasterImage image = RasterImage::filled(layer->width, layer->height, 200, 20, 20, 255);
        document->engineHost()->synchronizeBlock([&] { drawImageIntoEngineLayer(layer->engineLayer, image); });
    }
    // The thumbnail once every render asked for is in.
    QImage settled(const std::shared_ptr<Layer>& layer) {
        thumbnails->thumbnail(layer, nullptr);
        EXPECT_TRUE(testing::pumpUntil([&] { return thumbnails->pendingCount() == 0; }));
        return thumbnails->thumbnail(layer, nullptr);
    }
    // Lets the drawing shown go, so that the next case shows one of its own.
    void closeShown() {
        if (!screen) return;
        thumbnails.reset();
        screen->stopRendering();
        window->setRootViewController(nullptr);
        platform::FrameClock::shared().advanceFrames(60);
        document->setEngineHost(nullptr);
        screen.reset();
        window.reset();
        EXPECT_TRUE(testing::closeSync(document));
        document.reset();
    }
    std::shared_ptr<LayerThumbnails> thumbnails;
};

TEST_F(LayerThumbnailsTest, ALayerMadeAfterOneWasDeletedNeverShowsTheDeletedOnesPicture) {
    Document::setLastPaperSettings(PaperSettings::settingsWith("96x64x132", "#ffffff", PaperSettings::kNoGrain));
    showNewDrawing("Thumbnails.lmz");
    thumbnails = LayerThumbnails::make(document, 32);
    document->insertLayerAtIndex(document->layers().size());
    paint(document->layers().back());
    const QImage painted = settled(document->layers().back());
    ASSERT_FALSE(painted.isNull());
    EXPECT_EQ(QColor(painted.pixel(painted.width() / 2, painted.height() / 2)).red(), 200);

    // Deleted for good (no undo step keeps it), then a new empty layer in its place.
    const Layer* deleted = document->layers().back().get();
    document->deleteLayerAtIndex(document->layers().size() - 1);
    document->undoManager().removeAllActions();
    frames(2);
    document->insertLayerAtIndex(document->layers().size());
    const auto fresh = document->layers().back();
    SCOPED_TRACE(fresh.get() == deleted ? "at the deleted layer's address" : "at an address of its own");
    EXPECT_TRUE(thumbnails->thumbnail(fresh, nullptr).isNull());
    EXPECT_TRUE(settled(fresh).isNull());
}

// Fills boxes of the layer (buffer pixels, whose rows run bottom-up) with opaque red.
void paintBoxes(const std::shared_ptr<Document>& document, Layer& layer, const std::vector<Layer::PixelRect>& boxes) {
    RasterImage image = RasterImage::filled(layer.width, layer.height, 0, 0, 0, 0);
    for (const auto& box : boxes)
        for (int y = box.y; y < box.y + box.height; ++y)
            for (int x = box.x; x < box.x + box.width; ++x) {
                auto* p = image.pixel(x, layer.height - 1 - y);
                p[0] = 200, p[1] = 20, p[2] = 20, p[3] = 255;
            }
    document->engineHost()->synchronizeBlock([&] { drawImageIntoEngineLayer(layer.engineLayer, image); });
}

// Each layer's thumbnail shows only its covered part (widened to the thumbnail's side), a
// hidden mask the part where its clipped layers are drawn, and the picture is turned
// as the canvas turns the paper to fit the window.
TEST_F(LayerThumbnailsTest, AThumbnailShowsTheCoveredBoxTurnedAsThePaperIsFitted) {
    using Box = Layer::PixelRect;
    struct Case {
        const char* name;
        const char* paper;
        std::vector<std::vector<Box>> layers;  // from layer 1 up; layers 2 and up clipped to 1 when `mask`
        bool mask;
        std::optional<Box> shown;                 // of layer 1
        int thumbnailWidth, thumbnailHeight;      // 0: no thumbnail
    };
    const Case cases[] = {
        {"an empty layer", "96x64x132", {{}}, false, std::nullopt, 0, 0},
        {"a blob at the edge stays inside the layer", "96x64x132", {{{0, 60, 4, 4}}}, false, Box{0, 32, 32, 32}, 32, 32},
        {"a wide blob", "96x64x132", {{{10, 10, 64, 20}}}, false, Box{10, 4, 64, 32}, 32, 16},
        {"a small blob, widened around its middle", "96x64x132", {{{40, 20, 4, 4}}}, false, Box{26, 6, 32, 32}, 32, 32},
        {"a hidden mask: the union of its clipped layers", "96x64x132",
         {{{0, 0, 96, 64}}, {{5, 5, 10, 10}}, {{60, 40, 20, 10}}}, true, Box{5, 5, 75, 45}, 32, 19},
        {"a hidden mask over empty layers: its own box", "96x64x132", {{{40, 20, 4, 4}}, {}}, true, Box{26, 6, 32, 32}, 32, 32},
        {"a portrait window turns the landscape paper", "96x64x132", {{{10, 10, 44, 20}}}, false, Box{10, 4, 44, 32}, 23, 32},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Document::setLastPaperSettings(PaperSettings::settingsWith(c.paper, "#ffffff", PaperSettings::kNoGrain));
        closeShown();
        const bool portrait = c.thumbnailHeight > c.thumbnailWidth;
        windowFrame = portrait ? platform::Rect(0, 0, 120, 160) : platform::Rect(0, 0, 160, 120);
        showNewDrawing(std::string("Boxes ") + c.name + ".lmz");
        thumbnails = LayerThumbnails::make(document, 32);
        // A new drawing starts with one layer above the paper.
        for (std::size_t i = 0; i < c.layers.size(); ++i) {
            const auto& boxes = c.layers[i];
            if (document->layers().size() < i + 2) document->insertLayerAtIndex(document->layers().size());
            ASSERT_EQ(document->layers().size(), i + 2);
            auto layer = document->layers().back();
            if (!boxes.empty()) paintBoxes(document, *layer, boxes);
            if (c.mask && layer->indexInCanvas() >= 2) layer->setGrouped(true);
        }
        const auto layer = document->layers()[1];
        if (c.mask) layer->setHidden(true);
        std::optional<Box> shown;
        float rotation = 0;
        document->engineHost()->synchronizeBlock([&] {
            shown = thumbnails->shownBox(*layer);
            rotation = canvasGetFitRotation(document->engineHost()->canvas());
        });
        EXPECT_NEAR(rotation, portrait ? std::numbers::pi / 2 : 0, 0.01);
        EXPECT_EQ(shown, c.shown);
        const QImage image = settled(layer);
        if (!c.thumbnailWidth) {
            EXPECT_TRUE(image.isNull());
            continue;
        }
        ASSERT_FALSE(image.isNull());
        EXPECT_EQ(image.width(), c.thumbnailWidth);
        EXPECT_EQ(image.height(), c.thumbnailHeight);
    }
}

}  // namespace
}  // namespace lumigra
