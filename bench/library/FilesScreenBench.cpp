// The files screen over a folder of 2000 drawings in a 1920 x 1080 window: the time from
// making the screen to its first screenful drawn (tiles placed, previews still loading),
// and one frame of scrolling the wide grid's two rows sideways (move, lay out, draw) while
// previews load behind on the worker threads.

#include "app/coredata/CoreDataManager.h"
#include "bench/common/FrameTimes.h"
#include "documents/Document.h"
#include "library/records/FolderInfo.h"
#include "library/screens/files/FilesImport.h"
#include "library/screens/files/FilesViewController.h"
#include "library/screens/files/ThumbnailCache.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/view/core/Window.h"
#include "platform/view/render/ViewRenderer.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace lumigra;
using namespace lumigra::library;

// At this count the folder holds "Drawing 0.lmz" to "Drawing 1999.lmz".
constexpr int kDrawings = 2000;
constexpr int kWidth = 1920, kHeight = 1080;

// Runs the main run loop until the condition holds, sleeping a millisecond only when a pass
// reports nothing done. It gives up after 30 seconds without telling the caller, so returning does
// not by itself mean the condition came true.
void pumpUntil(const std::function<bool()>& done) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!done() && std::chrono::steady_clock::now() < end)
        if (!platform::RunLoop::main().runOnce()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// The order in the constructor matters: the Qt platform is chosen before the application exists,
// and the home is redirected before the shared record manager is first asked for.
struct FilesFolder {
    fs::path home, folder;
    FilesFolder() {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        // Qt keeps referring to argc and argv for as long as the application lives, so they are
        // static rather than locals.
        static int argc = 1;
        static char name[] = "lumigra-bench-library";
        static char* argv[] = {name, nullptr};
        // A process can hold only one application object, so one made earlier is reused.
        if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);
        std::string pattern = (fs::temp_directory_path() / "lumigra-bench-files-XXXXXX").string();
        // mkdtemp replaces the X's in the string itself, which is why it gets the writable buffer.
        home = ::mkdtemp(pattern.data());
        platform::AppPaths::setHomeOverride(home.string());
        FolderInfo::registerEntity();
        (void)CoreDataManager::sharedManager();
        folder = home / "Drawings" / "Desk|Bench";
        fs::create_directories(folder);
        // Two real drawings (landscape and portrait), copied under numbered names.
        std::vector<fs::path> originals;
        // Landscape goes first, so it becomes originals[0] and portrait originals[1]. The fills
        // differ too: 320 x 240 gives (65, 120, 240), 240 x 320 gives (240, 120, 65).
        for (auto [w, h] : {std::pair{320, 240}, {240, 320}}) {
            const auto picture = home / ("p" + std::to_string(w) + ".png");
            QImage image(w, h, QImage::Format_RGB32);
            image.fill(QColor(w % 255, 120, h % 255));
            image.save(QString::fromStdString(picture.string()));
            bool done = false;
            FilesImport::importFile(picture, home, [&](const Path& drawing, platform::ErrorPtr) {
                originals.push_back(drawing);
                done = true;
            });
            // The import reports through a callback that writes to this pass's locals. Waiting
            // here keeps them alive for it and keeps the two originals in order.
            pumpUntil([&] { return done; });
        }
        // Every third drawing, from 0 to 1998, is the portrait one: 667 portraits and 1333
        // landscapes.
        for (int i = 0; i < kDrawings; ++i)
            fs::copy_file(originals[std::size_t(i % 3 == 0)], folder / ("Drawing " + std::to_string(i) + ".lmz"));
    }
    ~FilesFolder() {
        std::error_code error;
        fs::remove_all(home, error);
        platform::AppPaths::setHomeOverride(std::nullopt);
    }
};

// Built on the first call and shared by both benchmarks, which call it ahead of their loops so
// that making the drawings is never timed.
FilesFolder& filesFolder() {
    static FilesFolder folder;
    return folder;
}

struct Shown {
    std::shared_ptr<platform::Window> window;
    std::shared_ptr<FilesViewController> screen;
};

// Returns a window that is laid out but not yet drawn; drawing is left to the caller.
Shown show() {
    Shown shown;
    shown.screen = FilesViewController::make(filesFolder().folder);
    shown.window = platform::Window::create(platform::Rect(0, 0, kWidth, kHeight));
    shown.window->setRootViewController(shown.screen);
    shown.window->makeKeyAndVisible();
    shown.window->layoutIfNeeded();
    return shown;
}

void BM_FilesFirstScreenful(benchmark::State& state) {
    filesFolder();
    for (auto _ : state) {
        state.PauseTiming();
        // Previews queued by the previous pass's screen are dropped first, so the wait is only for
        // work already under way and none of it competes with the timed part.
        ThumbnailCache::shared().cancelPending();
        ThumbnailCache::shared().waitUntilIdle();
        state.ResumeTiming();
        auto shown = show();
        QImage frame = platform::ViewRenderer::renderToImage(*shown.window);
        benchmark::DoNotOptimize(frame);
        state.PauseTiming();
        shown.window->setRootViewController(nullptr);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FilesFirstScreenful)->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_FilesScrollFrame(benchmark::State& state) {
    filesFolder();
    ThumbnailCache::shared().cancelPending();
    auto shown = show();
    auto grid = shown.screen->collectionView();
    // A wide window's grid scrolls sideways; a narrow one's down.
    const bool sideways = grid->contentSize().width > grid->bounds().size.width;
    const double start = sideways ? grid->contentOffset().x : grid->contentOffset().y;
    // The furthest offset that still fills the view: content 5000 wide in a grid 1920 wide ends at
    // 3080.
    const double end = sideways ? grid->contentSize().width - grid->bounds().size.width
                                : grid->contentSize().height - grid->bounds().size.height;
    double at = start;
    // One surface drawn over frame after frame, as the window's back buffer is.
    QImage surface(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    // The window's first drawing (fonts, shadows) is the first screenful's, not a scroll frame.
    {
        // The painter lives in its own block so that it has finished with the surface before the
        // next use.
        QPainter painter(&surface);
        platform::ViewRenderer::render(*shown.window, painter);
    }
    // Where a frame's time goes: moving and laying out the tiles, drawing them, and
    // handing arrived previews to their tiles.
    using Clock = std::chrono::steady_clock;
    // The braces matter: a duration declared without them starts with an indeterminate value.
    Clock::duration layout{}, draw{}, previews{};
    lumigra::bench::FrameTimes frames;
    auto ms = [](Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); };
    for (auto _ : state) {
        frames.begin();
        const auto began = Clock::now();
        at += 37;
        // Going past the end jumps back to the start. From 0 with an end of 3080, the 83rd step
        // reaches 3071 and the next, 3108, returns to 0.
        if (at > end) at = start;
        grid->setContentOffset(sideways ? platform::Point{at, grid->contentOffset().y} : platform::Point{grid->contentOffset().x, at});
        shown.window->layoutIfNeeded();
        const auto laidOut = Clock::now();
        // The surface still holds the previous frame, so it is cleared first; the clearing counts
        // as drawing time.
        surface.fill(Qt::transparent);
        {
            QPainter painter(&surface);
            platform::ViewRenderer::render(*shown.window, painter);
        }
        benchmark::DoNotOptimize(surface.constBits());
        const auto drawn = Clock::now();
        // Previews that arrived meanwhile reach their tiles.
        platform::RunLoop::main().runOnce();
        layout += laidOut - began;
        draw += drawn - laidOut;
        previews += Clock::now() - drawn;
        char parts[96];
        std::snprintf(parts, sizeof parts, "(layout %.1f, drawing %.1f, previews %.1f)", ms(laidOut - began), ms(drawn - laidOut),
                      ms(Clock::now() - drawn));
        frames.end(parts);
    }
    // kAvgIterations divides the sum by the number of frames, so 800 ms over 400 frames reports 2.
    const auto perFrame = [&](Clock::duration total) {
        return benchmark::Counter(std::chrono::duration<double, std::milli>(total).count(), benchmark::Counter::kAvgIterations);
    };
    frames.report(state);
    state.counters["layout ms"] = perFrame(layout);
    state.counters["draw ms"] = perFrame(draw);
    state.counters["previews ms"] = perFrame(previews);
    // Read once after the last frame: above zero, previews were still waiting when scrolling
    // stopped.
    state.counters["pending previews"] = double(ThumbnailCache::shared().pendingCount());
    state.counters["sideways"] = sideways ? 1 : 0;
    shown.window->setRootViewController(nullptr);
}
BENCHMARK(BM_FilesScrollFrame)->Unit(benchmark::kMillisecond)->Iterations(400);

}  // namespace
