// The gallery's picture cache: scaled on a worker, answered on the main thread, joined
// requests, a damaged file answered with no picture, a disk folder that stays within its
// bound, and pictures that fill a size exactly.

#include "cloud/gallery/PreviewImageCache.h"
#include "common/ExternalTool.h"
#include "tests/common/MainLoop.h"
#include "tests/common/QtApplication.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <fstream>
#include <thread>

namespace lumigra::testing {
namespace {

using namespace cloud;

std::string writePicture(const std::filesystem::path& path, int seed) {
    QImage image(400, 300, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb((x * seed) & 255, (y * 7 + seed) & 255, (x ^ y) & 255));
    image.save(QString::fromStdString(path.string()), "PNG");
    return path.string();
}

TEST(PreviewImageCache, ScalesOffTheMainThreadAndKeepsTheDiskWithinItsBound) {
    ensureQtApplication();
    TemporaryFolder folder;
    auto cache = PreviewImageCache::make((folder.path() / "cache").string(), {60 * 1024, 4});
    std::vector<std::string> sources;
    for (int i = 0; i < 24; ++i) sources.push_back(writePicture(folder.path() / ("p" + std::to_string(i) + ".png"), i + 1));

    const auto mainThread = std::this_thread::get_id();
    int answers = 0;
    bool onMain = true;
    QSize size;
    for (const auto& source : sources)
        for (int twice = 0; twice < 2; ++twice)  // the second request joins the first
            cache->load(source, {100, 100}, [&](const QImage& image) {
                ++answers;
                onMain = onMain && std::this_thread::get_id() == mainThread;
                size = image.size();
            });
    ASSERT_TRUE(pumpMainLoopUntil([&] { return answers == 48; }));
    EXPECT_TRUE(onMain);
    EXPECT_EQ(size, QSize(100, 75));  // fitted, aspect kept
    cache->waitUntilIdle();
    EXPECT_LE(cache->diskUsage(), 60u * 1024);
    EXPECT_GT(cache->diskUsage(), 0u);

    // The latest picture is in memory and answers at once.
    bool atOnce = false;
    cache->load(sources.back(), {100, 100}, [&](const QImage& image) { atOnce = !image.isNull(); });
    EXPECT_TRUE(atOnce);

    // A damaged file gives no picture and nothing is cached for it.
    const auto broken = folder.path() / "broken.png";
    std::ofstream(broken) << "\x89PNG not really";
    bool answered = false, null = false;
    cache->load(broken.string(), {100, 100}, [&](const QImage& image) { answered = true, null = image.isNull(); });
    ASSERT_TRUE(pumpMainLoopUntil([&] { return answered; }));
    EXPECT_TRUE(null);
}

// A picture of three bands, red, green and blue, three times as wide as high: filling a
// square keeps the middle band only, at exactly the size asked; fitting keeps all three.
TEST(PreviewImageCache, FillingASizeCutsTheOverflowAroundTheMiddle) {
    ensureQtApplication();
    TemporaryFolder folder;
    QImage bands(300, 100, QImage::Format_RGB32);
    QPainter painter(&bands);
    painter.fillRect(0, 0, 100, 100, Qt::red);
    painter.fillRect(100, 0, 100, 100, Qt::green);
    painter.fillRect(200, 0, 100, 100, Qt::blue);
    painter.end();
    const auto source = (folder.path() / "bands.png").string();
    bands.save(QString::fromStdString(source), "PNG");
    auto cache = PreviewImageCache::make((folder.path() / "cache").string(), {});

    QImage filled, fitted;
    cache->load(source, {50, 50}, [&](const QImage& image) { filled = image; }, PreviewImageCache::Fit::Fill);
    cache->load(source, {50, 50}, [&](const QImage& image) { fitted = image; });
    ASSERT_TRUE(pumpMainLoopUntil([&] { return !filled.isNull() && !fitted.isNull(); }));
    EXPECT_EQ(filled.size(), QSize(50, 50));
    for (QPoint p : {QPoint(1, 1), QPoint(48, 48), QPoint(25, 25)}) EXPECT_EQ(QColor(filled.pixel(p)), QColor(Qt::green)) << p.x();
    EXPECT_EQ(fitted.size(), QSize(50, 17));
    EXPECT_EQ(QColor(fitted.pixel(2, 8)), QColor(Qt::red));
    // The two forms are kept apart.
    EXPECT_EQ(cache->cached(source, {50, 50}, PreviewImageCache::Fit::Fill).size(), QSize(50, 50));
    EXPECT_EQ(cache->cached(source, {50, 50}).size(), QSize(50, 17));

    // A rounded card: the picture within, transparent beyond its corners, kept apart from
    // the square form (in memory and on disk, where it is read back the same).
    QImage rounded;
    cache->load(source, {50, 50}, [&](const QImage& image) { rounded = image; }, PreviewImageCache::Fit::Fill, 10);
    ASSERT_TRUE(pumpMainLoopUntil([&] { return !rounded.isNull(); }));
    ASSERT_EQ(rounded.size(), QSize(50, 50));
    for (QPoint corner : {QPoint(0, 0), QPoint(49, 0), QPoint(0, 49), QPoint(49, 49)}) EXPECT_EQ(qAlpha(rounded.pixel(corner)), 0);
    EXPECT_EQ(QColor(rounded.pixel(25, 25)), QColor(Qt::green));
    EXPECT_EQ(QColor(rounded.pixel(25, 0)), QColor(Qt::green));
    EXPECT_EQ(QColor(filled.pixel(0, 0)), QColor(Qt::green));
    auto again = PreviewImageCache::make((folder.path() / "cache").string(), {});
    QImage fromDisk;
    again->load(source, {50, 50}, [&](const QImage& image) { fromDisk = image; }, PreviewImageCache::Fit::Fill, 10);
    ASSERT_TRUE(pumpMainLoopUntil([&] { return !fromDisk.isNull(); }));
    EXPECT_EQ(qAlpha(fromDisk.pixel(0, 0)), 0);
    EXPECT_EQ(QColor(fromDisk.pixel(25, 25)), QColor(Qt::green));
}

}  // namespace
}  // namespace lumigra::testing
