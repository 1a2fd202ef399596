// Hatching on large paper: vertical strokes drawn quickly one after another, each begun
// a moment after the last ended, with the mouse through the window's own touch path.
// Every event of every stroke is painted: the last stroke's end, its drying, a save or a
// frame that took long must not swallow any of the next one.

#include "canvas/support/CanvasScreenFixture.h"

#include "documents/Document.h"
#include "documents/model/PaperSettings.h"
#include "engine/canvas/EngineCanvas.h"
#include "engine/tools/CanvasTools.h"
#include "platform/view/animation/FrameClock.h"
#include "platform/view/input/TouchSequencer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace lumigra {
namespace {

using platform::FrameClock;

class CanvasQuickStrokesTest : public testing::CanvasScreenTest {
protected:
    void SetUp() override {
        CanvasScreenTest::SetUp();
        windowFrame = {0, 0, 1024, 768};
        Document::setLastPaperSettings(PaperSettings::settingsWithSize("4096x4096x132"));
        showNewDrawing("Hatching.lmz");
        ASSERT_NE(canvas(), nullptr);
        bool loaded = false;
        screen->tools().toolDidLoadObserver = [&] { loaded = true; };
        screen->tools().selectToolCase("brush");
        ASSERT_TRUE(testing::pumpUntil([&] { return loaded; }));
        screen->tools().toolDidLoadObserver = nullptr;
        frames(10);
    }

    // The main thread is busy for that long: the clock moves on, no frame is drawn, and
    // the pointer's events wait to be delivered together afterwards.
    static void stall(double seconds) { FrameClock::shared().useVirtualTime(FrameClock::shared().now() + seconds); }

    // A vertical stroke at x from y0 to y1 in `seconds`, one pointer event a frame. With
    // `stalls`, the main thread is busy twice: early on, while a few events arrive, and
    // at the end, while the rest of the stroke and its lift arrive, all drawn by the
    // frame after the pause.
    void verticalStroke(platform::TouchSequencer& mouse, double x, double y0, double y1, double seconds,
                        bool stalls = false) {
        const int steps = int(seconds * 60);
        const int early = steps / 5, late = steps * 2 / 3;
        mouse.down(1, {x, y0});
        frames(1);
        for (int i = 1; i <= steps; ++i) {
            if (stalls && (i == early || i == late)) stall(0.6);
            mouse.move(1, {x, y0 + (y1 - y0) * i / steps});
            const bool held = stalls && ((i >= early && i < early + 5) || i >= late);
            if (!held) frames(1);
        }
        mouse.up(1);
        frames(1);
    }

    // How much of the paper column under view x is painted between the view rows y0 and
    // y1, as a fraction.
    double paintedFraction(double x, double y0, double y1) {
        const auto pixels = layerPixels(document->layerIndex());
        const int w = canvasGetWidth(canvas()), h = canvasGetHeight(canvas());
        const platform::AffineTransform t = screen->canvasView()->canvasTransform();
        // View points to paper pixels: the transform maps paper points, from the paper's
        // centre, onto the view.
        const platform::AffineTransform inverse = t.inverted();
        int painted = 0, total = 0;
        for (double y = y0 + 6; y <= y1 - 6; y += 1) {
            const platform::Point p = inverse.apply({x, y});
            const int px = int(p.x + w / 2.0), py = int(p.y + h / 2.0);
            if (px < 0 || py < 0 || px >= w || py >= h) continue;
            ++total;
            bool any = false;
            for (int dx = -8; dx <= 8 && !any; ++dx) {
                const int cx = std::clamp(px + dx, 0, w - 1);
                any = pixels[(std::size_t(h - 1 - py) * w + cx) * 4 + 3] != 0;
            }
            painted += any;
        }
        return total ? double(painted) / total : 0;
    }
};

TEST_F(CanvasQuickStrokesTest, QuickStrokesOnLargePaperArePaintedWhole) {
    platform::TouchSequencer mouse(window);
    const double y0 = 40, y1 = 740;
    std::vector<double> xs;
    for (int i = 0; i < 12; ++i) xs.push_back(150 + i * 60);
    for (std::size_t i = 0; i < xs.size(); ++i) {
        // Every other stroke meets a busy main thread part way (a save, a long frame).
        verticalStroke(mouse, xs[i], y0, y1, 0.55, i % 2 == 1);
        frames(18);  // 0.3 s before the next
    }
    frames(240);
    for (std::size_t i = 0; i < xs.size(); ++i)
        EXPECT_GT(paintedFraction(xs[i], y0, y1), 0.97) << "stroke " << i + 1 << " at x " << xs[i];
}

// Whatever dries the canvas while a stroke is held waits for the stroke's end: a tool
// load that finishes (the brush picked with a key just before drawing, a setting that
// loads the tool again) or a save that waited too long for the canvas to rest. The
// stroke keeps painting to its end with the tool it began with.
TEST_F(CanvasQuickStrokesTest, ADryAskedForDuringAStrokeLeavesItWhole) {
    struct Case {
        const char* name;
        std::function<void()> midStroke;
    };
    auto loadInBackground = [&](const char* toolCase) {
        ToolCase::setCurrentToolCaseIdentifier(toolCase);
        screen->tools().loadToolInBackground(false);  // its end waits on the main queue
    };
    const Case cases[] = {
        {"the same tool loaded again", [&] { loadInBackground("brush"); }},
        {"another tool case loaded", [&] { loadInBackground("pen"); }},
        {"a save that waited too long", [&] { screen->editing().imprintCanvas(); }},
    };
    platform::TouchSequencer mouse(window);
    double x = 150;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double y0 = 40, y1 = 740;
        const int steps = 33;
        mouse.down(1, {x, y0});
        frames(1);
        for (int i = 1; i <= steps; ++i) {
            if (i == 4) c.midStroke();
            mouse.move(1, {x, y0 + (y1 - y0) * i / steps});
            frames(1);
        }
        mouse.up(1);
        frames(30);
        EXPECT_GT(paintedFraction(x, y0, y1), 0.97) << "stroke at x " << x;
        EXPECT_FALSE(canvasIsWet(canvas())) << "the dry asked for is done at the stroke's end";
        x += 120;
    }
}

}  // namespace
}  // namespace lumigra
