#pragma once

// A drawing shown by a real canvas screen in a window that is never put on screen: the
// view layer's clock runs on virtual time, each frame renders the engine headless, and
// input goes in through the canvas view's own touch methods.

#include "canvas/screen/CanvasViewController.h"
#include "documents/support/DocumentTestSupport.h"
#include "platform/view/core/Window.h"
#include "platform/view/input/Touch.h"

#include <QImage>
#include <functional>
#include <memory>
#include <vector>

namespace lumigra::testing {

class CanvasScreenTest : public DocumentTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Shows the drawing in a new screen and renders until the canvas holds its layers.
    // `beforeShowing` runs on the new screen before it has a window or a canvas. Unless
    // `waitForTool` is false, waits until the first tool is loaded; if it is false, only
    // frames are drawn (the main queue does not run), so the tool is not loaded yet.
    void show(const std::shared_ptr<Document>& document,
              const std::function<void(CanvasViewController&)>& beforeShowing = {}, bool waitForTool = true);
    // Creates a drawing of that name and shows it.
    void showNewDrawing(const std::string& name);
    // Saves, takes the canvas down, closes and opens the file again (none on failure).
    std::shared_ptr<Document> saveCloseAndReopen();
    // Draws frames, then runs the main queue once (unless `framesRunMainQueue` is off:
    // then background work that answers on the main queue, a tool load, waits).
    void frames(int count = 1);
    bool framesRunMainQueue = true;
    // The window `show` opens (small by default: most tests need no room).
    platform::Rect windowFrame{0, 0, 160, 120};
    EngineCanvas* canvas() const { return screen->canvasView()->canvas(); }

    // A finger (or pen) stroke through the canvas view's touch methods, in view points.
    struct StrokePoint {
        double x, y;
    };
    void stroke(const std::vector<StrokePoint>& points, platform::TouchType type = platform::TouchType::Direct,
                double force = 1);
    // Whether stroke() lets a frame pass after each event; without, its events arrive as a
    // busy app reads them, all in one turn of its event loop.
    bool framesBetweenTouches = true;
    // The layer's pixels as the engine holds them (RGBA premultiplied, rows bottom-up).
    std::vector<uint8_t> layerPixels(std::size_t index);
    // The premultiplied RGBA of one paper pixel (top-down coordinates) of a layer.
    std::array<uint8_t, 4> layerPixel(std::size_t index, int x, int y);

    std::shared_ptr<Document> document;
    std::shared_ptr<CanvasViewController> screen;
    std::shared_ptr<platform::Window> window;
    std::vector<std::string> sounds, toasts, alerts, alertMessages;
};

}  // namespace lumigra::testing
