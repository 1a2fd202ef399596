// The layers panel's thumbnails: one per layer, renewed when its pixels change, and never
// another layer's — a layer made after one was deleted often lives at its address.

#include "canvas/support/CanvasScreenFixture.h"

#include "canvas/layerspanel/LayerThumbnails.h"
#include "documents/codec/EnginePixels.h"
#include "platform/foundation/UndoManager.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace lumigra
