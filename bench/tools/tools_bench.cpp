// The tool panels' costs: pushing a tool's stored settings into its engine preset (what
// follows every tool load), making one pattern preview (drawn by the engine, PNG), painting a
// gradient pattern over a 2048 × 1536 layer (what each point of a gradient stroke does),
// making one tool sample, and the first frame of a tool panel.

#include "app/coredata/CoreDataManager.h"
#include "devtools/host/HeadlessEngineHost.h"
#include "engine/presets/PresetSettings.h"
#include "engine/tools/CanvasTools.h"
#include "platform/foundation/AppPaths.h"
#include "tools/patterns/GradientRenderer.h"
#include "tools/patterns/Pattern.h"
#include "tools/patterns/PatternCategory.h"
#include "tools/patterns/PatternPreviewManager.h"
#include "tools/settings/ToolSettings.h"

#include "platform/view/core/View.h"
#include "platform/view/render/ViewRenderer.h"
#include "tools/panel/ToolPanelViewController.h"
#include "tools/sketch/ToolSketchMaker.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <unistd.h>

namespace {

using namespace lumigra;

// A private home for the object store, made once per run.
void useBenchHome() {
    static const bool done = [] {
        const auto home = std::filesystem::temp_directory_path() / ("lumigra-bench-tools-" + std::to_string(::getpid()));
        std::filesystem::create_directories(home);
        platform::AppPaths::setHomeOverride(home.string());
        ToolSettings::registerEntities();
        return true;
    }();
    (void)done;
}

std::shared_ptr<Pattern> builtInPattern(const std::string& path) {
    for (const auto& category : PatternCategory::allPatternCategories())
        for (const auto& pattern : category->elements())
            if (!pattern->grains().empty() && pattern->grains().front()->paths.front() == path) return pattern;
    return nullptr;
}

struct PresetScene {
    explicit PresetScene(const char* path) : host(256, 256) {
        useBenchHome();
        canvas = host.createCanvas();
        canvasResize(canvas, 256, 256);
        canvasSetTool(canvas, path, kToolSlotStylus);
        preset = canvasGetStylusTool(canvas);
    }
    ~PresetScene() { canvasDestroy(canvas); }
    devtools::HeadlessEngineHost host;
    EngineCanvas* canvas = nullptr;
    EnginePreset* preset = nullptr;
};

void pushSettings(benchmark::State& state, const std::shared_ptr<Tool>& tool, const char* presetPath) {
    PresetScene scene(presetPath);
    auto settings = ToolSettings::settingsForTool(tool, scene.preset);
    CoreDataManager::sharedManager().saveContextWithError();
    for (auto _ : state) {
        settings->setEngineTool(nullptr);
        canvasSynchronized(scene.canvas, [&] { settings = ToolSettings::settingsForTool(tool, scene.preset); });
        benchmark::DoNotOptimize(settings.get());
    }
    settings->setEngineTool(nullptr);
}

// Target: under 1 ms.
void BM_PushBrushSettings(benchmark::State& state) {
    auto tool = std::dynamic_pointer_cast<Tool>(ToolCaseElement::elementWithPropertyList(
        {{"type", platform::Value("tool")}, {"path", platform::Value("xmls/pencil.01.xml")}}));
    pushSettings(state, tool, "xmls/pencil.01.xml");
}
BENCHMARK(BM_PushBrushSettings)->Unit(benchmark::kMicrosecond);

void BM_PushPatternSettings(benchmark::State& state) {
    useBenchHome();
    pushSettings(state, builtInPattern("patterns/Canvas.png"), Pattern::defaultPath());
}
BENCHMARK(BM_PushPatternSettings)->Unit(benchmark::kMicrosecond);

// Target: under 30 ms.
void BM_PatternPreview(benchmark::State& state) {
    useBenchHome();
    auto pattern = builtInPattern("patterns/Dots.png");
    PatternPreviewManager manager;
    for (auto _ : state) {
        // The cached file goes first: every round draws, snapshots and writes it again.
        if (auto path = manager.previewPath(pattern)) std::filesystem::remove(*path);
        manager.enqueueOperationWithPattern(pattern);
        manager.waitUntilIdle();
    }
    if (manager.renderCount() != std::size_t(state.iterations())) state.SkipWithError("a preview was not made");
}
BENCHMARK(BM_PatternPreview)->Unit(benchmark::kMillisecond);

// Target: under 50 ms for 2048 × 1536.
void BM_GradientFill(benchmark::State& state, const char* kind) {
    const int width = 2048, height = 1536;
    std::vector<uint8_t> pixels(size_t(width) * height * 4);
    PixelBufferView view{pixels.data(), width, height, size_t(width) * 4, 4, true};
    const auto blue = platform::Color::rgb(0.1, 0.2, 0.9);
    for (auto _ : state) {
        GradientRenderer::render(view, kind, blue.withAlpha(0), blue, {300, 400, 1700, 1100});
        benchmark::DoNotOptimize(pixels.data());
    }
}
BENCHMARK_CAPTURE(BM_GradientFill, linear, "linear")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GradientFill, radial, "radial")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GradientFill, dots, "dots")->Unit(benchmark::kMillisecond);

}  // namespace

// ---- tool samples and the tool panel

namespace {

// The view layer draws text: a Qt application on the offscreen platform, made once.
void ensureGuiApplication() {
    static std::unique_ptr<QGuiApplication> application = [] {
        if (QGuiApplication::instance()) return std::unique_ptr<QGuiApplication>();
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "lumigra-bench-tools";
        static char* argv[] = {name, nullptr};
        return std::make_unique<QGuiApplication>(argc, argv);
    }();
    (void)application;
}

// Target: under 20 ms for one sample (a new one each time: the cache is emptied).
void BM_ToolSampleSnapshot(benchmark::State& state, const char* path) {
    useBenchHome();
    ToolSketchRequest request;
    request.presetPath = path;
    request.width = 240;
    request.height = 88;
    ToolSketchMaker::shared().render(request);  // the context and the preset, made once
    for (auto _ : state) {
        ToolSketchMaker::shared().clearCache();
        QImage image = ToolSketchMaker::shared().render(request);
        benchmark::DoNotOptimize(image.constBits());
    }
}
BENCHMARK_CAPTURE(BM_ToolSampleSnapshot, pencil, "xmls/pencil.01.xml")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ToolSampleSnapshot, watercolor, "xmls/watercolor.06.xml")->Unit(benchmark::kMillisecond);

// Target: under 50 ms from the tap to the first frame of a case's panel with 12 tools,
// samples still to come (they fill in from the sketch queue).
void BM_ToolPanelFirstFrame(benchmark::State& state) {
    useBenchHome();
    ensureGuiApplication();
    const char* presets[] = {"xmls/pen.01.xml", "xmls/pen.02.xml", "xmls/pencil.01.xml", "xmls/pencil.02.xml",
                             "xmls/marker.01.xml", "xmls/marker.02.xml", "xmls/brush.01.xml", "xmls/pastel.01.xml",
                             "xmls/watercolor.06.xml", "xmls/airbrush.01.xml", "xmls/eraser.hard.xml", "xmls/smudge.01.xml"};
    platform::Array tips;
    for (const char* path : presets)
        tips.push_back(platform::Value(platform::Dictionary{{"type", platform::Value("tool")},
                                                            {"path", platform::Value(path)},
                                                            {"title", platform::Value(path)},
                                                            {"tip", platform::Value("A tool of the bench.")}}));
    auto toolCase = ToolCase::toolCaseWithIdentifier("bench", {{"brushtips", platform::Value(tips)}});
    for (auto _ : state) {
        ToolSketchMaker::shared().clearCache();
        auto panel = ToolPanelViewController::make(toolCase, false);
        panel->loadViewIfNeeded();
        const platform::Size size = panel->preferredSize();
        panel->view()->setFrame({{0, 0}, size});
        panel->view()->layoutIfNeeded();
        QImage frame = platform::ViewRenderer::renderToImage(*panel->view());
        benchmark::DoNotOptimize(frame.constBits());
        state.PauseTiming();
        ToolSketchMaker::shared().waitUntilIdle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ToolPanelFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace
