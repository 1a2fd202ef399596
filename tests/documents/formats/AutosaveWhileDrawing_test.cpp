// Minutes of drawing with autosave on: frames, strokes, undo and redo, and the autosave
// and its five-second retries all run on the main loop's virtual clock, while every save
// waits for a slow operation on the drawing's queue. A save must never run inside
// another one, and nothing on the main loop (a frame, a stroke, a timer) may run while a
// save waits for its operations: that is how one save nested in the next until the app
// froze.

#include "documents/support/DocumentTestSupport.h"

#include "documents/codec/EnginePixels.h"
#include "documents/support/HeadlessDocumentHost.h"
#include "engine/canvas/EngineCanvas.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace lumigra {
namespace {

using platform::RunLoop;

// A drawing whose every save waits for a slow operation (a big layer's encoding).
class SlowSavingDrawing : public LMZDocument {
public:
    static std::shared_ptr<SlowSavingDrawing> make(const std::filesystem::path& url) {
        auto document = std::shared_ptr<SlowSavingDrawing>(new SlowSavingDrawing(url));
        document->setFileType(kLMZType);
        return document;
    }
    int depth = 0, deepest = 0, saves = 0;

protected:
    explicit SlowSavingDrawing(std::filesystem::path url) : LMZDocument(std::move(url)) {}
    std::shared_ptr<platform::FileWrapper> contentsForType(const std::string& type, platform::ErrorPtr* error) override {
        deepest = std::max(deepest, ++depth);
        ++saves;
        addOperationWithBlock([] { std::this_thread::sleep_for(std::chrono::milliseconds(25)); });
        auto contents = LMZDocument::contentsForType(type, error);
        --depth;
        return contents;
    }
};

// The canvas as the drawing sees it: busy while a stroke is down, wet for a second after.
class DrawingHost : public testing::HeadlessDocumentHost {
public:
    bool isIdle() override { return !stroking; }
    bool isWet() override { return wet; }
    void imprintCanvas() override { wet = false; }
    bool stroking = false, wet = false;
};

class AutosaveWhileDrawingTest : public testing::DocumentTest {
protected:
    static constexpr int kFramesPerSecond = 60;
    // One stroke every four seconds: 2.5 s down, 1 s drying, 0.5 s before the next.
    static constexpr int kStrokeFrames = 150, kDryFrames = 60, kCycleFrames = 240;
    static constexpr int kCellSide = 4, kColumns = 16, kRows = 12;

    void SetUp() override {
        DocumentTest::SetUp();
        RunLoop::main().setClock(clock);
    }
    void TearDown() override {
        if (frameSource) frameSource->invalidate();
        if (document) document->setEngineHost(nullptr);
        DocumentTest::TearDown();
        document.reset();
        host.reset();
        RunLoop::main().setClock(platform::SystemClock::shared());
    }

    // Stroke `index` paints (or, undone, clears) its own 4 x 4 cell of the drawing layer.
    void setCell(int index, bool painted) {
        index %= kColumns * kRows;
        const int x0 = (index % kColumns) * kCellSide, y0 = (index / kColumns) * kCellSide;
        for (int y = y0; y < y0 + kCellSide; ++y)
            for (int x = x0; x < x0 + kCellSide; ++x) {
                std::uint8_t* p = &picture.rgba[(std::size_t(y) * picture.width + x) * 4];
                p[0] = 200, p[1] = 30, p[2] = 40, p[3] = painted ? 255 : 0;
                if (!painted) p[0] = p[1] = p[2] = 0;
            }
        host->synchronizeBlock([&] { drawImageIntoEngineLayer(document->layers()[1]->engineLayer, picture); });
        // The inverse, as the canvas registers it: undoing a stroke registers its redo.
        document->undoManager().registerUndo(this, [this, index, painted] { setCell(index, !painted); });
    }

    // One frame of the canvas: the stroke script, then the engine draws.
    void frame() {
        if (document->depth > 0) ++framesDuringASave;
        const int n = framesDrawn++;
        const int inCycle = n % kCycleFrames, stroke = n / kCycleFrames;
        if (inCycle == 0) host->stroking = true;
        if (inCycle == kStrokeFrames) {
            host->stroking = false;
            host->wet = true;
            auto& undo = document->undoManager();
            undo.beginUndoGrouping();
            setCell(stroke, true);
            undo.endUndoGrouping();
            strokes = stroke + 1;
            // Every fourth stroke is undone and redone straight away.
            if (strokes % 4 == 0) {
                undo.undo();
                undo.redo();
            }
        }
        if (inCycle == kStrokeFrames + kDryFrames) host->wet = false;
        host->synchronizeBlock([&] { canvasDrawFrame(host->canvas()); });
    }

    std::shared_ptr<platform::VirtualClock> clock = std::make_shared<platform::VirtualClock>(1000);
    std::shared_ptr<SlowSavingDrawing> document;
    std::shared_ptr<DrawingHost> host;
    std::shared_ptr<platform::Timer> frameSource;
    RasterImage picture = RasterImage::filled(64, 48, 0, 0, 0, 0);
    int framesDrawn = 0, framesDuringASave = 0, strokes = 0;
};

TEST_F(AutosaveWhileDrawingTest, SavesNeverNestAndTheLoopKeepsDrawingForMinutes) {
    const auto url = folder / "Minutes.lmz";
    document = SlowSavingDrawing::make(url);
    document->initialize();
    bool created = false;
    document->saveToURL(url, platform::SaveOperation::ForCreating, [&](bool ok) { created = ok; });
    ASSERT_TRUE(testing::pumpUntil([&] { return created; }));
    host = std::make_shared<DrawingHost>();
    document->setEngineHost(host);
    document->initializeCanvas(host->canvas());
    ASSERT_NE(document->layers()[1]->engineLayer, nullptr);

    auto& loop = RunLoop::main();
    frameSource = loop.scheduleTimer(1.0 / kFramesPerSecond, true, [this](platform::Timer&) { frame(); });
    const int minutes = 3, frames = minutes * 60 * kFramesPerSecond;
    for (int i = 0; i < frames; ++i) loop.advance(1.0 / kFramesPerSecond);
    frameSource->invalidate();

    EXPECT_EQ(document->deepest, 1) << "a save ran inside another one";
    EXPECT_EQ(framesDuringASave, 0) << "the main loop drew frames while a save waited for its operations";
    // Every frame came at its own time: none was lost or crowded into a save.
    EXPECT_NEAR(framesDrawn, frames, 1);
    EXPECT_EQ(strokes, frames / kCycleFrames);
    // A canvas busy most of the time is saved at least once a minute.
    EXPECT_GE(document->saves, minutes) << "the drawing was not saved as it went";

    // At rest the last strokes are saved too, and the file holds every stroke.
    loop.advance(15);
    ASSERT_TRUE(testing::pumpUntil([&] { return !document->hasUnsavedChanges() && document->depth == 0; }));
    loop.runUntilIdle();
    platform::ErrorPtr error;
    const auto bytes = testing::readBytes(url);
    auto package = LMZDocument::packageForFileData(bytes, &error);
    ASSERT_TRUE(package) << (error ? error->localizedDescription() : "");
    auto layer = package->childNamed("Layer~1.png");
    ASSERT_TRUE(layer);
    auto saved = decodePNG(layer->regularFileContents());
    ASSERT_TRUE(saved);
    int missing = 0;
    for (int s = 0; s < std::min(strokes, kColumns * kRows); ++s) {
        const int x = (s % kColumns) * kCellSide + 1, y = (s / kColumns) * kCellSide + 1;
        if (saved->rgba[(std::size_t(y) * saved->width + x) * 4 + 3] != 255) ++missing;
    }
    EXPECT_EQ(missing, 0) << "strokes missing from the saved drawing";
    EXPECT_TRUE(saved->rgba == picture.rgba) << "the saved layer differs from the drawn one";
}

}  // namespace
}  // namespace lumigra
