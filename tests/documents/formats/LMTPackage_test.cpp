// The native package: the old form of its properties, a package folder opened and
// saved in place, and one turned without being opened.

#include "documents/support/DocumentTestSupport.h"
#include "documents/formats/LMTDocument.h"

#include "platform/files/FileWrapper.h"
#include "tests/common/ExternalTool.h"
#include "platform/foundation/PropertyListFile.h"

#include <gtest/gtest.h>

#include <numbers>

namespace lumigra {
namespace {

using platform::Array;
using platform::Dictionary;
using testing::DocumentTest;

class LMTPackageTest : public DocumentTest {
protected:
    std::filesystem::path writePackage(const std::string& name, const Dictionary& properties,
                                       const std::map<std::string, RasterImage>& layers) {
        auto url = folder / name;
        std::filesystem::create_directory(url);
        EXPECT_TRUE(platform::writePropertyListFile((url / "Properties.plist").string(), platform::Value(properties)));
        for (const auto& [file, image] : layers) testing::writeBytes(url / file, encodePNG(image));
        return url;
    }
};

TEST_F(LMTPackageTest, OldFormIsReadWithItsColoursGrainAndImageSize) {
    Dictionary old{
        {"Color0", Array{0.0, 0.0, 0.0}},
        {"Color1", Array{1.0, 1.0, 1.0}},
        {"Colors", Array{Array{255, 0, 0}, Array{0, 0, 255}, Array{255, 0, 0}}},
        {"Paper", "paper.fat.png"},
        {"PaperColor", Array{16, 32, 48}},
        {"LayerIndex", 1},
        {"Layers", Array{Dictionary{{"File", "Layer~0.png"}, {"Opacity", 100.0}},
                         Dictionary{{"Hidden", true}, {"Opacity", 40.0}}}},
    };
    auto url = writePackage("Old.lmt", old, {{"Layer~0.png", RasterImage::filled(30, 20, 255, 255, 255)}});
    auto opened = testing::openSync(url);
    ASSERT_TRUE(opened.document) << (opened.error ? opened.error->localizedDescription() : "");
    const auto& d = *opened.document;
    EXPECT_EQ(d.paperSettings().coreSize(), "30x20x240");
    EXPECT_EQ(d.paperSettings().coreGrain(), "watercolor2.paper.png");
    EXPECT_EQ(d.paperSettings().coreColor(), "#102030");
    EXPECT_EQ(d.guidesType(), "<<none>>");
    // Black and white without the mixer on screen: the white second colour swaps to
    // keep one of each.
    EXPECT_EQ(colorHexString(d.color0()), "#ffffff");
    EXPECT_EQ(colorHexString(d.color1()), "#000000");
    ASSERT_EQ(d.colors().size(), 2u);
    EXPECT_EQ(d.layers().size(), 2u);
    EXPECT_TRUE(d.layers()[1]->hidden);
    EXPECT_EQ(d.layerIndex(), 1u);
    EXPECT_FALSE(d.hasUnsavedChanges());

    // With the mixer on screen both colours are the user's to mix: they stay as saved.
    LMTDocument::keepsColorsAsSaved() = [] { return true; };
    auto mixed = writePackage("Mixed.lmt", old, {{"Layer~0.png", RasterImage::filled(30, 20, 255, 255, 255)}});
    auto reopened = testing::openSync(mixed);
    LMTDocument::keepsColorsAsSaved() = nullptr;
    ASSERT_TRUE(reopened.document);
    EXPECT_EQ(colorHexString(reopened.document->color0()), "#000000");
    EXPECT_EQ(colorHexString(reopened.document->color1()), "#ffffff");
}

TEST_F(LMTPackageTest, PackageSavedInPlaceKeepsLayerNumbersAndActivity) {
    Dictionary properties{
        {"Version", "4.0"},
        {"Paper", Dictionary{{"Size", "8x6x72"}, {"Color", "#ffffff"}, {"Grain", "<<none>>"}}},
        {"Activity", Dictionary{{"Title", "Draw a cat"}, {"Author", "Ann"}}},
        {"Layers", Array{Dictionary{{"File", "Layer~0.png"}}, Dictionary{}, Dictionary{{"File", "Layer~2.png"}, {"CompositingMode", 1}}}},
    };
    // A package with our default extension: what activity drawings are.
    auto url = writePackage("Activity.lmz", properties,
                            {{"Layer~0.png", RasterImage::filled(8, 6, 255, 255, 255)},
                             {"Layer~2.png", RasterImage::filled(8, 6, 9, 9, 9)}});
    auto opened = testing::openSync(url);
    ASSERT_TRUE(opened.document) << (opened.error ? opened.error->localizedDescription() : "");
    auto lmt = std::dynamic_pointer_cast<LMTDocument>(opened.document);
    ASSERT_TRUE(lmt && lmt->activity());
    opened.document->setColor0(*colorWithHexString("#445566"));
    ASSERT_TRUE(testing::closeSync(opened.document));

    auto written = LMTDocument::propertiesForDocumentAtURL(url);
    ASSERT_TRUE(written);
    const platform::Value root(*written);
    EXPECT_EQ(*root["Activity"]["Title"].asString(), "Draw a cat");
    const auto& layers = *root["Layers"].asArray();
    ASSERT_EQ(layers.size(), 3u);
    EXPECT_EQ(*layers[0]["File"].asString(), "Layer~0.png");
    EXPECT_TRUE(layers[1]["File"].isNull());
    EXPECT_EQ(*layers[2]["File"].asString(), "Layer~2.png");
    EXPECT_TRUE(std::filesystem::exists(url / "QuickLook" / "Preview.jpg"));
    EXPECT_FALSE(std::filesystem::exists(url / "Layer~1.png"));
}

// A package turned a quarter without being opened: the paper, every layer image and the
// thumbnail turn together, as ImageMagick reads them, the new package takes the old one's
// place whole, and the drawing opens at its new size.
TEST_F(LMTPackageTest, AnUnopenedPackageTurnsWhole) {
    Dictionary properties{
        {"Version", "4.0"},
        {"Paper", Dictionary{{"Size", "64x48x132"}, {"Color", "#ffffff"}, {"Grain", "<<none>>"}}},
        {"Layers", Array{Dictionary{{"File", "Layer~0.png"}}, Dictionary{{"File", "Layer~1.png"}}}},
    };
    auto url = writePackage("Turn.lmt", properties,
                            {{"Layer~0.png", RasterImage::filled(64, 48, 255, 255, 255)},
                             {"Layer~1.png", RasterImage::filled(64, 48, 9, 90, 200, 128)}});
    std::filesystem::create_directory(url / "QuickLook");
    testing::writeBytes(url / "QuickLook" / "Thumbnail.png", encodePNG(RasterImage::filled(32, 24, 9, 90, 200)));
    testing::writeBytes(url / "QuickLook" / "Preview.jpg", encodeJPEG(RasterImage::filled(32, 24, 9, 90, 200), 0.9));
    auto size = [&](const std::string& entry) {
        return testing::runCommand("identify -format '%w %h' " + testing::shellQuoted((url / entry).string())).output;
    };
    const std::string layer = "Layer~1.png", thumbnail = "QuickLook/Thumbnail.png", preview = "QuickLook/Preview.jpg";
    ASSERT_EQ(size(layer), "64 48");
    auto entries = [&] { return std::distance(std::filesystem::directory_iterator(folder.path()), {}); };
    const auto entriesBefore = entries();

    LMTDocument::rotateDocumentAtURL(url, std::numbers::pi / 2);
    auto turned = LMTDocument::propertiesForDocumentAtURL(url);
    ASSERT_TRUE(turned);
    EXPECT_EQ(*platform::Value(*turned)["Paper"]["Size"].asString(), "48x64x132");
    EXPECT_EQ(size(layer), "48 64");
    EXPECT_EQ(size(thumbnail), "24 32");
    EXPECT_EQ(size(preview), "24 32");
    EXPECT_EQ(size("Layer~0.png"), "48 64");
    // Nothing is left beside it: the turned package was swapped in, not written over.
    EXPECT_EQ(entries(), entriesBefore);
    auto reopened = testing::openSync(url).document;
    ASSERT_TRUE(reopened);
    EXPECT_EQ(reopened->paperSettings().coreSize(), "48x64x132");
    ASSERT_TRUE(testing::closeSync(reopened));

    // Angles too small to see leave the package untouched.
    const auto before = std::filesystem::last_write_time(url / layer);
    LMTDocument::rotateDocumentAtURL(url, 0.005);
    EXPECT_EQ(std::filesystem::last_write_time(url / layer), before);
}

}  // namespace
}  // namespace lumigra
