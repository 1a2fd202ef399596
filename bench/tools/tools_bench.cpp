// The tool panels' costs: pushing a tool's stored settings into its engine preset (what
// follows every tool load), making one pattern preview (render and PNG), and painting a
// gradient pattern over a 2048 × 1536 layer (what each point of a gradient stroke does).

#include "app/coredata/CoreDataManager.h"
#include "devtools/host/HeadlessEngineHost.h"
#include "engine/presets/PresetSettings.h"
#include "engine/tools/CanvasTools.h"
#include "platform/foundation/AppPaths.h"
#include "tools/patterns/GradientRenderer.h"
#include "tools/patterns/Pattern.h"
#include "tools/patterns/PatternCategory.h"
#include "tools/patterns/PatternPreviewRequest.h"
#include "tools/settings/ToolSettings.h"

#include <QBuffer>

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
    for (auto _ : state) {
        auto request = PatternPreviewRequest::forPattern(*pattern, nullptr);
        QImage image = request->render();
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        benchmark::DoNotOptimize(bytes.data());
    }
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
