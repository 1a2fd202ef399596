// A save takes each layer as it is at one moment and encodes it off the main thread:
// paint that lands while the encodings run belongs to the next save, never half to this
// one, and of two encodings of one layer the later one is what the layer keeps.

#include "documents/support/DocumentTestSupport.h"

#include "documents/codec/EnginePixels.h"
#include "documents/support/HeadlessDocumentHost.h"
#include "engine/layers/EngineLayer.h"
#include "platform/foundation/PropertyListFile.h"

#include <gtest/gtest.h>

namespace lumigra {
namespace {

using testing::HeadlessDocumentHost;

class SaveSnapshotTest : public testing::DocumentTest {
protected:
    void TearDown() override {
        if (document) document->setEngineHost(nullptr);
        document.reset();
        host.reset();
        DocumentTest::TearDown();
    }
    void openOnCanvas() {
        url = folder / "Snapshot.lmz";
        document = testing::createSync(url).document;
        ASSERT_TRUE(document);
        host = std::make_shared<HeadlessDocumentHost>();
        document->setEngineHost(host);
        document->initializeCanvas(host->canvas());
        drawing = document->layers()[1]->engineLayer;
        ASSERT_TRUE(drawing);
    }
    void paint(const RasterImage& image) {
        host->synchronizeBlock([&] { drawImageIntoEngineLayer(drawing, image); });
        document->updateChangeCount(platform::ChangeKind::Done);
    }
    // The drawing layer's image and "File" key as the file on disk holds them.
    struct Saved {
        std::optional<RasterImage> layer;
        bool named = false;
    };
    Saved savedDrawingLayer() {
        auto package = LMZDocument::packageForFileData(testing::readBytes(url), nullptr);
        EXPECT_TRUE(package);
        if (!package) return {};
        Saved saved;
        if (auto file = package->childNamed("Layer~1.png")) saved.layer = decodePNG(file->regularFileContents());
        auto plist = package->childNamed("Properties.plist");
        EXPECT_TRUE(plist);
        if (!plist) return saved;
        const auto& bytes = plist->regularFileContents();
        auto properties = platform::parsePropertyList(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        const auto* layers = properties && properties->asDictionary() ? (*properties->asDictionary()).at("Layers").asArray() : nullptr;
        EXPECT_TRUE(layers && layers->size() == 2);
        if (layers && layers->size() == 2) saved.named = (*layers)[1].asDictionary()->count("File") == 1;
        return saved;
    }

    std::filesystem::path url;
    std::shared_ptr<Document> document;
    std::shared_ptr<HeadlessDocumentHost> host;
    EngineLayer* drawing = nullptr;
    const RasterImage red = RasterImage::filled(64, 48, 255, 0, 0);
    const RasterImage blue = RasterImage::filled(64, 48, 0, 0, 255);
};

TEST_F(SaveSnapshotTest, PaintDuringASaveGoesWholeToTheNextSave) {
    openOnCanvas();
    paint(red);
    bool saved = false, ok = false;
    document->saveToURL(url, platform::SaveOperation::ForOverwriting, [&](bool success) { saved = true, ok = success; });
    // The save has taken its snapshot and returned; its encoding and write go on elsewhere.
    paint(blue);
    ASSERT_TRUE(testing::pumpUntil([&] { return saved; }));
    ASSERT_TRUE(ok);
    auto first = savedDrawingLayer();
    ASSERT_TRUE(first.layer);
    EXPECT_EQ(first.layer->rgba, red.rgba);
    EXPECT_TRUE(first.named);
    EXPECT_TRUE(document->hasUnsavedChanges());

    ASSERT_TRUE(testing::saveSync(document));
    auto second = savedDrawingLayer();
    ASSERT_TRUE(second.layer);
    EXPECT_EQ(second.layer->rgba, blue.rgba);

    // Cleared, the layer has no file and its entry names none.
    paint(RasterImage::filled(64, 48, 0, 0, 0, 0));
    ASSERT_TRUE(testing::saveSync(document));
    auto cleared = savedDrawingLayer();
    EXPECT_FALSE(cleared.layer);
    EXPECT_FALSE(cleared.named);
}

TEST_F(SaveSnapshotTest, TheLaterOfTwoEncodingsIsKeptWhicheverEndsFirst) {
    openOnCanvas();
    auto layer = document->layers()[1];
    std::vector<std::function<void()>> encodings;
    auto hold = [&](std::function<void()> work) { encodings.push_back(std::move(work)); };
    paint(red);
    host->synchronizeBlock([&] { layer->downloadFileContents(hold); });
    paint(blue);
    host->synchronizeBlock([&] { layer->downloadFileContents(hold); });
    ASSERT_EQ(encodings.size(), 2u);

    // A save taken now holds the second encoding, not the contents of before.
    auto forSave = layer->contentsForSave();
    encodings[1]();
    encodings[0]();
    ASSERT_TRUE(layer->fileContents);
    EXPECT_EQ(decodePNG(*layer->fileContents)->rgba, blue.rgba);
    ASSERT_TRUE(forSave.get());
    EXPECT_EQ(decodePNG(*forSave.get())->rgba, blue.rgba);
    // Nothing changed since: the layer is clean and a save takes what it holds.
    EXPECT_FALSE(layer->isDirty());
    EXPECT_EQ(layer->contentsForSave().get(), layer->fileContents);
}

}  // namespace
}  // namespace lumigra
