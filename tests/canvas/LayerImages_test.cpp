#include "canvas/layers/LayerImages.h"
#include "engine/core/EngineTestHost.h"

#include <QImage>
#include <gtest/gtest.h>

namespace {

using lumigra::LayerImages;
using lumigra::platform::Image;
using lumigra::testing::Rgba;

class LayerImagesOnGL : public lumigra::testing::CanvasFixture {};

// Through the engine's own layer: a picture drawn in comes back out unchanged, and the
// layer's GL rows run bottom-up under it.
TEST_F(LayerImagesOnGL, ImageRoundTripThroughAnEngineLayer) {
    canvasResize(canvas, 16, 16);
    EngineLayer* layer = canvasCreateLayer(canvas, 0);
    ASSERT_NE(layer, nullptr);

    QImage picture(16, 16, QImage::Format_RGBA8888_Premultiplied);
    picture.fill(QColor(0, 0, 255));
    for (int x = 0; x < 16; ++x) picture.setPixelColor(x, 0, QColor(255, 0, 0));  // top row red
    picture.setPixelColor(3, 7, QColor(0, 128, 0, 128));                           // half-transparent green

    Image back;
    canvasSynchronized(canvas, [&] {
        LayerImages::drawInLayer(Image(picture), layer);
        back = LayerImages::imageWithLayer(layer);
    });
    ASSERT_EQ(back.pixelWidth(), 16);
    ASSERT_EQ(back.pixelHeight(), 16);
    EXPECT_EQ(back.scale(), 1);
    QImage pixels = back.bitmap().convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    for (int y = 0; y < 16; ++y)
        ASSERT_EQ(std::memcmp(pixels.constScanLine(y), picture.constScanLine(y), 16 * 4), 0) << "row " << y;

    // The picture's top row is the layer's last GL row.
    EXPECT_EQ(pixel(layer, 5, 15), (Rgba{255, 0, 0, 255}));
    EXPECT_EQ(pixel(layer, 5, 0), (Rgba{0, 0, 255, 255}));
}

TEST_F(LayerImagesOnGL, FocusedImageOfAnEngineLayer) {
    canvasResize(canvas, 16, 16);
    EngineLayer* layer = canvasCreateLayer(canvas, 0);
    QImage picture(16, 16, QImage::Format_RGBA8888_Premultiplied);
    picture.fill(Qt::transparent);
    picture.setPixelColor(12, 2, QColor(255, 255, 255));
    Image focused;
    canvasSynchronized(canvas, [&] {
        LayerImages::drawInLayer(Image(picture), layer);
        focused = LayerImages::imageWithLayer(layer, {0, 0, 4, 4});
    });
    // A 4 x 4 window around the one drawn pixel, pulled back inside the right edge.
    ASSERT_EQ(focused.pixelWidth(), 4);
    ASSERT_EQ(focused.pixelHeight(), 4);
    EXPECT_EQ(focused.bitmap().pixelColor(1, 1), QColor(255, 255, 255));
    EXPECT_TRUE(LayerImages::imageWithLayer(nullptr).isNull());
}

}  // namespace
