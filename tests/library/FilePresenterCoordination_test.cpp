// How a library screen's presenter reads the rows it shows: prefetched rows in one
// coordinated batch per section, open drawings without coordination, reads that give up
// waiting as soon as the folder changes, nothing followed while the app is away, and a
// newly made thumbnail reloading its row.

#include "library/presenter/FolderPresenter.h"
#include "library/screens/files/MadeThumbnails.h"
#include "platform/foundation/RunLoop.h"
#include "platform/system/ApplicationState.h"
#include "support/LibraryFixture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <map>
#include <set>
#include <thread>

namespace lumigra::library {
namespace {

namespace fs = std::filesystem;
using Section = FilePresenterSection;

std::vector<std::string> listedNames(const Section& section) {
    std::vector<std::string> out;
    for (const auto& url : section.itemsURLs()) out.push_back(url.filename().string());
    return out;
}

// Holds a write claim on a file, as a save under way elsewhere does, until released.
class HeldWrite {
public:
    explicit HeldWrite(const fs::path& file) {
        std::promise<void> claimed;
        auto started = claimed.get_future();
        thread_ = std::thread([this, file, &claimed] {
            platform::FileCoordinator writer;
            writer.coordinateWritingItemAtURL(file, platform::FileCoordinator::Timeout(0), [&](const fs::path&) {
                claimed.set_value();
                release_.get_future().wait();
            });
        });
        started.wait();
    }
    ~HeldWrite() {
        release_.set_value();
        thread_.join();
    }

private:
    std::promise<void> release_;
    std::thread thread_;
};

class PresenterCoordinationTest : public testing::LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        folder = makeFolder("Desk|Coordination");
        // Counts every thumbnail read and notes the coordinator it was read under.
        Section::setThumbnailReader([this](const Path& url) -> std::shared_ptr<const RasterImage> {
            platform::FileCoordinator* under = nullptr;
            if (auto presenter = current.lock())
                presenter->coordination()->coordinateBlock([&](platform::FileCoordinator& c) { under = &c; });
            std::lock_guard lock(mutex);
            ++reads[url.filename().string()];
            coordinators[url.filename().string()] = under;
            return std::make_shared<const RasterImage>(RasterImage::filled(4, 3, 10, 20, 30));
        });
    }
    void TearDown() override {
        Section::setThumbnailReader({});
        PresenterCoordination::setOpenDocumentTest({});
        LibraryTest::TearDown();
    }
    std::shared_ptr<Section> makeSection(const std::string& extension, std::size_t headers) {
        Section::Configuration configuration;
        configuration.predicate = [extension](const Path& url) { return syncURL(url).extension() == extension; };
        configuration.sortDescriptors = {{"lastPathComponent", true}};
        configuration.resourceKeys = kResourceName | kResourceThumbnail | kResourceThumbnailSize;
        for (std::size_t i = 0; i < headers; ++i) configuration.headerItems.push_back(FilePresenterItem::itemWithURL("header"));
        return std::make_shared<Section>(std::move(configuration));
    }
    std::shared_ptr<FolderPresenter> startPresenter(std::vector<std::shared_ptr<Section>> sections) {
        auto presenter = FolderPresenter::make(folder, std::move(sections));
        current = presenter;
        presenter->setChangeHandler([this](std::size_t, const SectionChange& change) { heard.push_back(change); });
        presenter->start();
        return presenter;
    }
    int readsOf(const std::string& name) {
        std::lock_guard lock(mutex);
        return reads.count(name) ? reads[name] : 0;
    }
    void settle(FolderPresenter& presenter) {
        bool told = false;
        presenter.afterPendingChanges([&] { told = true; });
        ASSERT_TRUE(testing::pumpMainLoopUntil([&] { return told; }));
    }

    fs::path folder;
    std::weak_ptr<FolderPresenter> current;
    std::mutex mutex;
    std::map<std::string, int> reads;
    std::map<std::string, platform::FileCoordinator*> coordinators;
    std::vector<SectionChange> heard;
};

// Rows of two sections prefetched together: each section's rows are read in one batch
// that shares one coordinator, every item row once, headers and rows past the end never;
// the cells made afterwards find their values and read nothing again.
TEST_F(PresenterCoordinationTest, APrefetchReadsEachRowOnceInOneBatchPerSection) {
    for (auto name : {"A.lmz", "B.lmz", "C.lmz", "D.lmz", "E.lmz", "P.lmt", "Q.lmt"}) makeFile(folder / name);
    auto drawings = makeSection(".lmz", 1), packages = makeSection(".lmt", 0);
    auto presenter = startPresenter({drawings, packages});

    bool done = false;
    presenter->prefetchRows({{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 40}, {1, 0}, {1, 1}}, [&] { done = true; });
    ASSERT_TRUE(testing::pumpMainLoopUntil([&] { return done; }));

    for (auto name : {"A.lmz", "B.lmz", "C.lmz", "P.lmt", "Q.lmt"}) EXPECT_EQ(readsOf(name), 1) << name;
    for (auto name : {"D.lmz", "E.lmz"}) EXPECT_EQ(readsOf(name), 0) << name << " was not asked for";
    EXPECT_NE(coordinators["A.lmz"], nullptr);
    EXPECT_EQ(coordinators["A.lmz"], coordinators["B.lmz"]);
    EXPECT_EQ(coordinators["A.lmz"], coordinators["C.lmz"]);
    EXPECT_EQ(coordinators["P.lmt"], coordinators["Q.lmt"]);
    EXPECT_EQ(presenter->coordination()->activeCount(), 0u) << "a batch's coordinator outlived it";

    for (std::size_t row = 1; row <= 3; ++row) {
        auto item = presenter->loadItem({0, row});
        ASSERT_TRUE(item);
        EXPECT_TRUE(item->resourceValues().thumbnail);
        EXPECT_EQ(item->resourceValues().thumbnailSize, (platform::Size{4, 3}));
    }
    EXPECT_EQ(readsOf("B.lmz"), 1) << "a prefetched row was read again for its cell";
    presenter->loadItem({0, 4});
    EXPECT_EQ(readsOf("D.lmz"), 1);
    presenter->stop();
}

// A drawing open as a document is read at once even while a writer holds it, and a
// prefetch of nothing but open drawings reads nothing ahead.
TEST_F(PresenterCoordinationTest, OpenDrawingsAreReadWithoutCoordination) {
    for (auto name : {"A.lmz", "B.lmz"}) makeFile(folder / name);
    const Path open = folder / "A.lmz";
    PresenterCoordination::setOpenDocumentTest([open](const Path& url) { return isEqualToURL(url, open); });
    auto presenter = startPresenter({makeSection(".lmz", 0)});
    presenter->coordination()->setReadTimeout(std::chrono::seconds(20));

    HeldWrite saving(open);
    bool done = false;
    presenter->prefetchRows({{0, 0}}, [&] { done = true; });
    ASSERT_TRUE(testing::pumpMainLoopUntil([&] { return done; }));
    EXPECT_EQ(readsOf("A.lmz"), 0) << "an open drawing alone was read ahead";

    const auto began = std::chrono::steady_clock::now();
    auto item = presenter->loadItem({0, 0});
    EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(5)) << "the open drawing waited for the writer";
    ASSERT_TRUE(item);
    EXPECT_EQ(item->resourceValues().name, "A.lmz");
    presenter->stop();
}

// A read waiting on a busy writer gives up waiting as soon as the folder changes, reads
// the file as it is, and the coordinator it used goes with it.
TEST_F(PresenterCoordinationTest, AChangeInTheFolderCancelsAReadWaitingOnAWriter) {
    for (auto name : {"A.lmz", "B.lmz"}) makeFile(folder / name);
    auto presenter = startPresenter({makeSection(".lmz", 0)});
    presenter->coordination()->setReadTimeout(std::chrono::seconds(20));

    HeldWrite saving(folder / "B.lmz");
    auto loading = std::async(std::launch::async, [&] { return presenter->loadItem({0, 1}); });
    ASSERT_TRUE(testing::pumpMainLoopUntil([&] { return presenter->coordination()->activeCount() == 1; }));
    EXPECT_EQ(loading.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout)
        << "the read did not wait for the writer";

    const auto changed = std::chrono::steady_clock::now();
    makeFile(folder / "C.lmz");  // any change heard in the folder
    ASSERT_TRUE(testing::pumpMainLoopUntil(
        [&] { return loading.wait_for(std::chrono::milliseconds(0)) == std::future_status::ready; }));
    EXPECT_LT(std::chrono::steady_clock::now() - changed, std::chrono::seconds(10)) << "the read waited out its time";
    auto item = loading.get();
    ASSERT_TRUE(item);
    EXPECT_EQ(item->resourceValues().name, "B.lmz");
    EXPECT_EQ(readsOf("B.lmz"), 1);
    EXPECT_EQ(presenter->coordination()->activeCount(), 0u);
    presenter->stop();
}

// In the background the presenter is no presenter and hears nothing; back in front it
// registers again and every section lists the folder afresh.
TEST_F(PresenterCoordinationTest, TheBackgroundLetsGoAndTheReturnListsAfresh) {
    makeFile(folder / "A.lmz");
    auto presenter = startPresenter({makeSection(".lmz", 0)});
    int reloads = 0;
    presenter->setReloadHandler([&] { ++reloads; });
    const auto registered = [&] {
        for (const auto& p : platform::FileCoordinator::filePresenters())
            if (p.get() == presenter.get()) return true;
        return false;
    };
    ASSERT_TRUE(registered());
    ASSERT_TRUE(presenter->isFollowing());

    auto& center = platform::NotificationCenter::defaultCenter();
    center.post(platform::kApplicationDidEnterBackgroundNotification);
    EXPECT_FALSE(registered());
    EXPECT_FALSE(presenter->isFollowing());
    makeFile(folder / "B.lmz");
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(300);
    testing::pumpMainLoopUntil([&] { return std::chrono::steady_clock::now() > until; });
    settle(*presenter);
    EXPECT_TRUE(heard.empty()) << "a change was compared in the background";
    EXPECT_EQ(listedNames(*presenter->sections()[0]), (std::vector<std::string>{"A.lmz"}));

    center.post(platform::kApplicationWillEnterForegroundNotification);
    EXPECT_TRUE(registered());
    EXPECT_TRUE(presenter->isFollowing());
    EXPECT_EQ(reloads, 1);
    EXPECT_EQ(listedNames(*presenter->sections()[0]), (std::vector<std::string>{"A.lmz", "B.lmz"}));

    // Followed again: the next change is heard row by row.
    makeFile(folder / "C.lmz");
    ASSERT_TRUE(testing::pumpMainLoopUntil([&] { return !heard.empty(); }));
    EXPECT_EQ(heard.back().inserted, (std::vector<std::size_t>{2}));

    // A stopped presenter ignores the application's comings and goings.
    presenter->stop();
    center.post(platform::kApplicationWillEnterForegroundNotification);
    EXPECT_FALSE(registered());
    EXPECT_EQ(reloads, 1);
}

// A thumbnail made for one of the folder's drawings reloads that row with the picture and
// its size; one for a file elsewhere, or a notice without a picture, changes nothing.
TEST_F(PresenterCoordinationTest, AThumbnailMadeForADrawingReloadsItsRow) {
    for (auto name : {"A.lmz", "B.lmz"}) makeFile(folder / name);
    const auto elsewhere = makeFolder("Desk|Elsewhere");
    makeFile(elsewhere / "B.lmz");
    auto presenter = startPresenter({makeSection(".lmz", 1)});
    auto picture = std::make_shared<const RasterImage>(RasterImage::filled(7, 5, 1, 2, 3));
    auto& center = platform::NotificationCenter::defaultCenter();
    const auto post = [&](const Path& url, std::shared_ptr<const RasterImage> image) {
        platform::UserInfo info{{FolderPresenter::kThumbnailURLKey, url}};
        if (image) info[FolderPresenter::kThumbnailImageKey] = image;
        center.post(FolderPresenter::kURLDidFetchThumbnailNotification, nullptr, info);
    };

    post(elsewhere / "B.lmz", picture);
    post(folder / "B.lmz", nullptr);
    settle(*presenter);
    EXPECT_TRUE(heard.empty());

    post(folder / "B.lmz", picture);
    ASSERT_TRUE(testing::pumpMainLoopUntil([&] { return !heard.empty(); }));
    EXPECT_EQ(heard.back().reload, 2u);
    EXPECT_TRUE(heard.back().inserted.empty() && heard.back().deleted.empty());
    auto item = presenter->sections()[0]->itemAtRow(2);
    ASSERT_TRUE(item);
    EXPECT_EQ(item->resourceValues().thumbnail, picture);
    EXPECT_EQ(item->resourceValues().thumbnailSize, (platform::Size{7, 5}));
    presenter->stop();
}

// A drawing that stores no thumbnail gets one made once: the screens are told, its row
// reloads once with the picture, and the reload asking for the thumbnail again is given
// the one made, which tells nothing more. Written again, the drawing gets a new one.
TEST_F(PresenterCoordinationTest, AThumbnailMadeForADrawingWithoutOneReloadsItsRowOnce) {
    for (auto name : {"A.lmz", "B.lmz"}) makeFile(folder / name);
    auto presenter = startPresenter({makeSection(".lmz", 0)});
    std::atomic<int> made = 0;
    MadeThumbnails thumbnails([&](const Path&) {
        ++made;
        return std::optional<RasterImage>(RasterImage::filled(6, 8, 1, 2, 3));
    });
    const Path drawing = folder / "B.lmz";
    EXPECT_EQ(thumbnails.thumbnail(drawing).size(), QSize(6, 8));
    ASSERT_TRUE(testing::pumpMainLoopUntil([&] { return !heard.empty(); }));
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].reload, 1u);
    auto item = presenter->sections()[0]->itemAtRow(1);
    ASSERT_TRUE(item && item->resourceValues().thumbnail);
    EXPECT_EQ(item->resourceValues().thumbnailSize, (platform::Size{6, 8}));

    // The reloaded row asks again (as the files screen's tile does): nothing made, nothing told.
    EXPECT_EQ(thumbnails.thumbnail(drawing).size(), QSize(6, 8));
    settle(*presenter);
    for (int i = 0; i < 20; ++i) platform::RunLoop::main().runOnce();
    EXPECT_EQ(heard.size(), 1u);
    EXPECT_EQ(made, 1);

    // A drawing with nothing to make one from is told nothing.
    MadeThumbnails none([](const Path&) { return std::optional<RasterImage>(); });
    EXPECT_TRUE(none.thumbnail(folder / "A.lmz").isNull());
    EXPECT_EQ(none.madeCount(), 0u);

    presenter->stop();
    makeFile(drawing, "drawing written again");
    EXPECT_EQ(thumbnails.thumbnail(drawing).size(), QSize(6, 8));
    EXPECT_EQ(made, 2);
    EXPECT_EQ(thumbnails.madeCount(), 2u);
}

}  // namespace
}  // namespace lumigra::library
