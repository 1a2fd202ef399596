// The layers panel on a real canvas screen showing a 2048 × 1536 drawing of 50 painted
// layers: the time from the dock's button to the panel's first frame (the rows built and
// laid out, the window drawn; the thumbnails fill in afterwards on their own queue), and
// one frame of scrolling the open panel. Counters: the mean and the longest frame in
// milliseconds (the aims: 100 ms to the first frame, 8 ms for a scrolling frame), and for
// scrolling also the main thread's own CPU time per frame, which a loaded machine's
// waits for a core do not swell. The drawing is saved before measuring. Last, the time
// an autosave holds the main thread after strokes on one and on five layers.

#include "canvas/layerspanel/LayersViewController.h"
#include "canvas/screen/CanvasViewController.h"
#include "documents/Document.h"
#include "documents/codec/EnginePixels.h"
#include "documents/codec/RasterImage.h"
#include "documents/model/PaperSettings.h"
#include "engine/canvas/EngineCanvas.h"
#include "engine/resources/EngineResources.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/view/animation/FrameClock.h"
#include "platform/view/core/Window.h"
#include "platform/view/render/ViewRenderer.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QPainter>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <unistd.h>

namespace {

using namespace lumigra;
using platform::FrameClock;
using platform::RunLoop;
using Clock = std::chrono::steady_clock;

constexpr int kLayers = 50;

void pumpUntil(const std::function<bool()>& condition) {
    const auto deadline = Clock::now() + std::chrono::seconds(60);
    while (!condition() && Clock::now() < deadline) {
        FrameClock::shared().advanceFrames(1);
        RunLoop::main().runOnce();
    }
}

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double threadCPUMilliseconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// One drawing on one screen in one window for the whole program.
struct Scene {
    Scene() {
        static int argc = 1;
        static char name[] = "lumigra-bench-layerspanel";
        static char* argv[] = {name, nullptr};
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);
        resourceSetRoot(std::getenv("LUMIGRA_RESOURCES"));
        home = std::filesystem::temp_directory_path() / ("lumigra-bench-layerspanel-" + std::to_string(::getpid()));
        std::filesystem::create_directories(home);
        platform::AppPaths::setHomeOverride(home.string());
        FrameClock::shared().useVirtualTime();
        Document::setLastPaperSettings(PaperSettings::settingsWith("2048x1536x132", "#ffffff", PaperSettings::kNoGrain));
        Document::setScreenSize(1366, 1024);

        const auto url = home / "Layers.lmz";
        bool done = false;
        Document::createDocumentAtURL(url, kLMZType, false, [&](std::shared_ptr<Document>, platform::ErrorPtr) { done = true; });
        pumpUntil([&] { return done; });
        done = false;
        Document::openDocumentWithContentsOfURL(url, false, [&](std::shared_ptr<Document> opened, bool, platform::ErrorPtr) {
            document = std::move(opened);
            done = true;
        });
        pumpUntil([&] { return done; });

        screen = CanvasViewController::canvasViewController(document);
        document->setEngineHost(screen);
        window = platform::Window::create(platform::Rect(0, 0, 1366, 1024));
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
        // The engine canvas comes first, the drawing's paper and layers in it after: layers
        // inserted before then are refused.
        pumpUntil([&] {
            EngineCanvas* canvas = screen->canvasView()->canvas();
            return canvas && canvas->paperWidth > 0 && document->layers().size() >= 2 && document->layers().back()->engineLayer;
        });
        for (int i = 2; i <= kLayers; ++i) document->insertLayerAtIndex(std::size_t(i));
        // Every layer holds paint, so every row has a thumbnail to make.
        for (std::size_t i = 1; i < document->layers().size(); ++i) {
            auto layer = document->layers()[i];
            RasterImage image = RasterImage::filled(layer->width, layer->height, 0, 0, 0, 0);
            for (int y = int(i) * 20; y < int(i) * 20 + 400; ++y)
                for (int x = 100 + int(i) * 30; x < 700 + int(i) * 30; ++x) {
                    auto* p = image.pixel(x, y);
                    p[0] = std::uint8_t(i * 5), p[1] = 120, p[2] = std::uint8_t(255 - i * 5), p[3] = 255;
                }
            document->engineHost()->synchronizeBlock([&] { drawImageIntoEngineLayer(layer->engineLayer, image); });
        }
        if (document->layers().size() != kLayers + 1) {
            std::fprintf(stderr, "the drawing holds %zu layers, not %d: nothing to measure\n", document->layers().size() - 1, kLayers);
            std::abort();
        }
        FrameClock::shared().advanceFrames(2);
        save();
    }

    void save() {
        bool saved = false;
        document->saveToURL(document->fileURL(), platform::SaveOperation::ForOverwriting, [&](bool) { saved = true; });
        pumpUntil([&] { return saved; });
        CanvasViewController::waitForLastWorkingDocumentWrites();
    }

    std::shared_ptr<LayersViewController> panel() const {
        auto presenter = screen->presenters().presenter(CanvasPanelKinds::layers);
        return presenter ? std::dynamic_pointer_cast<LayersViewController>(presenter->childViewController()) : nullptr;
    }
    void settle() {
        pumpUntil([&] {
            auto shown = panel();
            return !shown || !shown->thumbnails() || shown->thumbnails()->pendingCount() == 0;
        });
        FrameClock::shared().advanceFrames(30);
        RunLoop::main().runOnce();
    }
    void close() {
        if (!panel()) return;
        LayersViewController::toggleOnCanvas(screen);
        FrameClock::shared().advanceFrames(30);
        RunLoop::main().runOnce();
        CanvasViewController::waitForLastWorkingDocumentWrites();
    }

    // The window drawn over one surface frame after frame, as over the window's back
    // buffer, which is neither made anew (that would time the system handing out its
    // pages) nor cleared (the window's views cover it).
    void draw() {
        if (surface.size() != QSize(1366, 1024)) surface = QImage(1366, 1024, QImage::Format_RGB32);
        QPainter painter(&surface);
        platform::ViewRenderer::render(*window, painter);
        benchmark::DoNotOptimize(surface.constBits());
    }

    std::filesystem::path home;
    QImage surface;
    std::shared_ptr<Document> document;
    std::shared_ptr<CanvasViewController> screen;
    std::shared_ptr<platform::Window> window;
};

Scene& scene() {
    static Scene* shared = new Scene();  // left for the process's end: the engine outlives main
    return *shared;
}

void BM_OpenLayersPanelToFirstFrame(benchmark::State& state) {
    auto& s = scene();
    double longest = 0, total = 0;
    long opened = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        LayersViewController::toggleOnCanvas(s.screen);
        s.window->layoutIfNeeded();
        s.draw();
        const double ms = millisecondsSince(start);
        longest = std::max(longest, ms);
        total += ms;
        ++opened;
        state.PauseTiming();
        s.settle();
        s.close();
        state.ResumeTiming();
    }
    state.counters["first_frame_ms"] = opened ? total / double(opened) : 0;
    state.counters["longest_ms"] = longest;
}
BENCHMARK(BM_OpenLayersPanelToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_ScrollOpenLayersPanel(benchmark::State& state) {
    auto& s = scene();
    LayersViewController::toggleOnCanvas(s.screen);
    s.settle();
    // The window drew the thumbnails as they came in, before the first touch scrolls.
    s.window->layoutIfNeeded();
    s.draw();
    auto panel = s.panel();
    auto& scroll = *panel->scrollView();
    double longest = 0, total = 0;
    long frames = 0, slow = 0;
    double drawn = 0, cpu = 0, longestCPU = 0;
    double y = scroll.minimumOffset().y, direction = 24;
    for (auto _ : state) {
        const auto start = Clock::now();
        const double startCPU = threadCPUMilliseconds();
        y += direction;
        if (y > scroll.maximumOffset().y || y < scroll.minimumOffset().y) direction = -direction, y += 2 * direction;
        scroll.setContentOffset({scroll.contentOffset().x, y});
        RunLoop::main().runOnce();
        s.window->layoutIfNeeded();
        const auto drawing = Clock::now();
        s.draw();
        drawn += millisecondsSince(drawing);
        const double ms = millisecondsSince(start);
        const double frameCPU = threadCPUMilliseconds() - startCPU;
        cpu += frameCPU;
        longestCPU = std::max(longestCPU, frameCPU);
        longest = std::max(longest, ms);
        if (ms > 8) ++slow;
        total += ms;
        ++frames;
    }
    state.counters["frame_ms"] = frames ? total / double(frames) : 0;
    state.counters["longest_frame_ms"] = longest;
    state.counters["frames_over_8ms"] = double(slow);
    state.counters["drawing_ms"] = frames ? drawn / double(frames) : 0;  // of frame_ms: the window drawn
    state.counters["cpu_frame_ms"] = frames ? cpu / double(frames) : 0;
    state.counters["longest_cpu_frame_ms"] = longestCPU;
    s.close();
}
BENCHMARK(BM_ScrollOpenLayersPanel)->Unit(benchmark::kMillisecond)->Iterations(300);

// An autosave after a stroke on each of a few layers: the time the save holds the main
// thread (copying the changed layers on the GPU and composing the preview's picture; their
// read-back, the encoding and the write run elsewhere), of it the main thread's own CPU
// time (the rest is waiting for the GL driver's threads), then the whole save until its
// completion, waited for outside the measured part.
void BM_AutosaveHoldsTheMainThread(benchmark::State& state) {
    auto& s = scene();
    const int changed = int(state.range(0));
    double longest = 0, total = 0, whole = 0, cpu = 0;
    long saves = 0;
    std::uint8_t shade = 0;
    for (auto _ : state) {
        state.PauseTiming();
        shade = std::uint8_t(shade + 40);
        for (int i = 0; i < changed; ++i) {
            auto layer = s.document->layers()[std::size_t(1 + i * 7 % kLayers)];
            RasterImage stroke = RasterImage::filled(layer->width, layer->height, shade, 60, 200, 255);
            // Read back at once: the GL driver finishes the whole-layer upload then, not
            // inside the measured save (a real stroke touches far fewer pixels).
            s.document->engineHost()->synchronizeBlock([&] {
                drawImageIntoEngineLayer(layer->engineLayer, stroke);
                benchmark::DoNotOptimize(copyEngineLayerPixels(layer->engineLayer).rgba.data());
            });
        }
        s.document->updateChangeCount(platform::ChangeKind::Done);
        state.ResumeTiming();
        const auto start = Clock::now();
        const double startCPU = threadCPUMilliseconds();
        bool saved = false;
        // What an autosave runs once the canvas is quiet.
        s.document->saveToURL(s.document->fileURL(), platform::SaveOperation::ForOverwriting, [&](bool) { saved = true; });
        const double ms = millisecondsSince(start);
        cpu += threadCPUMilliseconds() - startCPU;
        state.PauseTiming();
        pumpUntil([&] { return saved; });
        whole += millisecondsSince(start);
        state.ResumeTiming();
        longest = std::max(longest, ms);
        total += ms;
        ++saves;
    }
    state.counters["main_thread_ms"] = saves ? total / double(saves) : 0;
    state.counters["longest_main_thread_ms"] = longest;
    state.counters["main_thread_cpu_ms"] = saves ? cpu / double(saves) : 0;
    state.counters["whole_save_ms"] = saves ? whole / double(saves) : 0;
}
BENCHMARK(BM_AutosaveHoldsTheMainThread)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
