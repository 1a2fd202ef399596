// The folders carousel of 100 folders while it pages: each frame moves the carousel a
// fifteenth of a cover (a quarter-second page at 60 frames per second), places the
// covers in sight and draws the whole window, as the window host does per frame. A
// frame within the 120 Hz budget takes under 8 ms.

#include "library/disk/LibraryNames.h"
#include "library/screens/folders/FolderCarouselView.h"
#include "platform/foundation/AppPaths.h"
#include "platform/view/animation/FrameClock.h"
#include "platform/view/core/Window.h"
#include "platform/view/render/ViewRenderer.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using namespace lumigra;
using namespace lumigra::library;

constexpr int kFolders = 100;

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
        for (int i = 0; i < kFolders; ++i) {
            const auto folder = home / "Drawings" / ("Desk|Folder " + std::to_string(i));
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
    auto window = platform::Window::create(platform::Rect(0, 0, 1024, 768));
    auto carousel = platform::View::make<FolderCarouselView>();
    carousel->setFrame(window->bounds());
    carousel->setBackgroundColor(platform::ViewColor::rgb(30, 33, 48));
    window->addSubview(carousel);
    window->layoutIfNeeded();
    const auto items = folders.items;
    carousel->reloadData(items.size(), [items](std::size_t i) { return FolderCoverContent::read(items[i]); });
    QImage frame(1024, 768, QImage::Format_ARGB32_Premultiplied);
    const double step = carousel->layout().pitch() / 15;
    double along = carousel->contentOffset().x;
    const double first = along, last = carousel->layout().offsetForIndex(kFolders - 1).x;
    for (auto _ : state) {
        along += step;
        if (along > last) along = first;
        carousel->setContentOffset({along, carousel->contentOffset().y});
        window->layoutIfNeeded();
        QPainter painter(&frame);
        platform::ViewRenderer::render(*window, painter);
        benchmark::DoNotOptimize(frame.constBits());
    }
}
BENCHMARK(BM_CarouselFrameWhilePaging)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
