#include "OverlayTarget.h"

#include "engine/drawstate/CanvasGuides.h"
#include "engine/overlays/GuidesOverlay.h"
#include "engine/resources/EngineResources.h"

#include <QBuffer>
#include <QImage>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace {

using lumigra::testing::near;
using lumigra::testing::Rgba;

// A 4 × 4 grey guide image whose two left columns are lines: grey is coverage.
std::vector<uint8_t> columnGuide() {
    QImage image(4, 4, QImage::Format_Grayscale8);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) image.setPixel(x, y, x < 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return {bytes.begin(), bytes.end()};
}

// Guide images come from a private Documents folder, which takes precedence.
class GuidesOverlay : public lumigra::testing::OverlayFixture {
protected:
    void SetUp() override {
        OverlayFixture::SetUp();
        folder = std::filesystem::temp_directory_path() / ("lumigra-guides-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder / "guides");
        const auto bytes = columnGuide();
        std::ofstream(folder / "guides/columns.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        saved = resourceGetDocumentsFolder();
        resourceSetDocumentsFolder(folder.string());
    }
    void TearDown() override {
        canvasSynchronized(canvas, [&] { guidesFree(guides); });
        resourceSetDocumentsFolder(saved);
        std::filesystem::remove_all(folder);
        OverlayFixture::TearDown();
    }
    std::filesystem::path folder;
    std::string saved;
    EngineGuides* guides = nullptr;
};

// One tile covers tile size × zoom × scale = 4 × 1 × 2 = 8 pixels, each texel two, and
// the tiles start at the viewport's centre: columns 8–11 (and 0–3) are under the lines.
TEST_F(GuidesOverlay, DrawsBlackAtItsOpacityTiledFromTheCentre) {
    canvasSynchronized(canvas, [&] { guides = guidesCreate("guides/columns.png", 2, 0.3f); });
    ASSERT_TRUE(guidesIsVisible(guides));
    drawInto([&] { guidesDraw(guides, 0, 0, kSide, kSide, 1); });
    for (int y : {0, 7, 15}) {
        EXPECT_TRUE(near(at(9, y), {0, 0, 0, 77})) << "row " << y;
        EXPECT_TRUE(near(at(10, y), {0, 0, 0, 77}));
        EXPECT_TRUE(near(at(1, y), {0, 0, 0, 77})) << "the tile repeats";
        EXPECT_TRUE(near(at(13, y), {0, 0, 0, 0}));
        EXPECT_TRUE(near(at(5, y), {0, 0, 0, 0}));
    }
}

TEST_F(GuidesOverlay, HiddenOrWithoutTextureDrawsNothingAndKeepsItsSettings) {
    canvasSynchronized(canvas, [&] {
        guides = guidesCreate(nullptr, 1, 1);
        EXPECT_FALSE(guidesIsVisible(guides));
        guidesSetTexture(guides, "guides/columns.png");
        guidesSetHidden(guides, true);
        guidesSetScale(guides, 3);
    });
    drawInto([&] { guidesDraw(guides, 0, 0, kSide, kSide, 1); });
    EXPECT_EQ(at(9, 9)[3], 0);
    EXPECT_STREQ(guidesGetTextureName(guides), "guides/columns.png");
    EXPECT_FLOAT_EQ(guidesGetScale(guides), 3);

    canvasSynchronized(canvas, [&] {
        guidesSetTexture(guides, "guides/missing.png");  // a name that loads nothing
        guidesSetHidden(guides, false);
    });
    drawInto([&] { guidesDraw(guides, 0, 0, kSide, kSide, 1); });
    EXPECT_EQ(at(9, 9)[3], 0);
}

// In composition the overlay lies just below the layer at the guides position (1), so
// an opaque second layer covers it.
TEST_F(GuidesOverlay, ComposesBelowTheLayerAtItsPosition) {
    canvasResize(canvas, kSide, kSide);
    fill(canvasCreateLayer(canvas, 0), {255, 255, 255, 255});
    EngineLayer* top = canvasCreateLayer(canvas, 1);
    fill(top, {255, 0, 0, 255});
    canvasSetGuidesTexture(canvas, "guides/columns.png");
    canvasSetGuidesScale(canvas, 2);
    canvasSetGuidesOpacity(canvas, 0.5f);
    composeAll();
    EXPECT_TRUE(near(paperPixel(9, 4), {255, 0, 0, 255}));

    // Through a half-transparent layer above, the guides show as the backdrop it blends with.
    fill(top, {128, 0, 0, 128});
    composeAll();
    EXPECT_TRUE(near(paperPixel(9, 4), {192, 64, 64, 255}, 3));
    EXPECT_TRUE(near(paperPixel(13, 4), {255, 127, 127, 255}, 3));

    canvasSetLayerHidden(canvas, 1, true);
    composeAll();
    EXPECT_TRUE(near(paperPixel(9, 4), {128, 128, 128, 255})) << "half black over white";
    EXPECT_TRUE(near(paperPixel(13, 4), {255, 255, 255, 255}));
}

}  // namespace
