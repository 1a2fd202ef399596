// One frame of the drawing window at 1920 × 1080, drawn as the window host draws it: the
// canvas's picture blitted and the view layer's chrome (dock, undo and redo, bottom
// buttons) and an open layers panel painted over it. And what recording adds to each
// frame: on the main thread, the frame drawn into a picture of the recorder's pool,
// copied onto the window and handed over; on the recorder's worker, the conversion and
// encoding of that picture.
//
// Targets: a frame under 8 ms; recording under 4 ms per recorded frame
// (RecordingCostPerFrame).

#include "canvas/layerspanel/LayersViewController.h"
#include "canvas/screen/CanvasViewController.h"
#include "documents/Document.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/video/ScreenRecorder.h"
#include "platform/video/VideoEncoder.h"
#include "platform/view/animation/FrameClock.h"
#include "platform/view/core/Window.h"
#include "platform/view/host/WindowFramePainter.h"
#include "platform/view/render/ViewRenderer.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>
#include <time.h>
#include <unistd.h>

namespace {

using namespace lumigra;
namespace fs = std::filesystem;

constexpr int kWidth = 1920, kHeight = 1080;

double threadSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

void pumpUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done() && std::chrono::steady_clock::now() < end)
        if (!platform::RunLoop::main().runOnce()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// A drawing shown in a 1920 × 1080 window with the layers panel open, made once.
struct ShownDrawing {
    fs::path home = fs::temp_directory_path() / ("lumigra-canvas-window-bench-" + std::to_string(::getpid()));
    std::shared_ptr<Document> document;
    std::shared_ptr<CanvasViewController> screen;
    std::shared_ptr<platform::Window> window;

    ShownDrawing() {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        static int argc = 1;
        static char name[] = "lumigra-bench";
        static char* argv[] = {name, nullptr};
        static auto* application = new QGuiApplication(argc, argv);
        (void)application;
        fs::create_directories(home);
        platform::AppPaths::setHomeOverride(home.string());
        platform::FrameClock::shared().useVirtualTime();
        const fs::path url = home / "Bench.lmz";
        bool created = false;
        Document::createDocumentAtURL(url, kLMZType, false, [&](std::shared_ptr<Document>, platform::ErrorPtr) { created = true; });
        pumpUntil([&] { return created; });
        Document::openDocumentWithContentsOfURL(url, true, [&](std::shared_ptr<Document> opened, bool, platform::ErrorPtr) {
            document = opened;
        });
        pumpUntil([&] { return document != nullptr; });
        if (!document) return;
        screen = CanvasViewController::canvasViewController(document);
        document->setEngineHost(screen);
        window = platform::Window::create({0, 0, kWidth, kHeight});
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
        for (int i = 0; i < 10; ++i) step();
        LayersViewController::toggleOnCanvas(screen, screen->chrome().layersButton);
        for (int i = 0; i < 60; ++i) step();
    }
    ~ShownDrawing() {
        if (screen) screen->stopRendering();
        if (window) window->setRootViewController(nullptr);
        platform::FrameClock::shared().advanceFrames(60);
        if (document) document->setEngineHost(nullptr);
        screen.reset();
        window.reset();
        std::error_code ignored;
        fs::remove_all(home, ignored);
    }
    void step() {
        platform::FrameClock::shared().advanceFrames(1);
        platform::RunLoop::main().runOnce();
        window->layoutIfNeeded();
    }
};

ShownDrawing& shown() {
    static ShownDrawing drawing;
    return drawing;
}

void WindowFrameWithChromeAndLayersPanel(benchmark::State& state) {
    auto& drawing = shown();
    if (!drawing.screen) return state.SkipWithError("the drawing did not open");
    QImage surface(kWidth, kHeight, QImage::Format_RGB32);
    for (auto _ : state) {
        drawing.window->layoutIfNeeded();
        QPainter painter(&surface);
        platform::ViewRenderer::render(*drawing.window, painter);
        painter.end();
        benchmark::DoNotOptimize(surface.constBits());
    }
}
BENCHMARK(WindowFrameWithChromeAndLayersPanel)->Unit(benchmark::kMillisecond)->UseRealTime();

// What a recorded frame costs the main thread, paced as in the app: a display showing 60
// frames a second while the video takes 30. In each video frame's time, the frame the
// video takes and the one it does not (painted as without recording) are painted, in
// turns which goes first, and the time reported is the difference; "cpu_ms" is the
// difference in the main thread's own processor time. The rest of the period is waited
// out, untimed, while the encoder works on; "dropped" counts frames it could not take.
void RecordingCostPerFrame(benchmark::State& state) {
    auto& drawing = shown();
    if (!drawing.screen) return state.SkipWithError("the drawing did not open");
    if (!platform::ScreenRecorder::isAvailable()) return state.SkipWithError("no video encoder");
    auto& recorder = platform::ScreenRecorder::shared();
    platform::ErrorPtr error;
    if (!recorder.start((drawing.home / "recorded").string(), kWidth, kHeight, error))
        return state.SkipWithError("the recorder does not start");
    QImage surface(kWidth, kHeight, QImage::Format_RGB32);
    double seconds = 0;
    auto paint = [&](double at) {
        const auto wallStart = std::chrono::steady_clock::now();
        const double cpuStart = threadSeconds();
        drawing.window->layoutIfNeeded();
        platform::WindowFramePainter::paint(*drawing.window, surface, at);
        benchmark::DoNotOptimize(surface.constBits());
        return std::pair{std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count(),
                         threadSeconds() - cpuStart};
    };
    paint(seconds);
    double cpuDifference = 0;
    bool recordedFirst = true;
    const auto period = std::chrono::microseconds(1000000 / 30);
    auto nextPeriod = std::chrono::steady_clock::now() + period;
    for (auto _ : state) {
        std::this_thread::sleep_until(nextPeriod);
        nextPeriod = std::max(nextPeriod + period, std::chrono::steady_clock::now());
        const double previous = seconds;
        seconds += 1.0 / 30;
        std::pair<double, double> recorded, unrecorded;
        if (recordedFirst) {
            recorded = paint(seconds);
            unrecorded = paint(previous);
        } else {
            unrecorded = paint(previous);
            recorded = paint(seconds);
        }
        recordedFirst = !recordedFirst;
        state.SetIterationTime(std::max(0.0, recorded.first - unrecorded.first));
        cpuDifference += recorded.second - unrecorded.second;
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpuDifference * 1000, benchmark::Counter::kAvgIterations);
    state.counters["dropped"] = recorder.framesDropped();
    bool stopped = false;
    recorder.stop([&](std::optional<std::string>, platform::ErrorPtr) { stopped = true; });
    pumpUntil([&] { return stopped; });
}
BENCHMARK(RecordingCostPerFrame)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(120);

// The window painted at a display's 60 frames a second while recording, as the window
// host paints it: every other frame falls on a video frame already taken and costs
// nothing more; the encoder drops what it cannot keep up with ("dropped").
void RecordedWindowFrameAtDisplayRate(benchmark::State& state) {
    auto& drawing = shown();
    if (!drawing.screen) return state.SkipWithError("the drawing did not open");
    if (!platform::ScreenRecorder::isAvailable()) return state.SkipWithError("no video encoder");
    auto& recorder = platform::ScreenRecorder::shared();
    platform::ErrorPtr error;
    if (!recorder.start((drawing.home / "recorded").string(), kWidth, kHeight, error))
        return state.SkipWithError("the recorder does not start");
    QImage surface(kWidth, kHeight, QImage::Format_RGB32);
    double seconds = 0;
    for (auto _ : state) {
        drawing.window->layoutIfNeeded();
        platform::WindowFramePainter::paint(*drawing.window, surface, seconds);
        seconds += 1.0 / 60;
        benchmark::DoNotOptimize(surface.constBits());
    }
    state.counters["dropped"] = recorder.framesDropped();
    bool stopped = false;
    recorder.stop([&](std::optional<std::string>, platform::ErrorPtr) { stopped = true; });
    pumpUntil([&] { return stopped; });
}
BENCHMARK(RecordedWindowFrameAtDisplayRate)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(120);

// The recorder's worker: one 1920 × 1080 window frame scaled and encoded.
void RecordingEncodeCostPerFrame(benchmark::State& state) {
    auto& drawing = shown();
    if (!drawing.screen) return state.SkipWithError("the drawing did not open");
    QImage frame(kWidth, kHeight, QImage::Format_RGB32);
    {
        QPainter painter(&frame);
        platform::ViewRenderer::render(*drawing.window, painter);
    }
    platform::ErrorPtr error;
    const fs::path path = drawing.home / "bench-recording";
    platform::VideoEncoder::Settings settings;
    settings.width = kWidth;
    settings.height = kHeight;
    auto encoder = platform::VideoEncoder::open(path.string(), settings, error);
    if (!encoder) return state.SkipWithError("the encoder does not open");
    double seconds = 0;
    for (auto _ : state) {
        // A stroke's worth of change between frames, as a recording of drawing has.
        state.PauseTiming();
        QPainter painter(&frame);
        painter.fillRect(int(seconds * 600) % (kWidth - 40), 500, 40, 40, QColor::fromHsv(int(seconds * 300) % 360, 200, 200));
        painter.end();
        state.ResumeTiming();
        encoder->addFrame(frame, seconds);
        seconds += 1.0 / 30;
    }
    encoder->finish(error);
}
BENCHMARK(RecordingEncodeCostPerFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
