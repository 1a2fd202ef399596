// Scrolling the community gallery's grid: one frame is a step of the scroll, the grid's
// layout (cells reused, bars configured) and the window drawn as the window host draws
// it, with the main queue's answers applied (decoded pictures arriving). The pictures
// of 300 drawings decode behind on the preview cache's worker, from a cold cache.
// Counters: the mean and the longest frame in milliseconds (the aim: under 8 ms).

#include "bench/common/FrameTimes.h"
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
#include <thread>

namespace {

using namespace lumigra;
using namespace lumigra::cloud;
using namespace lumigra::platform;
using lumigra::bench::FrameTimes;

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
    // One surface drawn over frame after frame, as the window's back buffer is (a new
    // image each frame would time the system handing out its pages).
    QImage surface(1024, 768, QImage::Format_ARGB32_Premultiplied);
    auto draw = [&] {
        window->layoutIfNeeded();
        surface.fill(Qt::transparent);
        QPainter painter(&surface);
        ViewRenderer::render(*window, painter);
    };
    // The window's first drawing (fonts, shadows, the first pictures) is not a scroll frame,
    // nor is the moment a person looks at the first screen before scrolling (the grid makes
    // views ahead meanwhile); most pictures are still to decode when the scroll begins.
    draw();
    const auto rest = std::chrono::steady_clock::now() + std::chrono::milliseconds(600);
    while (std::chrono::steady_clock::now() < rest) {
        RunLoop::main().runOnce();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    draw();
    FrameTimes frames;
    double x = grid->contentOffset().x;
    // The longest time each part of a frame took: the scroll with the grid's layout, the
    // main queue's answers, the drawing.
    double longestScroll = 0, longestAnswers = 0, longestDrawing = 0;
    using Clock = std::chrono::steady_clock;
    auto since = [](Clock::time_point t) { return std::chrono::duration<double, std::milli>(Clock::now() - t).count(); };
    for (auto _ : state) {
        frames.begin();
        const auto start = Clock::now();
        x += 24;
        if (x > grid->contentSize().width - grid->bounds().size.width) x = -grid->contentInset().left;
        grid->setContentOffset(Point(x, grid->contentOffset().y));
        window->layoutIfNeeded();
        const double scrolled = since(start);
        const auto answersStart = Clock::now();
        while (RunLoop::main().runOnce()) {
        }
        window->layoutIfNeeded();
        const double answered = since(answersStart);
        const auto drawingStart = Clock::now();
        draw();
        benchmark::DoNotOptimize(surface.constBits());
        const double drawn = since(drawingStart);
        longestScroll = std::max(longestScroll, scrolled);
        longestAnswers = std::max(longestAnswers, answered);
        longestDrawing = std::max(longestDrawing, drawn);
        char parts[96];
        std::snprintf(parts, sizeof parts, "(scroll %.1f, answers %.1f, drawing %.1f)", scrolled, answered, drawn);
        frames.end(parts);
    }
    frames.report(state);
    state.counters["longest_scroll_ms"] = longestScroll;
    state.counters["longest_answers_ms"] = longestAnswers;
    state.counters["longest_drawing_ms"] = longestDrawing;
    state.counters["drawings"] = double(gallery->images().size());
    std::error_code ec;
    std::filesystem::remove_all(home, ec);
}
BENCHMARK(BM_GalleryGridScroll)->Unit(benchmark::kMillisecond)->Iterations(400);

}  // namespace
