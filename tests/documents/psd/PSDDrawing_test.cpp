/*
 * Checks the way from a PSD file to a drawing's layers and back. On import, a file or byte buffer
 * goes through the reader, and psdDrawingFromDocument turns the result into canvas-sized RGBA
 * layers with mode, opacity, flags and warnings. On export, psdAddDrawingLayers fills a PSDWriter,
 * whose createPSDData yields the bytes. The read document is moved into the conversion, so it must
 * not be used afterwards. Expected fixture pixels are computed with testing::fixtureSample from a
 * sample index, position and channel.
 */
#include "documents/psd/PSDDrawing.h"
#include "documents/psd/PSDTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace lumigra {
namespace {

// A failed read is recorded without stopping the test and gives an empty drawing, so callers check
// the number of layers before they index them.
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
    // Opacity is a percentage: the stored byte 128 becomes 128 * 100 / 255 = 50.196. Modes are the
    // drawing's own numbers, with 0 for both norm and pass.
    const Expected expected[] = {
        {"Raw base", 0, 100, false, false, false},
        {"Packed offset", 1, 50.196f, false, false, false},  // "mul ", opacity 128
        {"Zip hidden", 0, 100, true, true, true},
        {"Predicted edge", 2, 100, false, false, false},     // "scrn"
        {"Grüße ✓", 11, 100, false, false, false},           // "over"
        {"Pass", 0, 100, false, false, false},               // "pass"
    };
    ASSERT_EQ(drawing.layers.size(), std::size(expected));
    // The last of the six layers is the chosen one; the flat file below gives 0 for its single
    // layer.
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
            // The right and bottom edges are exclusive. Canvas pixel (20, 30) takes sample (0, 0)
            // and (29, 39) takes sample (9, 9).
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
    // The merged image of this file has no transparency of its own, so the layer comes out opaque.
    EXPECT_EQ(layer.pixels[3], 255);
}

// Every key psd-tools knows, in a file it wrote, comes in with the mode the key stands for;
// the four keys the drawing has no mode for take the nearest one and say so.
TEST(PSDImport, EveryBlendKeyImportsWithItsMode)
{
    PSDDrawing drawing = importFixture("every-blend.psd");
    struct Expected {
        const char* key;
        int mode;
        bool exact;
    };
    // Modes run from 0 to 23 without 5: that one has no key of its own, as the export test below
    // shows.
    const Expected expected[] = {
        {"pass", 0, true},  {"norm", 0, true},  {"diss", 0, false}, {"dark", 4, true},  {"mul ", 1, true},
        {"idiv", 6, true},  {"lbrn", 7, true},  {"dkCl", 10, true}, {"lite", 3, true},  {"scrn", 2, true},
        {"div ", 8, true},  {"lddg", 9, true},  {"lgCl", 3, false}, {"over", 11, true}, {"sLit", 12, true},
        {"hLit", 13, true}, {"vLit", 14, true}, {"lLit", 15, true}, {"pLit", 16, true}, {"hMix", 17, true},
        {"diff", 18, true}, {"smud", 19, true}, {"fsub", 0, false}, {"fdiv", 0, false}, {"hue ", 20, true},
        {"sat ", 21, true}, {"colr", 22, true}, {"lum ", 23, true},
    };
    ASSERT_EQ(drawing.layers.size(), std::size(expected));
    std::vector<std::string> warned;
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].key);
        EXPECT_EQ(drawing.layers[i].name, expected[i].key);
        EXPECT_EQ(drawing.layers[i].compositingMode, expected[i].mode);
        if (!expected[i].exact)
            warned.push_back(expected[i].key);
    }
    // Warnings come in layer order: diss, lgCl, fsub, fdiv. That is why index 1 is about lgCl and
    // index 2 about fsub.
    ASSERT_EQ(drawing.warnings.size(), warned.size());
    EXPECT_EQ(drawing.warnings[2],
              "The layer \u201cfsub\u201d uses the blend mode Subtract, which Lumigra does not have: it is shown as Normal.");
    EXPECT_NE(drawing.warnings[1].find("Lighter Color"), std::string::npos) << drawing.warnings[1];
    EXPECT_NE(drawing.warnings[1].find("shown as Lighten"), std::string::npos) << drawing.warnings[1];
}

// Export writes every mode with its own key, and import takes each key back to that mode.
TEST(PSDImport, EveryCompositingModeRoundTripsThroughItsKey)
{
    const char* keys[24] = {"norm", "mul ", "scrn", "lite", "dark", "mul ", "idiv", "lbrn", "div ", "lddg", "dkCl", "over",
                            "sLit", "hLit", "vLit", "lLit", "pLit", "hMix", "diff", "smud", "hue ", "sat ", "colr", "lum "};
    for (int mode = 0; mode < 24; ++mode) {
        SCOPED_TRACE(mode);
        // The chain under test goes from mode to writer index to key, then from key to reader
        // value and back to a mode. A change to one of these mappings has to be matched in the
        // others.
        PSDBlendKey key = *psdBlendKeyForIndex(psdBlendIndexForCompositingMode(mode));
        EXPECT_EQ(psdBlendKeyString(key), keys[mode]);
        std::optional<int> value = psdReaderBlendValue(key);
        ASSERT_TRUE(value);
        EXPECT_EQ(psdCompositingModeForReaderValue(*value), mode == 5 ? 1 : mode);  // auto is written as multiply
        // Both routes to a PSDBlend, through the writer's index and straight from the mode, have
        // to agree.
        EXPECT_EQ(psdCompositeBlendForIndex(psdBlendIndexForCompositingMode(mode)), psdBlendForCompositingMode(mode));
    }
    // Numbers outside 0 to 23 have no mode and are written as norm.
    for (int mode : {24, 25, 28, 30, -1})
        EXPECT_EQ(psdBlendKeyString(*psdBlendKeyForIndex(psdBlendIndexForCompositingMode(mode))), "norm") << mode;
}

TEST(PSDImport, UnknownKeyImportsAsNormalWithAWarning)
{
    PSDWriter writer(4, 4);
    PSDLayerImage image{std::vector<uint8_t>(4 * 4 * 4, 200), 4, 4};
    // Index 4 in the writer's numbering is written as the multiply key, which is searched for and
    // overwritten below.
    ASSERT_TRUE(writer.addLayer(std::move(image), {.name = "Odd", .blendMode = 4}).written());
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(writer.createPSDData(bytes).written());
    const std::string key = "mul ";
    auto at = std::search(bytes.begin(), bytes.end(), key.begin(), key.end());
    ASSERT_NE(at, bytes.end());
    // The replacement is four bytes like the key, so the lengths stored in the file still hold.
    // Only the first match is changed, which is enough for a single layer.
    std::copy_n("xyz!", 4, at);
    PSDReadResult read = readPSDData(bytes.data(), bytes.size());
    ASSERT_TRUE(read.document) << read.error->reason;
    PSDDrawing drawing = psdDrawingFromDocument(std::move(*read.document));
    ASSERT_EQ(drawing.layers.size(), 1u);
    EXPECT_EQ(drawing.layers[0].compositingMode, 0);
    ASSERT_EQ(drawing.warnings.size(), 1u);
    EXPECT_EQ(drawing.warnings[0],
              "The layer \u201cOdd\u201d uses the blend mode \"xyz!\", which Lumigra does not have: it is shown as Normal.");

    // A subtract layer no longer turns the whole file away.
    PSDDrawing subtract = importFixture("unknown-blend.psd");
    ASSERT_EQ(subtract.layers.size(), 1u);
    EXPECT_EQ(subtract.layers[0].compositingMode, 0);
    EXPECT_EQ(subtract.warnings.size(), 1u);
}

TEST(PSDImport, GroupsPassVisibilityOpacityAndModeToTheirLayers)
{
    PSDDrawing drawing = importFixture("groups.psd");
    struct Expected {
        std::string name;
        int mode;
        float opacity;
        bool hidden;
    };
    // Opacities multiply down the nesting: Half child has 128 / 255 of its own inside a group of
    // 128 / 255, which gives 25.197 percent.
    const Expected expected[] = {
        {"Base", 0, 100, false},
        {"Hidden child", 0, 100, true},               // in a hidden group
        {"Half child", 0, 128 * 128 * 100.0f / (255 * 255), false},  // both opacities
        {"Inner child", 1, 128 * 100.0f / 255, false},  // the multiply group's mode
        {"Inner screen", 2, 128 * 100.0f / 255, false}, // keeps its own mode
        {"Outside", 0, 100, false},
    };
    ASSERT_EQ(drawing.layers.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        SCOPED_TRACE(expected[i].name);
        EXPECT_EQ(drawing.layers[i].name, expected[i].name);
        EXPECT_EQ(drawing.layers[i].compositingMode, expected[i].mode);
        EXPECT_NEAR(drawing.layers[i].opacity, expected[i].opacity, 0.01);
        EXPECT_EQ(drawing.layers[i].hidden, expected[i].hidden);
    }
    // Only the mode passed down from Inner needs a warning; the hidden and the half-opaque group
    // are imported without one.
    ASSERT_EQ(drawing.warnings.size(), 1u);
    EXPECT_EQ(drawing.warnings[0], "The group \u201cInner\u201d uses the blend mode Multiply: its layers were given "
                                   "Multiply one by one, so they may look different where they overlap.");
}

// Where a user mask is black the layer is transparent; density weakens the mask and the
// default colour fills the mask's outside.
TEST(PSDImport, UserMasksAreAppliedToAlpha)
{
    PSDDrawing drawing = importFixture("masked.psd");
    ASSERT_EQ(drawing.layers.size(), 2u);
    auto alpha = [&](size_t layer, int x, int y) { return int(drawing.layers[layer].pixels[size_t((y * 64 + x) * 4 + 3)]); };
    // Repeats the mask pattern of the fixture, relative to the mask's corner: at (4, 3) it is 370
    // % 256 = 114.
    auto maskValue = [](int x, int y) { return (x * 40 + y * 70) % 256; };
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            bool inside = x >= 3 && x < 8 && y >= 2 && y < 6;
            // Outside the first layer's mask alpha drops to 0. Inside, alpha is scaled by the
            // mask, so a value of 114 leaves 114 / 255 of it.
            int want = inside ? testing::fixtureSample(0, x, y, 3) * maskValue(x - 3, y - 2) / 255 : 0;
            ASSERT_NEAR(alpha(0, x, y), want, 1) << x << "," << y;
            // The mask works on alpha alone: the red byte is compared with the stored one even
            // where the layer is now clear.
            ASSERT_EQ(drawing.layers[0].pixels[size_t((y * 64 + x) * 4)], testing::fixtureSample(0, x, y, 0));
        }
    for (int y = 10; y < 20; ++y)
        for (int x = 10; x < 20; ++x) {
            // The second layer covers (10, 10) to (19, 19) and its mask the inner 4 x 4. Here
            // alpha stays full outside the mask, and inside 127 / 255 of it is left, about half.
            bool inside = x >= 12 && x < 16 && y >= 12 && y < 16;
            int full = testing::fixtureSample(1, x - 10, y - 10, 3);
            ASSERT_NEAR(alpha(1, x, y), inside ? full * 127 / 255 : full, 1) << x << "," << y;
        }
}

TEST(PSDImport, ResolutionComesFromTheFile)
{
    testing::TemporaryFolder dir;
    const std::string path = (dir / "dense.psd").string();
    testing::CommandResult made = testing::runCommand(
        "convert -size 8x6 xc:red \\( -size 8x6 xc:blue \\) -depth 8 -density 300 -units PixelsPerInch " + testing::shellQuoted(path));
    // Stops with the command's own output when ImageMagick's convert is missing or fails.
    ASSERT_EQ(made.exitCode, 0) << made.output;
    PSDReadResult read = readPSDFile(path);
    ASSERT_TRUE(read.document) << read.error->reason;
    EXPECT_EQ(psdDrawingFromDocument(std::move(*read.document)).dpi, 300);
    EXPECT_EQ(importFixture("flat.psd").dpi, 240);  // a file without one: the drawing default
}

TEST(PSDImport, ExportedDrawingComesBackLayerByLayer)
{
    // Made before the layers, because the lambda reads the width and height from it.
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
    // It has to come back as a fully transparent canvas of 6 * 4 * 4 = 96 bytes, with its mode and
    // locked alpha kept.
    drawing.layers.push_back({"Layer 4", {}, 1, 100, false, true, false});  // no contents

    PSDWriter writer(drawing.width, drawing.height);
    // The layers have to be in the writer before createPSDData builds the file.
    ASSERT_TRUE(psdAddDrawingLayers(writer, drawing).written());
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(writer.createPSDData(bytes).written());
    PSDReadResult read = readPSDData(bytes.data(), bytes.size());
    ASSERT_TRUE(read.document) << read.error->reason;
    PSDDrawing back = psdDrawingFromDocument(std::move(*read.document));

    ASSERT_EQ(back.layers.size(), 4u);
    const int modesBack[] = {0, 2, 11, 1};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(drawing.layers[i].name);
        EXPECT_EQ(back.layers[i].name, drawing.layers[i].name);
        EXPECT_EQ(back.layers[i].compositingMode, modesBack[i]);
        // Opacity is stored in one byte, so a step is 0.392 percent and rounding may move it by up
        // to 0.196. 40 percent is exactly 102, while 75 percent becomes 191 and returns as 74.9.
        EXPECT_NEAR(back.layers[i].opacity, drawing.layers[i].opacity, 0.2);
        EXPECT_EQ(back.layers[i].hidden, drawing.layers[i].hidden);
        // Layer 2 is grouped but sits at index 1, so its flag is expected to be lost; no layer
        // here from index 2 up is grouped.
        EXPECT_EQ(back.layers[i].grouped, drawing.layers[i].grouped && i >= 2);  // the lowest two never clip
        EXPECT_EQ(back.layers[i].alphaLocked, drawing.layers[i].alphaLocked);
        if (!drawing.layers[i].pixels.empty())
            EXPECT_EQ(back.layers[i].pixels, drawing.layers[i].pixels);
        else
            EXPECT_EQ(back.layers[i].pixels, std::vector<uint8_t>(6 * 4 * 4, 0));
    }
}

} // namespace
} // namespace lumigra
