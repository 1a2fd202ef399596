// Tool samples: made off the main thread on an engine canvas of their own, they differ
// between tools and with a tool's settings, are reused from the cache, and show what the
// same stroke with the same settings paints on another canvas.

#include "ToolsTestSupport.h"

#include "platform/foundation/RunLoop.h"
#include "tools/sketch/ToolSketchMaker.h"

#include <QImage>
#include <gtest/gtest.h>
#include <numbers>

namespace lumigra::testing {
namespace {

// Painted counts the pixels whose alpha is above zero, however faint; meanAlpha averages alpha
// over the whole image, from 0 to 255. The first reacts to the width of a stroke, the second also
// to its opacity.
struct Coverage {
    double painted = 0, meanAlpha = 0;
};

Coverage coverageOf(const QImage& image) {
    Coverage c;
    const int n = image.width() * image.height();
    for (int y = 0; y < image.height(); ++y) {
        const uchar* row = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x) {
            // Alpha is read as the fourth byte of a four-byte pixel, so the image must have that
            // layout.
            const int a = row[x * 4 + 3];
            if (a > 0) ++c.painted;
            c.meanAlpha += a;
        }
    }
    // The divisor includes the blank pixels. An empty image would divide zero by zero and give
    // NaN.
    c.meanAlpha /= n;
    return c;
}

class ToolSketch : public ::testing::Test {
protected:
    void SetUp() override {
        freshStore();
        // The maker is shared between tests, so a sample cached by an earlier one could otherwise
        // be returned here without being drawn.
        ToolSketchMaker::shared().clearCache();
    }
    void TearDown() override { CoreDataManager::resetSharedManager(); }
};

TEST_F(ToolSketch, SamplesDifferByToolAndSettingsAndAreReused) {
    ToolSketchRequest pen;
    pen.presetPath = "xmls/pen.01.xml";
    ToolSketchRequest marker = pen;
    marker.presetPath = "xmls/marker.01.xml";
    const QImage penImage = ToolSketchMaker::shared().render(pen);
    const QImage markerImage = ToolSketchMaker::shared().render(marker);
    // The request sets no size, so this pins its default of 240 × 60.
    ASSERT_EQ(penImage.size(), QSize(240, 60));
    const Coverage penCoverage = coverageOf(penImage), markerCoverage = coverageOf(markerImage);
    EXPECT_GT(penCoverage.painted, 200);
    // The broad marker covers far more than the fine pen.
    EXPECT_GT(markerCoverage.painted, 2 * penCoverage.painted);
    // The same request again gives the same pixels.
    EXPECT_EQ(ToolSketchMaker::shared().render(pen), penImage);
    // A larger size paints more.
    ToolSketchRequest bigPen = pen;
    // Only the size differs from the pen request, so the extra coverage can come from nothing
    // else.
    bigPen.settings["size"] = 1.0;
    EXPECT_GT(coverageOf(ToolSketchMaker::shared().render(bigPen)).painted, 1.5 * penCoverage.painted);
    // A cached sample comes back without drawing, on the main queue.
    const std::size_t renders = ToolSketchMaker::shared().renderCount();
    bool answered = false;
    ToolSketchMaker::shared().sample(pen, [&](const QImage& image) {
        answered = true;
        EXPECT_EQ(image, penImage);
    });
    // The answer arrives through the main queue, which this thread serves, so the loop has to run
    // for the callback to be called.
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return answered; }, 5));
    EXPECT_EQ(ToolSketchMaker::shared().renderCount(), renders);
}

TEST_F(ToolSketch, TheRequestCarriesTheToolsStoredSettings) {
    auto pen = std::dynamic_pointer_cast<BasicTool>(brushTool("xmls/pen.01.xml"));
    EXPECT_TRUE(ToolSketchMaker::requestFor(pen, 240, 60).settings.empty());  // nothing stored yet
    auto settings = ToolSettings::settingsForTool(std::static_pointer_cast<Tool>(pen), nullptr, true);
    settings->setSettingValue("size", 0.9);
    settings->setSettingValue("opacity", 0.5);
    // The request is built from the tool alone, so the two values must come from what is stored
    // for that tool.
    const ToolSketchRequest request = ToolSketchMaker::requestFor(pen, 240, 60);
    EXPECT_EQ(request.settings.at("size"), 0.9);
    EXPECT_EQ(request.settings.at("opacity"), 0.5);
    // One pixel of height must change the key, or a cached sample of the wrong size could be
    // returned.
    EXPECT_NE(request.cacheKey(), ToolSketchMaker::requestFor(pen, 240, 61).cacheKey());
}

// The same stroke, drawn by the test on a canvas of its own with the preset bound to the
// stored settings as the canvas screen binds it.
class SketchAgainstCanvas : public CanvasFixture {
protected:
    void SetUp() override {
        windowWidth = 240;
        windowHeight = 60;
        CanvasFixture::SetUp();
        freshStore();
        // The engine takes its time from the test's clock, which strokeWith moves on by hand, so
        // the result does not hang on how fast the test runs.
        canvasSetTimeSource(canvas, [this] { return clock; });
        canvasResize(canvas, 240, 60);
        canvasCreateLayer(canvas, 0);
        layer = canvasCreateLayer(canvas, 1);
    }
    void TearDown() override {
        CoreDataManager::resetSharedManager();
        CanvasFixture::TearDown();
    }
    // Puts the tool on the canvas, binds its preset to the stored settings, plays one fixed stroke
    // and returns the pixels of layer 1. Size and opacity are not parameters: they must be stored
    // for the tool before the call.
    QImage strokeWith(const std::shared_ptr<Tool>& tool, const std::string& path) {
        canvasSynchronized(canvas, [&] {
            canvasSetTool(canvas, path.c_str(), kToolSlotFinger | kToolSlotStylus);
            canvasReleaseActiveTool(canvas);
        });
        EnginePreset* preset = canvasSynchronized(canvas, [&] { return canvasGetStylusTool(canvas); });
        auto settings = ToolSettings::settingsForTool(tool, preset);
        canvasSynchronized(canvas, [&] {
            presetSetColor(preset, 0.08f, 0.08f, 0.1f);
            presetSetCompositingMode(preset, 0);
            presetSetColorBlending(preset, false);
        });
        // Restarts the C random sequence for each stroke, so what draws from it does not depend on
        // the strokes before.
        std::srand(20240611);
        // One sine wave from left to right: u = 0 gives (20, 30), 0.25 gives (67.5, 10), 0.75
        // gives (162.5, 50) and 1 gives (210, 30).
        auto point = [](double u) {
            return std::pair<float, float>(float(20 + u * 190), float(30 + 20 * std::sin((2 * u - 1) * std::numbers::pi)));
        };
        uint64_t time = 0;
        auto [x0, y0] = point(0);
        canvasTouchBegan(canvas, "test", time, x0, y0);
        for (int i = 1; i <= 65; ++i) {
            const float t = float(i) / 60.0f;
            // Squaring t speeds the stroke up while the time steps stay equal: the first move
            // covers about 0.05 pixels in x, the last about 6.8. At i = 65 u is about 1.17, so x
            // is about 243 and the stroke has run off the right edge.
            auto [x, y] = point(double(t) * double(t));
            time += 3125;
            canvasTouchMoved(canvas, "test", time, x, y);
        }
        // 1.21 is 1.1 squared, the point that i = 66 would give, so the lift continues the same
        // motion.
        auto [x1, y1] = point(1.21);
        canvasTouchEnded(canvas, "test", time + 3125, x1, y1);
        for (int frame = 0; frame < 8; ++frame) {
            clock += 16'667;
            canvasDrawFrame(canvas);
        }
        canvasDry(canvas);
        // Unbinds the stored settings from this canvas's preset before the caller uses them for
        // the sample.
        settings->setEngineTool(nullptr);
        std::vector<uint8_t> pixels(240 * 60 * 4);
        canvasSynchronized(canvas, [&] { layerReadPixels(layer, 0, 0, 240, 60, pixels.data()); });
        QImage image(240, 60, QImage::Format_RGBA8888_Premultiplied);
        // The rows are flipped: image row 0 takes buffer row 59, as the layer is read from the
        // bottom up.
        for (int y = 0; y < 60; ++y) std::memcpy(image.scanLine(y), pixels.data() + (59 - y) * 240 * 4, 240 * 4);
        return image;
    }
    EngineLayer* layer = nullptr;
    int64_t clock = 1'000'000;
};

TEST_F(SketchAgainstCanvas, ASampleShowsWhatTheStrokePaintsWithTheSameSettings) {
    for (const char* path : {"xmls/pencil.02.xml", "xmls/marker.01.xml", "xmls/watercolor.06.xml"}) {
        auto tool = brushTool(path);
        auto settings = ToolSettings::settingsForTool(tool, nullptr, true);
        settings->setSettingValue("size", 0.7);
        settings->setSettingValue("opacity", 0.6);
        const QImage drawn = strokeWith(tool, path);
        const QImage sample =
            ToolSketchMaker::shared().render(ToolSketchMaker::requestFor(std::dynamic_pointer_cast<BasicTool>(tool), 240, 60));
        const Coverage a = coverageOf(drawn), b = coverageOf(sample);
        // Also keeps the ratios below from dividing by zero.
        ASSERT_GT(a.painted, 100) << path;
        // With 4000 pixels drawn, the sample may paint between 3800 and 4200.
        EXPECT_NEAR(b.painted / a.painted, 1.0, 0.05) << path;
        EXPECT_NEAR(b.meanAlpha / a.meanAlpha, 1.0, 0.08) << path;
        // The loop reuses one canvas, so without this the next stroke would be read together with
        // this one.
        canvasSynchronized(canvas, [&] { canvasClearLayer(canvas, 1); });
    }
}

}  // namespace
}  // namespace lumigra::testing
