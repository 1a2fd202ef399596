#include "PresetTestSupport.h"

#include "engine/canvas/EngineInteractionState.h"
#include "engine/canvas/EngineStrokePass.h"
#include "engine/drawstate/CanvasGuides.h"
#include "engine/layers/EngineLayer.h"
#include "engine/input/EngineInputEvents.h"
#include "engine/tools/CanvasTools.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>

namespace lumigra::testing {
namespace {

// A pencil drag queued as a host would queue it becomes a stroke of the stylus tool.
class DrawingState : public PresetFixture {
protected:
    void SetUp() override
    {
        PresetFixture::SetUp();
        canvasSetTimeSource(canvas, [this] { return clock; });
        if (paperWidth != 64 || paperHeight != 64)
            canvasResize(canvas, paperWidth, paperHeight);
        canvasSynchronized(canvas, [&] {
            canvasCreateLayer(canvas, 0);
            canvasSelectLayer(canvas, 0);
        });
        canvasSetTool(canvas, "xmls/pen.01.xml", kToolSlotFinger | kToolSlotStylus);
    }

    void TearDown() override
    {
        canvasSetTool(canvas, nullptr, kToolSlotFinger | kToolSlotStylus);
        PresetFixture::TearDown();
    }

    void frame()
    {
        clock += 16'667;
        canvasDrawFrame(canvas);
    }

    int paintedPixels()
    {
        EngineLayer* layer = canvasGetLayer(canvas, 0);
        std::vector<uint8_t> pixels(64 * 64 * 4);
        canvasSynchronized(canvas, [&] { layerReadPixels(layer, 0, 0, 64, 64, pixels.data()); });
        int painted = 0;
        for (size_t i = 3; i < pixels.size(); i += 4)
            painted += pixels[i] != 0 ? 1 : 0;
        return painted;
    }

    int64_t clock = 1'000'000;
    int paperWidth = 64, paperHeight = 64;
};

TEST_F(DrawingState, AQueuedPencilDragPaintsTheLayer)
{
    float x = 0, y = 0;
    canvasPaperToView(canvas, 8, 32, &x, &y);
    canvasPencilTouchBegan(canvas, "pen", static_cast<uint64_t>(clock), x, y, 0.5f, 1.2f, 1, 0);
    frame();
    for (int i = 1; i <= 30; ++i) {
        float px = 0, py = 0;
        canvasPaperToView(canvas, 8.0f + 1.6f * i, 32, &px, &py);
        canvasPencilTouchMoved(canvas, "pen", static_cast<uint64_t>(clock), px, py, 0.5f, 1.2f, 1, 0);
        frame();
    }
    EXPECT_EQ(canvasGetState(canvas), kStateDrawing);
    float ex = 0, ey = 0;
    canvasPaperToView(canvas, 56, 32, &ex, &ey);
    canvasPencilTouchEnded(canvas, "pen", static_cast<uint64_t>(clock), ex, ey, 0.5f, 1.2f, 1, 0);
    frame();
    frame();
    EXPECT_EQ(canvasGetState(canvas), kStateIdle);
    EXPECT_EQ(canvas->activeTool, nullptr); // the stroke's hold on its tool ended with it
    EXPECT_GT(paintedPixels(), 40);
}

// A fast pen: 3000 px/s sampled every 8 ms, so the first move lands 24 px from where the
// pen came down and the smoothing filter trails the pen by tens of pixels. The stroke
// still covers the whole path, from the press point to where the pen lifted: its ends
// are where a slow stroke's are.
class FastStroke : public DrawingState {
protected:
    FastStroke()
    {
        windowWidth = paperWidth = 512;
        windowHeight = paperHeight = 128;
    }

    void drag(bool pencil, float fromX, float toX, float y, float speed)
    {
        constexpr float kIntervalSeconds = 0.008f;
        const float step = speed * kIntervalSeconds * (toX > fromX ? 1.0f : -1.0f);
        const int moves = static_cast<int>(std::ceil(std::fabs(toX - fromX) / std::fabs(step)));
        for (int i = 0; i <= moves; ++i) {
            const float x = i == moves ? toX : fromX + step * static_cast<float>(i);
            const auto time = static_cast<uint64_t>(clock);
            const int32_t phase = i == 0 ? kTouchBegan : i == moves ? kTouchEnded : kTouchMoved;
            if (pencil && phase == kTouchBegan) canvasPencilTouchBegan(canvas, "p", time, x, y, 0.5f, 1.2f, 1, 0);
            else if (pencil && phase == kTouchMoved) canvasPencilTouchMoved(canvas, "p", time, x, y, 0.5f, 1.2f, 1, 0);
            else if (pencil) canvasPencilTouchEnded(canvas, "p", time, x, y, 0.5f, 1.2f, 1, 0);
            else if (phase == kTouchBegan) canvasTouchBegan(canvas, "f", time, x, y);
            else if (phase == kTouchMoved) canvasTouchMoved(canvas, "f", time, x, y);
            else canvasTouchEnded(canvas, "f", time, x, y);
            clock += static_cast<int64_t>(kIntervalSeconds * 1e6f);
            canvasDrawFrame(canvas);
        }
        frame();
        frame();
    }

    // The first and last painted columns of the rows around y (top-down), or {-1, -1}.
    std::pair<int, int> paintedSpan(int y)
    {
        std::vector<uint8_t> pixels(static_cast<size_t>(paperWidth) * paperHeight * 4);
        canvasSynchronized(canvas,
                           [&] { layerReadPixels(canvasGetLayer(canvas, 0), 0, 0, paperWidth, paperHeight, pixels.data()); });
        int first = -1, last = -1;
        for (int row = paperHeight - 1 - y - 3; row <= paperHeight - 1 - y + 3; ++row)
            for (int x = 0; x < paperWidth; ++x)
                if (pixels[(static_cast<size_t>(row) * paperWidth + x) * 4 + 3] > 32) {
                    first = first < 0 ? x : std::min(first, x);
                    last = std::max(last, x);
                }
        return {first, last};
    }
};

TEST_F(FastStroke, BeginsWhereThePenCameDownAndEndsWhereItLifted)
{
    struct Case {
        const char* name;
        bool pencil;
        float fromX, toX;
    };
    auto span = [&](const Case& c, float speed) {
        canvasSynchronized(canvas, [&] { layerClear(canvasGetLayer(canvas, 0)); });
        drag(c.pencil, c.fromX, c.toX, 64, speed);
        return paintedSpan(64);
    };
    for (const Case& c : {Case{"pencil, rightwards", true, 40, 470}, Case{"finger, rightwards", false, 40, 470},
                          Case{"pencil, leftwards", true, 470, 40}}) {
        SCOPED_TRACE(c.name);
        const auto slow = span(c, 300);
        const auto fast = span(c, 3000);
        ASSERT_GE(slow.first, 0) << "nothing painted";
        // The slow stroke is the reference: the pen's width and its pressure ramp decide
        // where paint shows at either end, not the pen's speed.
        EXPECT_LE(std::abs(slow.first - 40), 6);
        EXPECT_LE(std::abs(slow.second - 470), 6);
        EXPECT_LE(std::abs(fast.first - slow.first), 2) << "fast " << fast.first << ", slow " << slow.first;
        EXPECT_LE(std::abs(fast.second - slow.second), 2) << "fast " << fast.second << ", slow " << slow.second;
    }
}

// The host that paints a stroke itself: it sees every sample in paper pixels and paints
// into the override-draw layer; the engine shows and commits what it painted.
struct OverrideHost {
    bool accept = true;
    std::vector<EngineOverrideDraw> samples;
    EngineCanvas* canvas = nullptr;
    static OverrideHost*& active()
    {
        static OverrideHost* host = nullptr;
        return host;
    }
    static uint8_t draw(EngineOverrideDraw* request)
    {
        OverrideHost* self = active();
        self->samples.push_back(*request);
        if (request->initialization) {
            if (!self->accept)
                return 0;
            *request->opacity = 0.5f;
            return 1;
        }
        // Paints the whole layer opaque red.
        if (EngineLayer* layer = canvasGetOverrideDrawLayer(self->canvas)) {
            std::vector<uint8_t> red(layerGetPixelWidth(layer) * layerGetPixelHeight(layer) * 4);
            for (size_t i = 0; i < red.size(); i += 4)
                red[i] = red[i + 3] = 255;
            layerWritePixels(layer, red.data());
        }
        return 0;
    }
};

class OverrideDraw : public DrawingState {
protected:
    void SetUp() override
    {
        DrawingState::SetUp();
        overrideHost.canvas = canvas;
        OverrideHost::active() = &overrideHost;
        EngineCallbacks callbacks = host->drawableCallbacks();
        callbacks.overrideDraw = &OverrideHost::draw;
        canvasSetCallbacks(canvas, host.get(), &callbacks);
    }
    void TearDown() override
    {
        DrawingState::TearDown();
        OverrideHost::active() = nullptr;
    }
    void drag()
    {
        float x = 0, y = 0;
        canvasPaperToView(canvas, 8, 32, &x, &y);
        canvasTouchBegan(canvas, "f", static_cast<uint64_t>(clock), x, y);
        frame();
        for (int i = 1; i <= 20; ++i) {
            canvasTouchMoved(canvas, "f", static_cast<uint64_t>(clock), x + 2.0f * i, y);
            frame();
        }
        canvasTouchEnded(canvas, "f", static_cast<uint64_t>(clock), x + 42, y);
        frame();
        frame();
    }
    Rgba layerPixel(int x, int y) { return pixel(canvasGetLayer(canvas, 0), x, y); }
    OverrideHost overrideHost;
};

TEST_F(OverrideDraw, TheHostPaintsTheStrokeAtTheOpacityItChose)
{
    drag();
    ASSERT_GE(overrideHost.samples.size(), 3u);
    const EngineOverrideDraw& first = overrideHost.samples.front();
    EXPECT_EQ(first.initialization, 1);
    EXPECT_NEAR(first.x, 8, 0.01);
    EXPECT_NEAR(first.y, 32, 0.01);
    for (size_t i = 1; i < overrideHost.samples.size(); ++i) {
        EXPECT_EQ(overrideHost.samples[i].initialization, 0);
        EXPECT_EQ(overrideHost.samples[i].opacity, nullptr);
    }
    EXPECT_EQ(canvasGetState(canvas), kStateIdle);
    EXPECT_EQ(canvas->strokePass->type, 0) << "the override pass is gone after its commit";
    // The host's red at the opacity it chose, everywhere it painted; no pen stroke.
    EXPECT_TRUE(near(layerPixel(2, 60), {128, 0, 0, 128}));
    EXPECT_TRUE(near(layerPixel(30, 32), {128, 0, 0, 128}));
}

TEST_F(OverrideDraw, ADeclinedOfferLeavesTheStrokeToTheTool)
{
    overrideHost.accept = false;
    drag();
    EXPECT_EQ(overrideHost.samples.size(), 1u) << "only the offer";
    EXPECT_TRUE(near(layerPixel(2, 60), {0, 0, 0, 0}));
    EXPECT_GT(paintedPixels(), 40) << "the pen drew the stroke";
}

// The felt marker lays its stamps by their maximum and multiplies into the layer: over
// white, every pixel of the stroke, its soft edge included, is white darkened toward the
// marker's colour in the same proportion on every channel.
class MarkerStroke : public DrawingState {
protected:
    void SetUp() override
    {
        DrawingState::SetUp();
        fill(canvasGetLayer(canvas, 0), {255, 255, 255, 255});
        canvasSetTool(canvas, "xmls/marker.01.xml", kToolSlotFinger | kToolSlotStylus);
    }
    // A slow horizontal pencil line along paper row 32.
    void drawLine()
    {
        auto at = [&](float x, auto send) {
            float vx = 0, vy = 0;
            canvasPaperToView(canvas, x, 32, &vx, &vy);
            send(canvas, "pen", static_cast<uint64_t>(clock), vx, vy, 0.5f, 1.2f, 1.0f, 0.0f);
            frame();
        };
        at(4, canvasPencilTouchBegan);
        for (int i = 1; i <= 40; ++i) at(4.0f + 1.4f * static_cast<float>(i), canvasPencilTouchMoved);
        at(60, canvasPencilTouchEnded);
        frame();
    }
};

TEST_F(MarkerStroke, EdgesDarkenTowardTheMarkerColourWithoutAFringe)
{
    drawLine();
    EngineLayer* layer = canvasGetLayer(canvas, 0);
    // White darkened by the colour (0.1, 0.35, 0.8) at coverage a is 1 − a (1 − colour):
    // each channel's darkening is a times (0.9, 0.65, 0.2).
    const float darkening[3] = {0.9f * 255, 0.65f * 255, 0.2f * 255};
    const Rgba body = pixel(layer, 32, 32);
    const float bodyCoverage = (255.0f - body[1]) / darkening[1];
    EXPECT_NEAR(bodyCoverage, 0.57f, 0.04f) << "the marker's opacity at half pressure";

    int edgePixels = 0;
    for (int row = 16; row < 48; ++row) {
        const Rgba p = pixel(layer, 32, row);
        const float coverage = (255.0f - p[1]) / darkening[1];
        if (coverage < 0.02f)
            continue;
        edgePixels += coverage < bodyCoverage * 0.9f ? 1 : 0;
        EXPECT_NEAR(255.0f - p[0], coverage * darkening[0], 4) << "row " << row;
        EXPECT_NEAR(255.0f - p[2], coverage * darkening[2], 4) << "row " << row;
    }
    EXPECT_GT(edgePixels, 0) << "the line has a soft edge to look at";
}

// The grid ruler: a slanting pencil drag with spacing g paints a line from the node
// nearest its start along the one direction the grid locked it to, read back from the
// layer. With sloped grid lines on (the app's default) a drag that is neither near an
// axis nor near a diagonal still locks, to the nearer of the two, and never stays a dot.
class GridStroke : public DrawingState {
protected:
    GridStroke()
    {
        windowWidth = paperWidth = 256;
        windowHeight = paperHeight = 256;
    }

    void drag(float fromX, float fromY, float toX, float toY)
    {
        constexpr int kMoves = 40;
        for (int i = 0; i <= kMoves; ++i) {
            const float t = static_cast<float>(i) / kMoves;
            float x = 0, y = 0;
            canvasPaperToView(canvas, fromX + (toX - fromX) * t, fromY + (toY - fromY) * t, &x, &y);
            const auto time = static_cast<uint64_t>(clock);
            if (i == 0) canvasPencilTouchBegan(canvas, "p", time, x, y, 0.5f, 1.2f, 1, 0);
            else if (i < kMoves) canvasPencilTouchMoved(canvas, "p", time, x, y, 0.5f, 1.2f, 1, 0);
            else canvasPencilTouchEnded(canvas, "p", time, x, y, 0.5f, 1.2f, 1, 0);
            frame();
        }
        frame();
        frame();
    }

    // Painted paper pixels, top-down.
    std::vector<std::pair<int, int>> painted()
    {
        std::vector<uint8_t> pixels(static_cast<size_t>(paperWidth) * paperHeight * 4);
        canvasSynchronized(canvas,
                           [&] { layerReadPixels(canvasGetLayer(canvas, 0), 0, 0, paperWidth, paperHeight, pixels.data()); });
        std::vector<std::pair<int, int>> points;
        for (int row = 0; row < paperHeight; ++row)
            for (int x = 0; x < paperWidth; ++x)
                if (pixels[(static_cast<size_t>(row) * paperWidth + x) * 4 + 3] > 32)
                    points.emplace_back(x, paperHeight - 1 - row);
        return points;
    }
};

TEST_F(GridStroke, ASlantingDragPaintsALineAlongTheLockedDirection)
{
    struct Case {
        uint32_t spacing;
        bool sloped;
        float toX, toY; // the drag goes from (60, 100) to here
        bool diagonal;  // the line expected: along the diagonal, else along the x axis
    };
    const Case cases[] = {
        {8, false, 200, 130, false},  {20, false, 200, 130, false}, // 12° off the axis
        {8, true, 200, 130, false},   {20, true, 200, 130, false},  // the axis is nearer
        {8, false, 190, 200, false},  {20, false, 190, 200, false}, // 38°: still an axis
        {8, true, 180, 180, true},    {20, true, 180, 180, true},   // 34°: the diagonal is nearer
        {8, true, 170, 210, true},    {20, true, 170, 210, true},   // 45°
    };
    constexpr float kFromX = 60, kFromY = 100;
    constexpr int kReach = 6; // the pen's half width and its soft edge
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "spacing " << c.spacing << (c.sloped ? ", sloped" : "") << ", to "
                                          << c.toX << ", " << c.toY);
        canvasSynchronized(canvas, [&] { layerClear(canvasGetLayer(canvas, 0)); });
        canvasSetGridSpacing(canvas, c.spacing);
        canvasSetIntParameter(canvas, "SlopedGridEnabled", c.sloped ? 1 : 0);
        drag(kFromX, kFromY, c.toX, c.toY);
        const float g = static_cast<float>(c.spacing) * canvas->scale;
        const float nodeX = std::round(kFromX / g) * g, nodeY = std::round(kFromY / g) * g;
        const auto points = painted();
        ASSERT_FALSE(points.empty()) << "the drag painted nothing";
        int left = paperWidth, right = 0, off = 0;
        for (auto [x, y] : points) {
            left = std::min(left, x);
            right = std::max(right, x);
            const float away = c.diagonal ? std::fabs((y - nodeY) - (x - nodeX)) / std::sqrt(2.0f) : std::fabs(y - nodeY);
            off += away > kReach ? 1 : 0;
        }
        EXPECT_EQ(off, 0) << "pixels off the locked line";
        EXPECT_LE(std::fabs(left - nodeX), kReach) << "the line starts at the start's grid node";
        EXPECT_GT(right - left, c.diagonal ? 80 : 100) << "a line, not a dot";
    }
}

} // namespace
} // namespace lumigra::testing
