#include "documents/psd/PSDDrawing.h"
#include "documents/psd/PSDTestSupport.h"

#include <gtest/gtest.h>

namespace lumigra {
namespace {

PSDDrawing importFixture(const std::string& name)
{
    PSDReadResult read = readPSDFile((testing::psdFixtures() / name).string());
    EXPECT_TRUE(read.document) << (read.error ? read.error->reason : "");
    return read.document ? psdDrawingFromDocument(std::move(*read.document)) : PSDDrawing{};
}

TEST(PSDImport, MapsPixelLayersIntoTheCanvasAndSkipsGroupMarkers)
{
    PSDDrawing drawing = importFixture("layered.psd");
    struct Expected {
        std::string name;
        int mode;
        float opacity;
        bool hidden, alphaLocked, grouped;
    };
    const Expected expected[] = {
        {"Raw base", 0, 100, false, false, false},
        {"Packed offset", 1, 50.196f, false, false, false},  // "mul ", opacity 128
        {"Zip hidden", 0, 100, true, true, true},
        {"Predicted edge", 2, 100, false, false, false},     // "scrn"
        {"Grüße ✓", 11, 100, false, false, false},           // "over"
        {"Pass", 0, 100, false, false, false},               // "pass"
    };
    ASSERT_EQ(drawing.layers.size(), std::size(expected));
    EXPECT_EQ(drawing.layerIndex(), 5);
    for (size_t i = 0; i < drawing.layers.size(); ++i) {
        const PSDDrawingLayer& layer = drawing.layers[i];
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(layer.name, expected[i].name);
        EXPECT_EQ(layer.compositingMode, expected[i].mode);
        EXPECT_NEAR(layer.opacity, expected[i].opacity, 0.001);
        EXPECT_EQ(layer.hidden, expected[i].hidden);
        EXPECT_EQ(layer.alphaLocked, expected[i].alphaLocked);
        EXPECT_EQ(layer.grouped, expected[i].grouped);
        EXPECT_EQ(layer.pixels.size(), size_t(64 * 48 * 4));
    }
    // The 10 × 10 layer at left 20, top 30 is placed there in a canvas-sized, otherwise
    // transparent image.
    const std::vector<uint8_t>& placed = drawing.layers[1].pixels;
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            bool inside = x >= 20 && x < 30 && y >= 30 && y < 40;
            for (int c = 0; c < 4; ++c)
                ASSERT_EQ(placed[size_t((y * 64 + x) * 4 + c)], inside ? testing::fixtureSample(1, x - 20, y - 30, c) : 0)
                    << x << "," << y;
        }
}

TEST(PSDImport, FlatFileBecomesOneLayerFromItsMergedImage)
{
    PSDDrawing drawing = importFixture("flat.psd");
    ASSERT_EQ(drawing.layers.size(), 1u);
    EXPECT_EQ(drawing.layerIndex(), 0);
    const PSDDrawingLayer& layer = drawing.layers[0];
    EXPECT_EQ(layer.compositingMode, 0);
    EXPECT_EQ(layer.opacity, 100);
    EXPECT_FALSE(layer.hidden);
    ASSERT_EQ(layer.pixels.size(), size_t(64 * 48 * 4));
    EXPECT_EQ(layer.pixels[0], testing::fixtureSample(9, 0, 0, 0));
    EXPECT_EQ(layer.pixels[3], 255);
}

TEST(PSDImport, BlendTablesBetweenKeysAndCompositingModes)
{
    const std::pair<const char*, int> imports[] = {
        {"norm", 0}, {"diss", 6}, {"dark", 4}, {"mul ", 1}, {"idiv", 7}, {"lbrn", 8}, {"lite", 3}, {"scrn", 2},
        {"div ", 9}, {"over", 11}, {"hMix", 17}, {"smud", 19}, {"lum ", 23}, {"pass", 0},
    };
    for (auto [key, mode] : imports) {
        std::optional<int> value = psdReaderBlendValue({key[0], key[1], key[2], key[3]});
        ASSERT_TRUE(value) << key;
        EXPECT_EQ(psdCompositingModeForReaderValue(*value), mode) << key;
    }
    EXPECT_FALSE(psdReaderBlendValue({'f', 's', 'u', 'b'}));
    EXPECT_EQ(psdImportPreviewBlend(8), PSDBlend::colorBurn);
    EXPECT_EQ(psdImportPreviewBlend(16), PSDBlend::hardLight);

    const std::pair<int, const char*> exports[] = {
        {0, "norm"}, {1, "mul "}, {2, "scrn"}, {3, "norm"}, {4, "norm"}, {5, "mul "}, {11, "norm"}, {22, "norm"},
    };
    for (auto [mode, key] : exports)
        EXPECT_EQ(psdBlendKeyString(*psdBlendKeyForIndex(psdBlendIndexForCompositingMode(mode))), key) << mode;
}

TEST(PSDImport, ExportedDrawingComesBackLayerByLayer)
{
    PSDDrawing drawing{6, 4, {}};
    auto layer = [&](std::string name, int mode, float opacity, bool hidden, bool grouped, int seed) {
        PSDDrawingLayer l{std::move(name), {}, mode, opacity, hidden, false, grouped};
        for (int y = 0; y < drawing.height; ++y)
            for (int x = 0; x < drawing.width; ++x)
                for (int c = 0; c < 4; ++c)
                    l.pixels.push_back(testing::fixtureSample(seed, x, y, c));
        return l;
    };
    drawing.layers = {layer("Layer 1", 0, 100, false, false, 0), layer("Layer 2", 2, 40, true, true, 1),
                      layer("Layer 3", 11, 75, false, false, 2)};
    drawing.layers.push_back({"Layer 4", {}, 1, 100, false, true, false});  // no contents

    PSDWriter writer(drawing.width, drawing.height);
    ASSERT_TRUE(psdAddDrawingLayers(writer, drawing).written());
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(writer.createPSDData(bytes).written());
    PSDReadResult read = readPSDData(bytes.data(), bytes.size());
    ASSERT_TRUE(read.document) << read.error->reason;
    PSDDrawing back = psdDrawingFromDocument(std::move(*read.document));

    ASSERT_EQ(back.layers.size(), 4u);
    const int modesBack[] = {0, 2, 0, 1};  // Overlay is exported as normal
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(drawing.layers[i].name);
        EXPECT_EQ(back.layers[i].name.substr(0, 7), drawing.layers[i].name);
        EXPECT_EQ(back.layers[i].compositingMode, modesBack[i]);
        EXPECT_NEAR(back.layers[i].opacity, drawing.layers[i].opacity, 0.2);
        EXPECT_EQ(back.layers[i].hidden, drawing.layers[i].hidden);
        EXPECT_EQ(back.layers[i].grouped, drawing.layers[i].grouped);
        EXPECT_EQ(back.layers[i].alphaLocked, drawing.layers[i].alphaLocked);
        if (!drawing.layers[i].pixels.empty())
            EXPECT_EQ(back.layers[i].pixels, drawing.layers[i].pixels);
        else
            EXPECT_EQ(back.layers[i].pixels, std::vector<uint8_t>(6 * 4 * 4, 0));
    }
}

} // namespace
} // namespace lumigra
