/*
 * Puts a canvas screen in a window for tests, paints on it with made-up touches and reads back the
 * pixels. The shared frame clock runs on virtual time from SetUp to TearDown, so animation and
 * touch times move on only when frames are advanced. show() fills the document, screen and window
 * that the other helpers work on, so it or showNewDrawing() comes before stroke(), the pixel
 * readers and saveCloseAndReopen().
 */
#include "canvas/support/CanvasScreenFixture.h"

#include "app/stylus/StylusesManager.h"
#include "common/QtApplication.h"
#include "engine/layers/EngineLayer.h"
#include "platform/view/animation/FrameClock.h"

#include <cstring>

namespace lumigra::testing {

using platform::FrameClock;

void CanvasScreenTest::SetUp() {
    DocumentTest::SetUp();
    ensureQtApplication();
    FrameClock::shared().useVirtualTime();
    ToolCase::resetForTesting();
    StylusesManager::sharedManager().resetForTesting();
}

// The screen stops rendering and leaves the window before the document loses its engine host.
// Pending working-document writes are waited for before the base class tears down, and real time
// returns last because the closing frames need the virtual clock.
void CanvasScreenTest::TearDown() {
    if (screen) screen->stopRendering();
    if (window) window->setRootViewController(nullptr);
    // Bars still sliding away finish: an animation left on the shared clock would hold
    // the screen's views past the end of the program.
    FrameClock::shared().advanceFrames(60);
    if (document) document->setEngineHost(nullptr);
    screen.reset();
    window.reset();
    CanvasViewController::waitForLastWorkingDocumentWrites();
    DocumentTest::TearDown();
    document.reset();
    FrameClock::shared().useRealTime();
}

void CanvasScreenTest::show(const std::shared_ptr<Document>& shown,
                            const std::function<void(CanvasViewController&)>& beforeShowing, bool waitForTool) {
    document = shown;
    screen = CanvasViewController::canvasViewController(document);
    screen->feedback().playSound = [this](const std::string& name) { sounds.push_back(name); };
    screen->feedback().presentToast = [this](const std::string& title, const std::string&) { toasts.push_back(title); };
    screen->feedback().presentAlert = [this](const std::string& title, const std::string& message) {
        alerts.push_back(title);
        alertMessages.push_back(message);
    };
    document->setEngineHost(screen);
    // The hook runs with the feedback recorders and engine host in place but no window yet, so a
    // test can still change the screen before its first layout.
    if (beforeShowing) beforeShowing(*screen);
    window = platform::Window::create(windowFrame);
    window->setRootViewController(screen);
    window->makeKeyAndVisible();
    window->layoutIfNeeded();
    if (!waitForTool) {
        FrameClock::shared().advanceFrames(2);
        return;
    }
    // The canvas loads its first tool in the background; a drawing is ready to paint
    // once that load is back on the main queue.
    auto toolLoaded = std::make_shared<bool>(false);
    screen->tools().toolDidLoadObserver = [toolLoaded] { *toolLoaded = true; };
    frames(2);
    if (canvas()) pumpUntil([&] { return *toolLoaded; });
    // Later loads must not reach this flag, and tests install observers of their own.
    screen->tools().toolDidLoadObserver = nullptr;
}

void CanvasScreenTest::showNewDrawing(const std::string& name) {
    auto url = folder / name;
    ASSERT_TRUE(createSync(url).document);
    show(openSync(url).document);
    ASSERT_NE(canvas(), nullptr);
}

// Gives null when saving or closing fails. The reopened document is not shown: the document member
// still points to the closed one, and the caller closes the new one.
std::shared_ptr<Document> CanvasScreenTest::saveCloseAndReopen() {
    const auto url = document->fileURL();
    if (!saveSync(document)) return nullptr;
    screen->stopRendering();
    document->setEngineHost(nullptr);
    if (!closeSync(document)) return nullptr;
    return openSync(url).document;
}

void CanvasScreenTest::frames(int count) {
    FrameClock::shared().advanceFrames(count);
    if (framesRunMainQueue) platform::RunLoop::main().runOnce();
}

void CanvasScreenTest::stroke(const std::vector<StrokePoint>& points, platform::TouchType type, double force) {
    auto touch = std::make_shared<platform::Touch>();
    touch->type = type;
    touch->force = force;
    touch->maximumPossibleForce = 1;
    touch->window = window;
    touch->view = screen->canvasView();
    for (std::size_t i = 0; i < points.size(); ++i) {
        // Three points give Began, Moved, Ended and two give Began, Ended. The first test wins, so
        // a single point sends Began alone.
        touch->phase = i == 0 ? platform::TouchPhase::Began
                              : i + 1 == points.size() ? platform::TouchPhase::Ended : platform::TouchPhase::Moved;
        touch->previousWindowLocation = touch->windowLocation;
        touch->windowLocation = {points[i].x, points[i].y};
        // With framesBetweenTouches off the clock stands still, so all touches of the stroke carry
        // the same time.
        touch->timestamp = FrameClock::shared().now();
        platform::Event event;
        event.allTouches = {touch};
        auto& view = *screen->canvasView();
        if (i == 0) view.touchesBegan({touch}, event);
        else if (i + 1 == points.size()) view.touchesEnded({touch}, event);
        else view.touchesMoved({touch}, event);
        if (framesBetweenTouches) frames(1);
    }
    if (framesBetweenTouches) frames(2);
}

// Rows come in stored order without their padding: a layer 100 pixels wide gives 400 bytes per
// row, whatever its stride. The result is empty when there is no engine layer or no pixels to
// lock.
std::vector<uint8_t> CanvasScreenTest::layerPixels(std::size_t index) {
    std::vector<uint8_t> out;
    screen->synchronizeBlock([&] {
        EngineLayer* layer = document->layers()[index]->engineLayer;
        if (!layer) return;
        const uint8_t* pixels = layerLockPixels(layer, true);
        if (!pixels) return;
        const std::size_t rowBytes = std::size_t(layerGetPixelWidth(layer)) * 4, stride = layerGetBytesPerRow(layer);
        for (uint32_t y = 0; y < layerGetPixelHeight(layer); ++y)
            out.insert(out.end(), pixels + y * stride, pixels + y * stride + rowBytes);
        layerUnlockPixels(layer);
    });
    return out;
}

std::array<uint8_t, 4> CanvasScreenTest::layerPixel(std::size_t index, int x, int y) {
    std::array<uint8_t, 4> rgba{};
    screen->synchronizeBlock([&] {
        EngineLayer* layer = document->layers()[index]->engineLayer;
        if (!layer) return;
        const uint8_t* pixels = layerLockPixels(layer, true);
        const int h = int(layerGetPixelHeight(layer));
        // Here y counts against the stored row order: in a layer 240 pixels high, y = 0 reads
        // stored row 239 and y = 239 reads row 0. Both x and y must lie inside the layer.
        std::memcpy(rgba.data(), pixels + std::size_t(h - 1 - y) * layerGetBytesPerRow(layer) + std::size_t(x) * 4, 4);
        layerUnlockPixels(layer);
    });
    return rgba;
}

}  // namespace lumigra::testing
