// Handing a drawing to a headless engine canvas and taking the pixels back.

#include "documents/support/DocumentTestSupport.h"

#include "documents/support/HeadlessDocumentHost.h"
#include "documents/codec/EnginePixels.h"
#include "engine/layers/EngineLayer.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace lumigra {
namespace {

class EngineHandOverTest : public testing::DocumentTest {};

using testing::HeadlessDocumentHost;

TEST_F(EngineHandOverTest, LayersGoToTheEngineAndComeBackAsPNG) {
    auto url = folder / "Hand.lmz";
    auto document = testing::createSync(url).document;
    ASSERT_TRUE(document);
    auto host = std::make_shared<HeadlessDocumentHost>();
    document->setEngineHost(host);
    // A third layer above a layer whose contents are damaged.
    const RasterImage blue = RasterImage::filled(64, 48, 0, 0, 255);
    document->layers()[1]->fileContents = std::vector<std::uint8_t>{0x89, 'P', 'N', 'G', 1, 2, 3};

    document->initializeCanvas(host->canvas());
    ASSERT_EQ(canvasGetLayerCount(host->canvas()), 2u);
    EngineLayer* paper = document->layers()[0]->engineLayer;
    EngineLayer* drawing = document->layers()[1]->engineLayer;
    ASSERT_TRUE(paper && drawing);
    EXPECT_EQ(canvasGetCurrentLayerIndex(host->canvas()), 1);
    EXPECT_EQ(canvasSynchronized(host->canvas(), [&] { return layerGetPixelWidth(paper); }), 64u);
    RasterImage paperImage = canvasSynchronized(host->canvas(), [&] { return imageWithEngineLayer(paper); });
    EXPECT_EQ(paperImage.rgba, document->paperSettings().layerImage().rgba);
    // The damaged layer starts empty instead of failing the hand-over.
    EXPECT_TRUE(canvasSynchronized(host->canvas(), [&] { return imageWithEngineLayer(drawing); }).isFullyTransparent());
    EXPECT_FALSE(document->isDirty());

    // Paint in the engine, then take the canvas down: the pixels come back as PNG.
    host->synchronizeBlock([&] { drawImageIntoEngineLayer(drawing, blue); });
    EXPECT_TRUE(document->isDirty());
    document->destroyCanvas(host->canvas());
    document->waitUntilAllOperationsAreFinished();
    EXPECT_EQ(document->layers()[1]->engineLayer, nullptr);
    ASSERT_TRUE(document->layers()[1]->fileContents);
    auto back = decodePNG(*document->layers()[1]->fileContents);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->rgba, blue.rgba);
    auto lmz = std::dynamic_pointer_cast<LMZDocument>(document);
    ASSERT_TRUE(lmz && lmz->preview());
    auto preview = decodeJPEG(*lmz->preview());
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->width, 32);
    EXPECT_EQ(preview->height, 24);
    document->setEngineHost(nullptr);
    host.reset();

    document->updateChangeCount(platform::ChangeKind::Done);
    ASSERT_TRUE(testing::closeSync(document));
    auto reopened = testing::openSync(url).document;
    ASSERT_TRUE(reopened);
    EXPECT_EQ(decodePNG(*reopened->layers()[1]->fileContents)->rgba, blue.rgba);
}

}  // namespace
}  // namespace lumigra

namespace lumigra {
namespace {

// Layers decoded while reading go to the canvas without a second decode, but never when
// their contents were replaced in between.
TEST_F(EngineHandOverTest, HandOverUsesTheReadPixelsOnlyWhileTheyMatchTheContents) {
    auto url = folder / "Read.lmz";
    auto created = testing::createSync(url).document;
    ASSERT_TRUE(created);
    const RasterImage green = RasterImage::filled(64, 48, 0, 255, 0);
    const RasterImage blue = RasterImage::filled(64, 48, 0, 0, 255);
    created->addLayerWithImage(green);
    created->addLayerWithImage(green);
    ASSERT_TRUE(testing::closeSync(created));

    auto document = testing::openSync(url).document;
    ASSERT_TRUE(document);
    ASSERT_EQ(document->layers().size(), 4u);
    document->layers()[3]->fileContents = encodePNG(blue);
    auto host = std::make_shared<HeadlessDocumentHost>();
    document->setEngineHost(host);
    document->initializeCanvas(host->canvas());
    auto pixels = [&](std::size_t i) {
        EngineLayer* layer = document->layers()[i]->engineLayer;
        return canvasSynchronized(host->canvas(), [&] { return imageWithEngineLayer(layer).rgba; });
    };
    EXPECT_EQ(pixels(2), green.rgba);
    EXPECT_EQ(pixels(3), blue.rgba);
    EXPECT_FALSE(document->layers()[2]->decodedContents);
    document->destroyCanvas(host->canvas());
    document->setEngineHost(nullptr);
    document->waitUntilAllOperationsAreFinished();
}

}  // namespace
}  // namespace lumigra

namespace lumigra {
namespace {

// More layers than are decoded ahead of the hand-over, some with the pixels kept from
// reading and some decoded on the queue: each engine layer gets its own layer's pixels,
// the right way up, and they come back unchanged.
TEST_F(EngineHandOverTest, EachLayerReachesItsOwnEngineLayerTheRightWayUp) {
    auto url = folder / "Many.lmz";
    auto created = testing::createSync(url).document;
    ASSERT_TRUE(created);
    auto picture = [](int seed) {
        RasterImage image = RasterImage::filled(64, 48, 0, 0, 0);
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 64; ++x) {
                std::uint8_t* p = image.pixel(x, y);
                p[0] = std::uint8_t(seed * 31), p[1] = std::uint8_t(y * 5), p[2] = std::uint8_t(x * 3 + seed);
            }
        return image;
    };
    constexpr int drawn = 7;
    for (int i = 1; i <= drawn; ++i) created->addLayerWithImage(picture(i));
    ASSERT_TRUE(testing::closeSync(created));

    auto document = testing::openSync(url).document;
    ASSERT_TRUE(document);
    ASSERT_EQ(document->layers().size(), std::size_t(drawn + 2));
    // Every other layer's contents replaced since reading: those are decoded again.
    for (std::size_t i = 3; i < document->layers().size(); i += 2)
        document->layers()[i]->fileContents = encodePNG(picture(int(i) + 40));
    auto host = std::make_shared<HeadlessDocumentHost>();
    document->setEngineHost(host);
    document->initializeCanvas(host->canvas());
    for (std::size_t i = 2; i < document->layers().size(); ++i) {
        const RasterImage expected = picture(i % 2 ? int(i) + 40 : int(i) - 1);
        EngineLayer* layer = document->layers()[i]->engineLayer;
        ASSERT_TRUE(layer);
        EXPECT_EQ(canvasSynchronized(host->canvas(), [&] { return imageWithEngineLayer(layer).rgba; }), expected.rgba)
            << "layer " << i;
        // The engine keeps rows bottom-up: its first row is the picture's last.
        std::vector<std::uint8_t> bottomRow(64 * 4);
        canvasSynchronized(host->canvas(), [&] { layerReadPixels(layer, 0, 0, 64, 1, bottomRow.data()); });
        EXPECT_TRUE(std::equal(bottomRow.begin(), bottomRow.end(), expected.pixel(0, 47))) << "layer " << i;
    }
    document->destroyCanvas(host->canvas());
    document->setEngineHost(nullptr);
    document->waitUntilAllOperationsAreFinished();
}

}  // namespace
}  // namespace lumigra

namespace lumigra {
namespace {

// A layer file this program wrote goes to the engine a band of rows at a time, never
// decoded whole: the engine must hold exactly what the whole decode gives it, colours
// premultiplied and rows bottom-up, and the file is still checked whole when read.
TEST_F(EngineHandOverTest, ALayerReadInBandsHoldsWhatAWholeDecodeGives) {
    auto url = folder / "Bands.lmz";
    auto created = testing::createSync(url).document;
    ASSERT_TRUE(created);
    RasterImage picture = RasterImage::filled(64, 48, 0, 0, 0, 0);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            std::uint8_t* p = picture.pixel(x, y);
            p[0] = std::uint8_t(x * 4), p[1] = std::uint8_t(255 - y * 5), p[2] = std::uint8_t(x * y), p[3] = std::uint8_t(x * 2 + y * 2);
        }
    created->addLayerWithImage(picture);
    ASSERT_TRUE(testing::closeSync(created));

    auto document = testing::openSync(url).document;
    ASSERT_TRUE(document);
    ASSERT_EQ(document->layers().size(), 3u);
    EXPECT_FALSE(document->layers()[2]->decodedContents) << "checked in bands while reading, not kept";
    auto host = std::make_shared<HeadlessDocumentHost>();
    document->setEngineHost(host);
    document->initializeCanvas(host->canvas());
    EngineLayer* banded = document->layers()[2]->engineLayer;
    ASSERT_TRUE(banded);
    EXPECT_FALSE(document->layers()[2]->isDirty()) << "what was just loaded matches the file";
    std::vector<std::uint8_t> got(64 * 48 * 4), expected(64 * 48 * 4);
    canvasSynchronized(host->canvas(), [&] {
        EngineLayer* whole = canvasCreateLayer(host->canvas(), 3);
        ASSERT_TRUE(whole);
        drawImageIntoEngineLayer(whole, *decodePNG(*document->layers()[2]->fileContents));
        layerReadPixels(banded, 0, 0, 64, 48, got.data());
        layerReadPixels(whole, 0, 0, 64, 48, expected.data());
        canvasDeleteLayer(host->canvas(), 3);
    });
    EXPECT_EQ(got, expected);
    document->destroyCanvas(host->canvas());
    document->setEngineHost(nullptr);
    document->waitUntilAllOperationsAreFinished();
}

}  // namespace
}  // namespace lumigra
