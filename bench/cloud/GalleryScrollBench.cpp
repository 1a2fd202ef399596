// Scrolling the community gallery's grid: one frame is a step of the scroll, the grid's
// layout (cells reused, bars configured) and the window drawn as the window host draws
// it, with the main queue's answers applied (decoded pictures arriving). The pictures
// of 300 drawings decode behind on the preview cache's worker, from a cold cache.
// Counters: the mean and the longest frame in milliseconds (the aim: under 8 ms).

#include "cloud/core/RecordSchema.h"
#include "cloud/database/EmbeddedDatabaseBackend.h"
#include "cloud/screens/CommunityViewController.h"
#include "platform/foundation/RunLoop.h"
#include "platform/view/core/Window.h"
#include "platform/view/navigation/NavigationController.h"
#include "platform/view/render/ViewRenderer.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

namespace {

using namespace lumigra;
using namespace lumigra::cloud;
using namespace lumigra::platform;

QGuiApplication& application() {
    static int argc = 1;
    static char name[] = "lumigra-bench-cloud";
    static char* argv[] = {name, nullptr};
    static auto* app = [] {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
        return new QGuiApplication(argc, argv);
    }();
    return *app;
}

std::string picture(int seed) {
    QImage image(640, 480, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(image.rect(), QColor::fromHsv((seed * 37) % 360, 80, 230));
    for (int i = 0; i < 12; ++i)
        painter.fillRect(QRect((seed * 53 + i * 47) % 600, (i * 41) % 440, 60, 40), QColor::fromHsv((seed + i * 29) % 360, 200, 160));
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

void BM_GalleryGridScroll(benchmark::State& state) {
    application();
    const auto home = std::filesystem::temp_directory_path() / ("lumigra-bench-gallery-" + std::to_string(::getpid()));
    ::setenv("LUMIGRA_HOME", home.c_str(), 1);
    auto store = EmbeddedDatabaseBackend::open((home / "community").string());
    const std::string me = store->currentUserRecordName().value();
    const auto now = Timestamp::now();
    std::vector<CloudRecord> records;
    for (int i = 0; i < 300; ++i) {
        CloudRecord record{record_types::Images, makeRecordName(), {}, {}};
        record.set("user", RecordReference{me});
        record.set("createdAt", Timestamp{now.milliseconds - std::int64_t(i) * 60000});
        record.set("featured", std::int64_t{1});
        record.set("thumbnail", AssetRef{store->uploadAsset(picture(i))->hash, {}});
        records.push_back(record);
    }
    store->importRecords(records);

    auto gallery = CommunityGallery::make({std::make_shared<PublicDatabase>(store), nullptr, nullptr, nullptr});
    auto screen = CommunityViewController::communityViewController(gallery);
    auto navigation = NavigationController::create(screen);
    navigation->loadViewIfNeeded();
    navigation->setNavigationBarHidden(true);
    auto window = Window::create(Rect(0, 0, 1024, 768));
    window->setRootViewController(navigation);
    window->makeKeyAndVisible();
    // Every page in, so the scroll never waits for the database.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while ((gallery->images().size() < 300 || gallery->isLoading()) && std::chrono::steady_clock::now() < deadline) {
        gallery->requestNextPage();
        RunLoop::main().runOnce();
    }
    auto grid = screen->collectionView();
    double longest = 0, total = 0;
    long frames = 0, slow = 0;
    double x = grid->contentOffset().x;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        x += 24;
        if (x > grid->contentSize().width - grid->bounds().size.width) x = -grid->contentInset().left;
        grid->setContentOffset(Point(x, grid->contentOffset().y));
        while (RunLoop::main().runOnce()) {
        }
        window->layoutIfNeeded();
        QImage frame = ViewRenderer::renderToImage(*window, 1);
        benchmark::DoNotOptimize(frame.constBits());
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        longest = std::max(longest, ms);
        if (ms > 8) ++slow;
        if (ms > 8 && std::getenv("LUMIGRA_BENCH_VERBOSE")) std::fprintf(stderr, "frame %ld: %.1f ms\n", frames, ms);
        total += ms;
        ++frames;
    }
    state.counters["frame_ms"] = frames ? total / double(frames) : 0;
    state.counters["longest_frame_ms"] = longest;
    state.counters["frames_over_8ms"] = double(slow);
    state.counters["drawings"] = double(gallery->images().size());
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
}
BENCHMARK(BM_GalleryGridScroll)->Unit(benchmark::kMillisecond)->Iterations(400);

}  // namespace
