// The live stroke preview: it follows its tool's stored settings (a bigger size inks more),
// draws the same picture again for the same settings (its seed is kept), floods itself
// with a pattern, hands out a square snapshot, and leaves alone changes of another tool.
// On the settings panel it shows beside the controls and follows a slider while it moves
// (PNG renders to look at).

#include "ToolsTestSupport.h"

#include "common/ScreenFixture.h"
#include "devtools/host/HeadlessEngineHost.h"
#include "engine/presets/EnginePreset.h"
#include "platform/foundation/RunLoop.h"
#include "platform/view/render/ViewRenderer.h"
#include "tools/patterns/Pattern.h"
#include "tools/patterns/PatternCategory.h"
#include "tools/patterns/PatternPreviewManager.h"
#include "tools/screen/FloatToolSettingBinding.h"
#include "tools/screen/SettingSliderMapping.h"
#include "tools/screen/ToolSettingsViewController.h"
#include "tools/sketch/ToolSketchView.h"

#include <QImage>
#include <gtest/gtest.h>

namespace lumigra::testing {
namespace {

// Pixels clearly darker than the light plate the preview lies on.
std::size_t inkOf(const QImage& image) {
    std::size_t ink = 0;
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    for (int y = 0; y < rgba.height(); ++y) {
        const uchar* row = rgba.constScanLine(y);
        for (int x = 0; x < rgba.width(); ++x)
            if (row[x * 4] + row[x * 4 + 1] + row[x * 4 + 2] < 3 * 200) ++ink;
    }
    return ink;
}

// The mean darkness of the picture, 0 (white) to 765 (black).
double darknessOf(const QImage& image) {
    double sum = 0;
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888);
    for (int y = 0; y < rgba.height(); ++y) {
        const uchar* row = rgba.constScanLine(y);
        for (int x = 0; x < rgba.width(); ++x) sum += 765 - (row[x * 4] + row[x * 4 + 1] + row[x * 4 + 2]);
    }
    return sum / (double(rgba.width()) * rgba.height());
}

class ToolSketchViewTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        freshStore();
    }
    void TearDown() override {
        PatternPreviewManager::sharedManager().waitUntilIdle();
        CoreDataManager::resetSharedManager();
        ScreenFixture::TearDown();
    }
    std::shared_ptr<ToolSketchView> makeView(double width = 200, double height = 100) {
        auto view = platform::View::make<ToolSketchView>();
        view->setBackgroundColor(platform::ViewColor::rgb(242, 242, 247));
        view->setFrame({{0, 0}, {width, height}});
        return view;
    }
    // Waits for the preview to draw its current settings.
    static bool drawn(ToolSketchView& view) {
        return platform::RunLoop::main().runUntil([&] { return view.isRendered(); }, 20);
    }
    static std::shared_ptr<Pattern> dots() {
        for (const auto& category : PatternCategory::allPatternCategories())
            for (const auto& pattern : category->elements())
                if (!pattern->grains().empty() && pattern->grains().front()->paths.front() == "patterns/Dots.png") return pattern;
        return nullptr;
    }
};

TEST_F(ToolSketchViewTest, FollowsItsSettingsAndDrawsTheSameSettingsAlike) {
    auto pen = brushTool("xmls/pen.01.xml");
    auto settings = ToolSettings::settingsForTool(pen, nullptr, true);
    settings->setSettingValue("size", 0.3);
    auto view = makeView();
    view->setSettings(settings);
    EXPECT_EQ(view->settingsTool(), pen);
    view->startRendering();
    ASSERT_TRUE(drawn(*view));
    const QImage thin = view->sketch();
    ASSERT_EQ(thin.size(), QSize(200, 100));
    const std::size_t thinInk = inkOf(thin);
    EXPECT_GT(thinInk, 100u) << "the stroke shows";
    // The light plate stays where the stroke does not pass.
    EXPECT_EQ(QColor(thin.pixel(2, 2)), QColor(242, 242, 247));

    // Another tool's change leaves the preview as drawn.
    auto pencil = ToolSettings::settingsForTool(brushTool("xmls/pencil.01.xml"), nullptr, true);
    pencil->setSettingValue("size", 0.9);
    EXPECT_TRUE(view->isRendered());

    settings->setSettingValue("size", 0.9);
    EXPECT_FALSE(view->isRendered()) << "its own change redraws it";
    ASSERT_TRUE(drawn(*view));
    EXPECT_GT(inkOf(view->sketch()), thinInk * 3 / 2) << "a bigger size inks more";

    // Back to the first size: the very same picture, the jitter seeded alike.
    settings->setSettingValue("size", 0.3);
    ASSERT_TRUE(drawn(*view));
    EXPECT_EQ(view->sketch(), thin);
    // Redrawn with nothing changed, too.
    view->updateSettings();
    ASSERT_TRUE(drawn(*view));
    EXPECT_EQ(view->sketch(), thin);

    // A stopped preview no longer follows; started again it draws as before.
    view->stopRendering();
    settings->setSettingValue("size", 0.6);
    const std::size_t passes = view->passCount();
    platform::RunLoop::main().runUntilIdle();
    EXPECT_EQ(view->passCount(), passes);
    settings->setSettingValue("size", 0.3);
    view->startRendering();
    ASSERT_TRUE(drawn(*view));
    EXPECT_EQ(view->sketch(), thin);
}

TEST_F(ToolSketchViewTest, APatternFloodsTheViewAndASnapshotIsItsMiddleSquare) {
    auto pattern = dots();
    ASSERT_NE(pattern, nullptr);
    auto settings = ToolSettings::settingsForTool(pattern, nullptr, true);
    settings->setSettingValue("fillOpacity", 1);
    auto view = makeView(300, 120);
    std::optional<platform::Image> snapshot;
    view->setSnapshotHandler([&](const platform::Image& image) { snapshot = image; });
    view->setSettings(settings);
    view->startRendering();
    ASSERT_TRUE(drawn(*view));
    const QImage filled = view->sketch();
    // Dots everywhere, far beyond where a stroke would pass: in each corner of the view.
    for (const QRect& corner : {QRect(0, 0, 60, 30), QRect(240, 0, 60, 30), QRect(0, 90, 60, 30), QRect(240, 90, 60, 30)})
        EXPECT_GT(inkOf(filled.copy(corner)), 30u) << corner.x() << "," << corner.y();
    ASSERT_TRUE(platform::RunLoop::main().runUntil([&] { return snapshot.has_value(); }, 5));
    EXPECT_EQ(snapshot->bitmap().size(), QSize(120, 120));
    EXPECT_EQ(snapshot->bitmap().convertToFormat(filled.format()), filled.copy(90, 0, 120, 120));

    // Fainter fill, less ink.
    settings->setSettingValue("fillOpacity", 0.2);
    ASSERT_TRUE(drawn(*view));
    EXPECT_LT(darknessOf(view->sketch()), darknessOf(filled) / 2);
}

class ToolSettingsPreviews : public ToolSketchViewTest {
protected:
    void SetUp() override {
        ToolSketchViewTest::SetUp();
        ToolSettingsViewController::setLastTab(std::nullopt);
        host = std::make_unique<devtools::HeadlessEngineHost>(64, 64);
        canvas = host->createCanvas();
    }
    void TearDown() override {
        if (panel) panel->stopSketching();
        panel.reset();
        canvasDestroy(canvas);
        host.reset();
        ToolSketchViewTest::TearDown();
    }
    std::shared_ptr<ToolSettingsViewController> openPanel(const std::string& path) {
        EnginePreset* preset = canvasSynchronized(canvas, [&] { return presetLoad(canvas, path.c_str()); });
        tool = brushTool(path);  // the settings keep their tool weakly
        auto settings = ToolSettings::settingsForTool(tool, preset, true);
        panel = ToolSettingsViewController::toolSettingsViewControllerWithStyle("panel");
        panel->currentColor = [] { return platform::Color::rgb(0.1, 0.2, 0.6); };
        panel->setToolSettings(settings);
        panel->loadViewIfNeeded();
        panel->populate();
        const platform::Size size = panel->preferredSize();
        openWindow({{0, 0}, size}, panel);
        panel->view()->setFrame({{0, 0}, size});
        panel->view()->layoutIfNeeded();
        // What moving it over the canvas does.
        panel->startSketching();
        return panel;
    }
    void render(const std::string& name) {
        const char* folder = std::getenv("LUMIGRA_TOOLS_RENDERS");
        if (!folder) return;
        std::filesystem::create_directories(folder);
        panel->view()->layoutIfNeeded();
        EXPECT_TRUE(platform::ViewRenderer::writePNG(*panel->view(), QString::fromStdString(std::string(folder) + "/" + name + ".png"), 2));
    }
    std::unique_ptr<devtools::HeadlessEngineHost> host;
    EngineCanvas* canvas = nullptr;
    std::shared_ptr<ToolSettingsViewController> panel;
    std::shared_ptr<Tool> tool;
};

TEST_F(ToolSettingsPreviews, ThePanelShowsTheStrokeAndItFollowsASlider) {
    openPanel("xmls/pen.01.xml");
    auto preview = panel->strokePreview();
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(panel->isSketching());
    EXPECT_FALSE(preview->isHidden());
    EXPECT_EQ(panel->settingsRendererViews().size(), 2u);
    // Beside the round sample, under the title, above the tabs and the sliders.
    const platform::Rect stroke = preview->frame(), sample = panel->sampleView()->frame();
    EXPECT_LE(stroke.origin.x + stroke.size.width, sample.origin.x);
    auto size = std::dynamic_pointer_cast<FloatToolSettingBinding>(panel->bindingFor("size"));
    ASSERT_NE(size, nullptr);
    EXPECT_LE(stroke.origin.y + stroke.size.height, size->view()->convertPointTo(platform::Point{0, 0}, panel->view().get()).y);
    ASSERT_TRUE(drawn(*preview));
    // Drawn in the user's colour: bluish ink.
    const QImage before = preview->sketch();
    const std::size_t thin = inkOf(before);
    EXPECT_GT(thin, 50u);
    render("panel-stroke-preview-before");

    // The size slider dragged most of the way: the preview follows while the finger is down.
    SettingSliderMapping mapping{"size", "", 200};
    size->sliderMoved(mapping.positionForValue(0.9), true);
    EXPECT_FALSE(preview->isRendered());
    ASSERT_TRUE(drawn(*preview));
    EXPECT_GT(inkOf(preview->sketch()), thin * 3 / 2);
    render("panel-stroke-preview-dragged");
    size->sliderMoved(mapping.positionForValue(0.9), false);

    panel->stopSketching();
    EXPECT_FALSE(preview->isRendering());
}

TEST_F(ToolSettingsPreviews, TheStrokeHidesForToolsThatLayNone) {
    openPanel("xmls/pen.01.xml");
    EXPECT_TRUE(panel->isStrokePreviewShown());
    panel->stopSketching();
    openPanel("xmls/cutter.01.xml");
    EXPECT_FALSE(panel->isStrokePreviewShown()) << "a cut preset lays no stroke";
    EXPECT_TRUE(panel->strokePreview()->isHidden());
    EXPECT_FALSE(panel->strokePreview()->isRendering()) << "a hidden preview draws nothing";
}

TEST(ToolSettingsPatternRectangle, FramesOneTileAndFitsTheFillScaleToIt) {
    // A 400 × 300 texture, crop 100 %, no blur: the 120 × 90 rectangle, the fill at 60 %.
    auto rectangle = ToolSettingsViewController::patternRectangleFor({400, 300}, 100, 0);
    ASSERT_TRUE(rectangle);
    EXPECT_DOUBLE_EQ(rectangle->size.width, 120);
    EXPECT_DOUBLE_EQ(rectangle->size.height, 90);
    EXPECT_NEAR(rectangle->fillScalePercent, 60, 1e-9);
    EXPECT_FALSE(ToolSettingsViewController::patternRectangleFor({0, 0}, 100, 0)) << "no texture, no rectangle";
}

}  // namespace
}  // namespace lumigra::testing
