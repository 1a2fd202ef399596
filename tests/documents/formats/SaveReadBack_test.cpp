// A save of a drawing on a canvas whose layers a worker reads back and whose preview it
// composes: the thread that paints only leases the layers' textures, and painting that
// goes on at once (before the worker has read anything) must not reach the file. The file is the one the save on the painting
// thread alone writes, pixel for pixel, and a failed write is still reported.

#include "documents/support/DocumentTestSupport.h"

#include "documents/codec/EnginePixels.h"
#include "documents/lmz/LMZContainer.h"
#include "documents/support/HeadlessDocumentHost.h"
#include "documents/zip/FileWrapperZip.h"
#include "engine/canvas/EngineCanvas.h"
#include "engine/layers/EngineLayer.h"

#include <gtest/gtest.h>

#include <csignal>
#include <future>
#include <sys/resource.h>

namespace lumigra {
namespace {

using platform::FileWrapper;
using testing::HeadlessDocumentHost;

constexpr int kDrawingLayers = 3;

// A picture per layer and per moment that no other layer or moment shares.
RasterImage picture(int layer, int moment) {
    RasterImage image = RasterImage::filled(64, 48, 0, 0, 0, 0);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x) {
            std::uint8_t* p = image.pixel(x, y);
            if ((x + y + moment) % 3 == 0) continue;  // clear pixels keep no colour
            p[0] = std::uint8_t(layer * 70 + moment * 20), p[1] = std::uint8_t(x * 4), p[2] = std::uint8_t(y * 5), p[3] = 255;
        }
    return image;
}

class SaveReadBackTest : public testing::DocumentTest {
protected:
    void TearDown() override {
        if (document) {
            document->destroyCanvas(host->canvas());
            document->setEngineHost(nullptr);
            document->waitUntilAllOperationsAreFinished();
        }
        document.reset();
        host.reset();
        DocumentTest::TearDown();
    }

    void open(const std::string& name, bool worker) {
        document = testing::createSync(folder / name).document;
        ASSERT_TRUE(document);
        host = std::make_shared<HeadlessDocumentHost>();
        if (worker) host->useReadBackWorker();
        document->setEngineHost(host);
        document->initializeCanvas(host->canvas());
        for (int i = 2; i <= kDrawingLayers; ++i) document->insertLayerAtIndex(std::size_t(i));
        ASSERT_EQ(document->layers().size(), std::size_t(kDrawingLayers + 1));
    }
    void paint(int moment) {
        for (int i = 1; i <= kDrawingLayers; ++i)
            host->synchronizeBlock([&] { drawImageIntoEngineLayer(document->layers()[std::size_t(i)]->engineLayer, picture(i, moment)); });
    }
    // Saves what `moment` painted while the next moment is painted over every layer the
    // instant the save has begun; the save's result.
    bool saveWhilePainting(int moment) {
        paint(moment);
        document->updateChangeCount(platform::ChangeKind::Done);
        // The worker reads nothing of this save before the next moment is painted.
        std::promise<void> painted;
        if (auto* worker = host->readBackWorker()) worker->post([later = painted.get_future().share()] { later.wait(); });
        bool done = false, saved = false;
        document->saveToURL(document->fileURL(), platform::SaveOperation::ForOverwriting, [&](bool ok) {
            done = true;
            saved = ok;
        });
        paint(moment + 1);
        painted.set_value();
        EXPECT_TRUE(testing::pumpUntil([&] { return done; }));
        document->waitUntilAllOperationsAreFinished();
        return saved;
    }
    std::shared_ptr<FileWrapper> savedPackage() const {
        const auto bytes = testing::readBytes(document->fileURL());
        auto layout = parseLMZLayout(bytes);
        if (!layout) return nullptr;
        auto unpacked = fileWrapperWithCompressedData(layout->archive);
        EXPECT_TRUE(unpacked.complete()) << int(unpacked.status) << " at " << unpacked.failedEntry;
        return unpacked.complete() ? unpacked.root : nullptr;
    }

    std::shared_ptr<Document> document;
    std::shared_ptr<HeadlessDocumentHost> host;
};

std::vector<std::uint8_t> entry(const FileWrapper& package, const std::string& path) {
    const FileWrapper* at = &package;
    std::shared_ptr<FileWrapper> child;
    std::size_t start = 0;
    for (std::size_t slash; (slash = path.find('/', start)) != std::string::npos; start = slash + 1) {
        child = at->childNamed(path.substr(start, slash - start));
        if (!child) return {};
        at = child.get();
    }
    auto file = at->childNamed(path.substr(start));
    return file ? file->regularFileContents() : std::vector<std::uint8_t>{};
}

// Twice in a row, so the second save also frees the first one's preview picture.
TEST_F(SaveReadBackTest, TheFileHoldsTheLayersAsTheSaveBeganAndMatchesASaveWithoutTheWorker) {
    std::vector<std::shared_ptr<FileWrapper>> packages;
    for (const bool worker : {false, true}) {
        SCOPED_TRACE(worker ? "read back on the worker" : "read back while painting");
        open(worker ? "Worker.lmz" : "Painting.lmz", worker);
        if (::testing::Test::HasFatalFailure()) return;
        for (int moment : {0, 2}) {
            ASSERT_TRUE(saveWhilePainting(moment));
            auto package = savedPackage();
            ASSERT_TRUE(package);
            for (int i = 1; i <= kDrawingLayers; ++i) {
                auto layer = decodePNG(entry(*package, "Layer~" + std::to_string(i) + ".png"));
                ASSERT_TRUE(layer) << "layer " << i;
                EXPECT_EQ(layer->rgba, picture(i, moment).rgba) << "layer " << i << " at moment " << moment;
            }
            if (moment == 2) packages.push_back(package);
        }
        // The canvas goes with every picture the worker was reading still to free.
        document->destroyCanvas(host->canvas());
        document->setEngineHost(nullptr);
        ASSERT_TRUE(testing::closeSync(document));
        document.reset();
        host.reset();
    }
    ASSERT_EQ(packages.size(), 2u);
    for (const std::string path : {"Layer~1.png", "Layer~2.png", "Layer~3.png", "Properties.plist", "QuickLook/Preview.jpg",
                                   "QuickLook/Thumbnail.png"}) {
        EXPECT_FALSE(entry(*packages[1], path).empty()) << path;
        EXPECT_EQ(entry(*packages[0], path), entry(*packages[1], path)) << path;
    }
}

// A disk that fills up: the save fails, says so, and the file keeps the last save.
TEST_F(SaveReadBackTest, AFullDiskStillFailsTheSave) {
    open("Full.lmz", true);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    ASSERT_TRUE(saveWhilePainting(0));
    const auto before = testing::readBytes(document->fileURL());

    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ::getrlimit(RLIMIT_FSIZE, &old);
    rlimit small = old;
    small.rlim_cur = 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved = saveWhilePainting(2);
    ::setrlimit(RLIMIT_FSIZE, &old);

    EXPECT_FALSE(saved);
    EXPECT_TRUE(document->documentState() & platform::DocumentState::SavingError);
    EXPECT_TRUE(document->lastError());
    EXPECT_EQ(testing::readBytes(document->fileURL()), before);
    EXPECT_TRUE(document->hasUnsavedChanges());
}

// The screen lets its canvas go under the engine lock, which the worker needs to read the
// layers: a save still being read then (its preview composed on the canvas's own
// context, as for a clipped layer) neither holds the canvas's end up for good nor fails.
TEST_F(SaveReadBackTest, TheCanvasGoesUnderTheEngineLockWhileTheWorkerStillReads) {
    open("Going.lmz", true);
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    paint(0);
    host->synchronizeBlock([&] { canvasSetLayerGrouped(host->canvas(), 2, true); });
    document->updateChangeCount(platform::ChangeKind::Done);
    std::promise<void> go;
    host->readBackWorker()->post([later = go.get_future().share()] { later.wait(); });
    bool done = false, saved = false;
    document->saveToURL(document->fileURL(), platform::SaveOperation::ForOverwriting, [&](bool ok) {
        done = true;
        saved = ok;
    });
    host->synchronizeBlock([&] {
        go.set_value();
        document->destroyCanvas(host->canvas());
    });
    EXPECT_TRUE(testing::pumpUntil([&] { return done; }));
    EXPECT_TRUE(saved);
    document->setEngineHost(nullptr);
    ASSERT_TRUE(testing::closeSync(document));
    document.reset();
}

}  // namespace
}  // namespace lumigra
