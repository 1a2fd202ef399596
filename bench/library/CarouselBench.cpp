// The folders carousel of 100 folders while it pages: each frame moves the carousel a
// fifteenth of a cover (a quarter-second page at 60 frames per second), places the
// covers in sight and draws the whole window, as the window host does per frame, at
// 1024 x 768 and at 1920 x 1080. A frame within the 120 Hz budget takes under 8 ms.
// And the folder settings flipping out of the centred cover and back at 1920 x 1080, a
// frame every sixtieth of a second: the flip holds 60 frames per second when no frame
// takes over 16.7 ms.

#include "bench/common/FrameTimes.h"
#include "app/coredata/CoreDataManager.h"
#include "library/disk/LibraryLayout.h"
#include "library/disk/LibraryNames.h"
#include "library/records/FolderInfo.h"
#include "library/screens/folders/FolderCarouselView.h"
#include "library/screens/folders/FoldersViewController.h"
#include "library/screens/root/RootSplitViewController.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/view/navigation/NavigationController.h"
#include "platform/view/animation/FrameClock.h"
#include "platform/view/core/Window.h"
#include "platform/view/render/ViewRenderer.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace lumigra;
using namespace lumigra::library;

constexpr int kFolders = 100;

// The main thread's processor time in milliseconds.
double threadMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000 + double(t.tv_nsec) / 1e6;
}

QGuiApplication& application() {
    static int argc = 1;
    static char name[] = "lumigra-bench-library";
    static char* argv[] = {name, nullptr};
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QGuiApplication app(argc, argv);
    return app;
}

struct Folders {
    fs::path home;
    std::vector<FolderItem> items;
    Folders() {
        std::string pattern = (fs::temp_directory_path() / "lumigra-bench-XXXXXX").string();
        home = ::mkdtemp(pattern.data());
        platform::AppPaths::setHomeOverride(home.string());
        // The folders screen keeps its folders' records in the store of this home.
        FolderInfo::registerEntity();
        CoreDataManager::resetSharedManager();
        for (int i = 0; i < kFolders; ++i) {
            // Where the library lists its folders, so the whole folders screen finds them too.
            const auto folder = LibraryLayout::localDocumentsDirectory() / ("Desk|Folder " + std::to_string(i));
            fs::create_directories(folder);
            // Colours and patterns in turn, a few drawings each.
            const std::string cover = i % 2 ? ".folder-color-" + std::to_string(1 + i % 4) + "-model-1.png"
                                            : ".folder-pattern-" + std::to_string(1 + i % 8) + "-model-1.png";
            std::ofstream(folder / cover) << "";
            for (int d = 0; d < i % 4; ++d) std::ofstream(folder / ("Drawing " + std::to_string(d) + ".lmz")) << d;
            items.push_back(FolderItem::userFolder(folder));
        }
    }
    ~Folders() {
        std::error_code error;
        fs::remove_all(home, error);
        platform::AppPaths::setHomeOverride(std::nullopt);
    }
};

void BM_CarouselFrameWhilePaging(benchmark::State& state) {
    application();
    platform::FrameClock::shared().useVirtualTime();
    static Folders folders;
    const int width = int(state.range(0)), height = int(state.range(1));
    auto window = platform::Window::create(platform::Rect(0, 0, width, height));
    auto carousel = platform::View::make<FolderCarouselView>();
    carousel->setFrame(window->bounds());
    carousel->setBackgroundColor(platform::ViewColor::rgb(30, 33, 48));
    window->addSubview(carousel);
    window->layoutIfNeeded();
    const auto items = folders.items;
    carousel->reloadData(items.size(), [items](std::size_t i) { return FolderCoverContent::read(items[i]); });
    QImage frame(width, height, QImage::Format_ARGB32_Premultiplied);
    const double step = carousel->layout().pitch() / 15;
    double along = carousel->contentOffset().x;
    const double first = along, last = carousel->layout().offsetForIndex(kFolders - 1).x;
    lumigra::bench::FrameTimes frames;
    for (auto _ : state) {
        frames.begin();
        const double began = threadMs();
        along += step;
        if (along > last) along = first;
        carousel->setContentOffset({along, carousel->contentOffset().y});
        window->layoutIfNeeded();
        const double laidOut = threadMs();
        {
            QPainter painter(&frame);
            platform::ViewRenderer::render(*window, painter);
        }
        benchmark::DoNotOptimize(frame.constBits());
        // A late frame says where its processor time went: moving the carousel and laying
        // out the covers in sight, or drawing the window.
        char parts[96];
        std::snprintf(parts, sizeof parts, "(layout %.1f, drawing %.1f on the processor)", laidOut - began,
                      threadMs() - laidOut);
        frames.end(parts);
    }
    frames.report(state);
}
BENCHMARK(BM_CarouselFrameWhilePaging)->Args({1024, 768})->Args({1920, 1080})->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_FolderSettingsFlipFrame(benchmark::State& state) {
    application();
    platform::FrameClock::shared().useVirtualTime();
    static Folders folders;
    // The window is the key one before the screens ask for its traits.
    auto window = platform::Window::create(platform::Rect(0, 0, 1920, 1080));
    window->makeKeyAndVisible();
    auto root = RootSplitViewController::create();
    window->setRootViewController(root);
    auto step = [&] {
        platform::RunLoop::main().runOnce();
        platform::FrameClock::shared().advance(1.0 / 60);
        window->layoutIfNeeded();
    };
    // The folders are listed and their covers read on other threads first.
    for (int i = 0; i < 500 && !root->folders()->centredItem(); ++i) {
        step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    if (!root->folders()->centredItem()) {
        state.SkipWithError("the carousel listed no folder");
        return;
    }
    for (int i = 0; i < 30; ++i) step();
    const auto folder = root->folders()->centredItem()->url();
    QImage surface(1920, 1080, QImage::Format_ARGB32_Premultiplied);
    lumigra::bench::FrameTimes frames(1000.0 / 60);
    bool showing = true;
    for (auto _ : state) {
        // One flip, out to the settings or back to the cover, and a little over its
        // two thirds of a second of frames.
        if (showing) root->showFolderSettings(folder);
        else root->navigation()->popViewControllerAnimated(true);
        showing = !showing;
        for (int f = 0; f < 45; ++f) {
            frames.begin();
            const double began = threadMs();
            step();
            const double stepped = threadMs();
            {
                QPainter painter(&surface);
                platform::ViewRenderer::render(*window, painter);
            }
            benchmark::DoNotOptimize(surface.constBits());
            // A late frame says where its processor time went: the run loop, the clock's
            // frame and the layout, or drawing the window.
            char parts[96];
            std::snprintf(parts, sizeof parts, "(frame %d of the %s: step %.1f, drawing %.1f on the processor)", f,
                          showing ? "pop" : "push", stepped - began, threadMs() - stepped);
            frames.end(parts);
        }
    }
    frames.report(state);
    window->setRootViewController(nullptr);
}
BENCHMARK(BM_FolderSettingsFlipFrame)->Unit(benchmark::kMillisecond)->Iterations(8);

}  // namespace
