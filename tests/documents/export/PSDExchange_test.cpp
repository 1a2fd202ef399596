// PSD files between this app and other painting programs, checked with psd-tools and
// ImageMagick: every blend mode both ways, the merged image against the canvas's own
// composite, resolution, and what the person is told about files that cannot come over
// whole.

#include "documents/psd/PSDTestSupport.h"
#include "documents/support/DocumentTestSupport.h"
#include "documents/support/HeadlessDocumentHost.h"

#include "documents/codec/EnginePixels.h"
#include "documents/export/DocumentPSDExport.h"
#include "documents/formats/ImportedDocument.h"
#include "documents/formats/LMTDocument.h"
#include "engine/layers/EngineLayer.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <sstream>

namespace lumigra {
namespace {

namespace fs = std::filesystem;

class PSDExchangeTest : public testing::DocumentTest {
protected:
    // What psd-tools reads from a PSD: its printed lines and the folder with the pixels.
    std::vector<std::string> readWithPsdTools(const fs::path& psd) {
        auto seen = testing::runPsdToolsScript("read_psd_layers.py",
                                               testing::shellQuoted(psd.string()) + " " + testing::shellQuoted(pixels.path().string()));
        EXPECT_EQ(seen.exitCode, 0) << seen.output;
        std::vector<std::string> lines;
        std::istringstream stream(seen.output);
        for (std::string line; std::getline(stream, line);) lines.push_back(line);
        return lines;
    }
    testing::TemporaryFolder pixels;
};

// One layer per compositing mode (and a mask mode), each with its own opacity, visibility
// and a name outside ASCII: psd-tools sees them all as they were.
TEST_F(PSDExchangeTest, PsdToolsReadsEveryModeOfAnExport) {
    PSDDrawing drawing;
    drawing.width = 6;
    drawing.height = 4;
    drawing.dpi = 300;
    const char* keys[] = {"norm", "mul ", "scrn", "lite", "dark", "mul ", "idiv", "lbrn", "div ", "lddg", "dkCl", "over",
                          "sLit", "hLit", "vLit", "lLit", "pLit", "hMix", "diff", "smud", "hue ", "sat ", "colr", "lum ",
                          "norm"};
    const int modes = static_cast<int>(std::size(keys));
    for (int mode = 0; mode < modes; ++mode) {
        PSDDrawingLayer layer;
        layer.name = "Ébauche " + std::to_string(mode) + " ✓";
        layer.compositingMode = mode == 24 ? 26 : mode;  // the last one: a mask mode, written as normal
        layer.opacity = static_cast<float>(100 - mode * 3);
        layer.hidden = mode % 3 == 2;
        layer.pixels.assign(6 * 4 * 4, static_cast<std::uint8_t>(10 * mode));
        drawing.layers.push_back(std::move(layer));
    }
    const fs::path out = folder / "modes.psd";
    ASSERT_TRUE(createPSDFile(drawing, out).written());

    auto lines = readWithPsdTools(out);
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(modes + 2));
    EXPECT_EQ(lines[0], "size 6 4");
    EXPECT_EQ(lines[1], "resolution 300");
    for (int mode = 0; mode < modes; ++mode) {
        SCOPED_TRACE(mode);
        const auto& layer = drawing.layers[static_cast<std::size_t>(mode)];
        const int opacity = static_cast<int>(std::floor(layer.opacity / 100 * 255 + 0.5));
        EXPECT_EQ(lines[static_cast<std::size_t>(mode) + 2], "layer\t" + layer.name + "\t" + keys[mode] + "\t" +
                                                                 std::to_string(opacity) + "\t" + (layer.hidden ? "0" : "1") +
                                                                 "\t0\t0\t0\t0\t6\t4");
    }
}

// The merged image of an export, and the preview of a drawing saved without a canvas, are
// the canvas's own composite: every mode and a clipping group composed by the engine, the
// merged image read back from the file by psd-tools.
TEST_F(PSDExchangeTest, MergedImageAndUnshownPreviewAreTheCanvasComposite) {
    constexpr int modes = 24, bands = modes + 2, bandWidth = 4, width = bands * bandWidth, height = 8;
    Document::setLastPaperSettings(PaperSettings::settingsWith("104x8x132", "#ffffff", "<<none>>"));
    auto document = testing::createSync(folder / "Modes.lmz").document;
    ASSERT_TRUE(document);
    ASSERT_EQ(document->paperSettings().size().width, width);
    auto bandsImage = [&](int first, int last, std::array<std::uint8_t, 4> colour) {
        RasterImage image = RasterImage::filled(width, height, 0, 0, 0, 0);
        for (int y = 0; y < height; ++y)
            for (int x = first * bandWidth; x < (last + 1) * bandWidth; ++x)
                std::copy(colour.begin(), colour.end(), image.rgba.data() + (y * width + x) * 4);
        return image;
    };
    document->addLayerWithImage(bandsImage(0, modes - 1, {200, 120, 40, 255}));
    // Each mode's layer covers its own band, translucent, at 80 % opacity.
    for (int mode = 0; mode < modes; ++mode) {
        auto layer = document->addLayerWithImage(bandsImage(mode, mode, {60, 150, 90, 204}));
        layer->compositingMode = mode;
        layer->opacity = 80;
    }
    // A clipping group: its base covers the first of the last two bands, the clipped layer
    // both; only the first shows it.
    document->addLayerWithImage(bandsImage(modes, modes, {20, 200, 60, 255}));
    document->addLayerWithImage(bandsImage(modes, modes + 1, {220, 30, 30, 204}))->grouped = true;

    std::string reason;
    auto drawing = psdDrawingForDocument(*document, &reason);
    ASSERT_TRUE(drawing) << reason;
    const fs::path out = folder / "modes.psd";
    ASSERT_TRUE(createPSDFile(*drawing, out).written());
    readWithPsdTools(out);
    const auto merged = testing::readBytes(pixels / "composite.rgba");
    ASSERT_EQ(merged.size(), static_cast<std::size_t>(width * height * 4));
    auto lmt = std::dynamic_pointer_cast<LMTDocument>(document);
    ASSERT_TRUE(lmt);
    const RasterImage preview = lmt->previewComposedFromLayers();
    ASSERT_EQ(preview.width, width / 2);

    auto host = std::make_shared<testing::HeadlessDocumentHost>(width, height);
    document->setEngineHost(host);
    document->initializeCanvas(host->canvas());
    auto flattened = [&](int w, int h) {
        return canvasSynchronized(host->canvas(), [&] {
            EngineLayer* layer = canvasCreateFlattenedLayer(host->canvas(), w, h, false, 0);
            RasterImage image = imageWithEngineLayer(layer);
            layerFree(layer);
            return image;
        });
    };
    const RasterImage canvas = flattened(width, height), half = flattened(width / 2, height / 2);
    document->destroyCanvas(host->canvas());
    document->setEngineHost(nullptr);
    ASSERT_EQ(canvas.width, width);
    for (int band = 0; band < bands; ++band)
        for (int c = 0; c < 4; ++c) {
            const int x = band * bandWidth + 1, y = 3;
            EXPECT_NEAR(merged[static_cast<std::size_t>((y * width + x) * 4 + c)], canvas.pixel(x, y)[c], 2)
                << "band " << band << " channel " << c;
            EXPECT_NEAR(preview.pixel(x / 2, y / 2)[c], half.pixel(x / 2, y / 2)[c], 2)
                << "preview, band " << band << " channel " << c;
        }
    EXPECT_NEAR(canvas.pixel(modes * bandWidth + bandWidth + 1, 3)[1], 255, 1) << "outside its base the clipped layer is not seen";
    document->updateChangeCount(platform::ChangeKind::Cleared);
    testing::closeSync(document);
}

TEST_F(PSDExchangeTest, ImportTakesTheResolutionAndKeepsItsWarnings) {
    const fs::path psd = folder / "every-blend.psd";
    fs::copy_file(testing::psdFixtures() / "every-blend.psd", psd);
    auto document = testing::openSync(psd).document;
    ASSERT_TRUE(document);
    auto imported = std::dynamic_pointer_cast<ImportedDocument>(document);
    ASSERT_TRUE(imported);
    EXPECT_EQ(imported->importWarnings().size(), 4u);  // dissolve, lighter colour, subtract, divide
    EXPECT_EQ(document->layers()[13]->compositingMode, 11);  // "over"
    testing::closeSync(document);

    const fs::path dense = folder / "dense.psd";
    auto made = testing::runCommand("convert -size 8x6 xc:red \\( -size 8x6 xc:blue \\) -depth 8 -density 300 "
                                    "-units PixelsPerInch " + testing::shellQuoted(dense.string()));
    ASSERT_EQ(made.exitCode, 0) << made.output;
    auto opened = testing::openSync(dense).document;
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->paperSettings().coreSize(), "8x6x300");
    EXPECT_TRUE(std::dynamic_pointer_cast<ImportedDocument>(opened)->importWarnings().empty());
    testing::closeSync(opened);
}

// A file the app cannot take says why, in the error the open-failure alert shows.
TEST_F(PSDExchangeTest, RefusalCarriesItsReason) {
    const struct {
        const char* name;
        const char* command;
        const char* reason;
    } cases[] = {
        {"deep.psd", "convert -size 8x6 xc:red \\( -size 8x6 xc:blue \\) -depth 16", "16-bit PSD files are not supported"},
        {"cmyk.psd", "convert -size 8x6 xc:red -colorspace CMYK -depth 8", "CMYK PSD files are not supported"},
        {"grey.psd", "convert -size 8x6 xc:gray50 -colorspace Gray -depth 8", "Greyscale PSD files are not supported"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = folder / c.name;
        auto made = testing::runCommand(std::string(c.command) + " " + testing::shellQuoted(path.string()));
        ASSERT_EQ(made.exitCode, 0) << made.output;
        auto opened = testing::openSync(path);
        ASSERT_FALSE(opened.document);
        ASSERT_TRUE(opened.error);
        EXPECT_NE(opened.error->localizedFailureReason().find(c.reason), std::string::npos)
            << opened.error->localizedFailureReason();
    }
}

}  // namespace
}  // namespace lumigra
