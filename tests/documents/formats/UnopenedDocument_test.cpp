// Previews, thumbnails and the layer walk of drawings that are not open, from packages
// and zipped files built in the test.

#include "documents/support/DocumentTestSupport.h"

#include "documents/formats/LMZDocument.h"
#include "documents/formats/UnopenedDocument.h"
#include "platform/files/AtomicFileWriter.h"
#include "platform/foundation/PropertyListFile.h"

#include <gtest/gtest.h>

namespace lumigra {
namespace {

namespace fs = std::filesystem;
using platform::Array;
using platform::Dictionary;
using platform::FileWrapper;
using platform::Value;

// The tests build a drawing once and run the same checks on both forms write() gives back, the
// folder and the zipped file, so the two reading paths are held to one result.
class UnopenedDocumentTest : public testing::DocumentTest {
protected:
    // An aggregate filled by position, so {grey, false, 1} means image, hidden, mode: moving a
    // field changes the meaning of the lists in the tests.
    struct FakeLayer {
        std::optional<RasterImage> image;
        bool hidden = false;
        int mode = 0;
    };
    // Writes a drawing as "<name>.lmt" (a folder) and "<name>.lmz"; returns both paths.
    std::vector<fs::path> write(const std::string& name, const std::vector<FakeLayer>& layers,
                                const std::optional<std::string>& paperSize, const RasterImage* thumbnail = nullptr) {
        auto package = FileWrapper::directory();
        Array list;
        for (std::size_t i = 0; i < layers.size(); ++i) {
            // Hidden goes in as the integer 0 or 1, and opacity as a percentage. The reader hands
            // out a fraction: 100.0 here comes back as 1.0, which the layer walk prints as 100.
            Dictionary entry{{"Hidden", Value(static_cast<std::int64_t>(layers[i].hidden))},
                             {"CompositingMode", Value(static_cast<std::int64_t>(layers[i].mode))},
                             {"Opacity", Value(100.0)}};
            // The file number is the layer's place in the list, so a layer without an image leaves
            // a gap: in "old" the red layer is Layer~1.png and there is no Layer~0.png. Such a
            // layer's entry has no "File" key either.
            if (layers[i].image) {
                const std::string file = "Layer~" + std::to_string(i) + ".png";
                package->addRegularFile(encodePNG(*layers[i].image), file);
                entry["File"] = Value(file);
            }
            list.push_back(Value(entry));
        }
        Dictionary properties{{"Layers", Value(list)}, {"LayerIndex", Value(std::int64_t{1})}};
        // Leaving out both keys together is what makes a drawing of the old form.
        if (paperSize) {
            properties["Version"] = Value("4.0");
            properties["Paper"] = Value(Dictionary{{"Size", Value(*paperSize)}});
        }
        std::string xml = platform::serializePropertyList(Value(properties));
        package->addRegularFile(std::vector<std::uint8_t>(xml.begin(), xml.end()), "Properties.plist");
        // Kept outside the branch because the same bytes are used twice: as a file in the
        // package's QuickLook folder and as the thumbnail passed along for the zipped form. It
        // stays empty when no thumbnail is given.
        std::optional<std::vector<std::uint8_t>> thumbnailBytes;
        if (thumbnail) {
            thumbnailBytes = encodePNG(*thumbnail);
            auto quickLook = FileWrapper::directory();
            quickLook->addRegularFile(*thumbnailBytes, "Thumbnail.png");
            quickLook->setPreferredFilename("QuickLook");
            package->addFileWrapper(quickLook);
        }
        const fs::path lmt = folder / (name + ".lmt"), lmz = folder / (name + ".lmz");
        EXPECT_TRUE(platform::writeFileWrapperAtomically(lmt, *package).ok());
        auto data = LMZDocument::fileDataForContents(*package, thumbnailBytes, nullptr);
        EXPECT_TRUE(data);
        testing::writeBytes(lmz, *data);
        return {lmt, lmz};
    }
};

TEST_F(UnopenedDocumentTest, PreviewsFlattenVisibleLayersAtThePaperSize) {
    const RasterImage white = RasterImage::filled(40, 30, 255, 255, 255);
    const RasterImage red = RasterImage::filled(20, 15, 255, 0, 0);  // scaled up to the paper
    const RasterImage grey = RasterImage::filled(40, 30, 128, 128, 128);
    // The bottom layer is hidden, so leaving it out for the transparent preview changes nothing
    // and both previews must match. The red image is 20x15 and has to cover the whole 40x30.
    for (const auto& url : write("hiddenPaper", {{white, true}, {red}}, "40x30x240")) {
        SCOPED_TRACE(url);
        auto withPaper = previewImageForDocumentAtURL(url);
        auto transparent = previewImageWithTransparentBackgroundForDocumentAtURL(url);
        ASSERT_TRUE(withPaper && transparent);
        EXPECT_EQ(withPaper->width, 40);
        EXPECT_EQ(withPaper->rgba, transparent->rgba);
        EXPECT_EQ(withPaper->rgba, RasterImage::filled(40, 30, 255, 0, 0).rgba);
    }
    for (const auto& url : write("multiply", {{white}, {red}, {grey, false, 1}}, "40x30x240")) {
        auto preview = previewImageForDocumentAtURL(url);
        ASSERT_TRUE(preview);
        // Red under grey gives 255 * 128 / 255 = 128 in the red channel, with 1 allowed for
        // rounding. Plain painting would give 128 there too; the green channel tells them apart, 0
        // when multiplied and 128 when painted over.
        EXPECT_NEAR(preview->pixel(10, 10)[0], 128, 1);
        EXPECT_EQ(preview->pixel(10, 10)[1], 0);
    }
    // The transparent preview leaves out the bottom layer. With no other layer there is nothing to
    // show, and the result is no image instead of a clear one.
    for (const auto& url : write("paperOnly", {{white}}, "40x30x240"))
        EXPECT_FALSE(previewImageWithTransparentBackgroundForDocumentAtURL(url)) << url;
    // The old form names no paper size: the first visible image gives it.
    for (const auto& url : write("old", {{std::nullopt}, {red}}, std::nullopt)) {
        auto preview = previewImageForDocumentAtURL(url);
        ASSERT_TRUE(preview) << url;
        EXPECT_EQ(preview->width, 20);
        EXPECT_EQ(preview->height, 15);
    }
    EXPECT_FALSE(previewImageForDocumentAtURL(folder / "missing.lmz"));
}

TEST_F(UnopenedDocumentTest, LayerWalkStartsOnceWithTheFirstImageSizeAndKeepsTheOrder) {
    const RasterImage blue = RasterImage::filled(20, 10, 0, 0, 255);
    // The image sits in the last layer, after a hidden one and a visible one that have none, so
    // its size has to be found before the first layer is reported.
    for (const auto& url : write("walk", {{std::nullopt, true}, {std::nullopt, false, 2}, {blue, false, 1}}, std::nullopt)) {
        SCOPED_TRACE(url);
        std::vector<std::string> calls;
        bool ok = enumerateLayersForDocumentAtURL(
            url,
            [&](const UnopenedLayerBegin& b) {
                calls.push_back("begin " + std::to_string(int(b.width)) + "x" + std::to_string(int(b.height)) + " " +
                                std::to_string(b.layerCount) + " " + std::to_string(b.layerIndex));
            },
            [&](const RasterImage* image, bool hidden, int mode, float opacity) {
                calls.push_back(std::string(image ? "image" : "none") + " " + std::to_string(hidden) + " " +
                                std::to_string(mode) + " " + std::to_string(int(opacity * 100)));
            },
            [&] { calls.push_back("end"); });
        EXPECT_TRUE(ok);
        // The begin line holds the size, the 3 layers and the LayerIndex of 1 that write() stores.
        // Layers without an image are still reported, with a null image and their own hidden flag
        // and mode.
        EXPECT_EQ(calls, (std::vector<std::string>{"begin 20x10 3 1", "none 1 0 100", "none 0 2 100", "image 0 1 100", "end"}));
    }
    // The loop above has written this file and it reads well, so the false comes from the missing
    // callbacks.
    EXPECT_FALSE(enumerateLayersForDocumentAtURL(folder / "walk.lmz", nullptr, nullptr, nullptr));
}

TEST_F(UnopenedDocumentTest, ThumbnailsComeFromTheFile) {
    const RasterImage thumb = RasterImage::filled(16, 12, 0, 255, 0);
    // The layer differs from the thumbnail in both size and colour, so a picture composed from the
    // layers could not pass for the stored one.
    for (const auto& url : write("thumb", {{RasterImage::filled(4, 4, 1, 2, 3)}}, "4x4x240", &thumb)) {
        auto image = thumbnailImageForDocumentAtURL(url);
        ASSERT_TRUE(image) << url;
        EXPECT_EQ(image->rgba, thumb.rgba);
    }
}

}  // namespace
}  // namespace lumigra
