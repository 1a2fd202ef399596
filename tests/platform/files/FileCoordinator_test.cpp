/*
 * Checks that claims on file paths behave across threads: reads share an item, a write shuts out
 * overlapping claims, and a wait ends by timeout, by cancel or when the claim is released. One
 * helper holds a write open on its own thread so that the test thread can run into it, and another
 * counts the notices that registered presenters receive. The list of presenters is shared by the
 * whole process, so the test that adds to it also empties it again. The last tests cover what the
 * claims rest on: one canonical form for the many spellings of a path, and a version value that
 * differs once an item on disk has changed.
 */
#include "platform/files/FileCoordinator.h"

#include "platform/files/AtomicFileWriter.h"

#include "common/ExternalTool.h"

#include <gtest/gtest.h>

#include <fstream>
#include <future>
#include <latch>
#include <mutex>
#include <thread>

namespace lumigra::platform {
namespace {

using namespace std::chrono_literals;

// Zero stands for no time limit. A claim that wrongly blocks under it hangs the test instead of
// failing it, so it is used where the claim is expected to be granted or cancelled.
constexpr FileCoordinator::Timeout kWaitForever{0};
// Used where a claim is expected to be refused, or granted without any wait, so that a wrong block
// shows as a failed result after 50 ms.
constexpr FileCoordinator::Timeout kShortWait = 50ms;

// Counts the notices it gets and follows its item when that moves. The mutex lets notices arrive
// on another thread than the one asking for the path.
class RecordingPresenter : public FilePresenter {
public:
    explicit RecordingPresenter(std::filesystem::path path) : path_(std::move(path)) {}
    std::filesystem::path presentedItemURL() const override {
        std::lock_guard lock(mutex_);
        return path_;
    }
    void presentedItemDidChange() override {
        std::lock_guard lock(mutex_);
        ++changes;
    }
    void presentedItemDidMoveToURL(const std::filesystem::path& newPath) override {
        std::lock_guard lock(mutex_);
        path_ = newPath;
        ++moves;
    }
    // Public and read without the lock: the tests look at the counts after the coordinated call
    // has returned, and so rely on notices being delivered before that.
    int changes = 0;
    int moves = 0;

private:
    mutable std::mutex mutex_;
    std::filesystem::path path_;
};

// A write that holds its claim on another thread until released.
class HeldWrite {
public:
    // Returns only once the accessor is running, so the claim is certain to be held when the test
    // goes on. The path must be free at that point: the claim has no time limit, and the latch is
    // counted down nowhere but inside the accessor.
    explicit HeldWrite(std::filesystem::path path) {
        thread_ = std::thread([this, path] {
            FileCoordinator coordinator;
            // The claim lasts as long as the accessor runs, so blocking on the future keeps the
            // item claimed until end() sets the promise.
            coordinator.coordinateWritingItemAtURL(path, kWaitForever, [this](const auto&) {
                started_.count_down();
                release_.get_future().wait();
            });
        });
        started_.wait();
    }
    ~HeldWrite() {
        // After an explicit end() the thread is no longer joinable, so the promise is not set a
        // second time, which would throw. Without this join a test that stops early would destroy
        // a running thread and terminate the program.
        if (thread_.joinable()) end();
    }
    void end() {
        release_.set_value();
        thread_.join();
    }

private:
    std::latch started_{1};
    std::promise<void> release_;
    std::thread thread_;
};

TEST(FileCoordinator, ReadersShareAnItem) {
    testing::TemporaryFolder folder;
    const auto path = folder / "Drawing.lmz";
    // Opens only when both readers have arrived. Were reads exclusive, the first would wait in its
    // accessor for a second that could never enter.
    std::latch bothInside(2);
    const auto read = [&] {
        FileCoordinator coordinator;
        // Each reader waits inside its accessor for the other: only shared access ends.
        return bool(coordinator.coordinateReadingItemAtURL(path, kWaitForever, [&](const auto&) { bothInside.arrive_and_wait(); }));
    };
    auto first = std::async(std::launch::async, read);
    auto second = std::async(std::launch::async, read);
    EXPECT_TRUE(first.get());
    EXPECT_TRUE(second.get());
}

TEST(FileCoordinator, AWriterExcludesOthersUntilItEnds) {
    testing::TemporaryFolder folder;
    const auto package = folder / "Drawing.lmt";
    std::filesystem::create_directory(package);
    HeldWrite write(package);

    // Every claim that overlaps the written item times out with the cancellation error,
    // whatever spelling of the path it uses; items beside it stay free.
    for (const auto& path : {package, package / "Properties.plist", folder.path(), folder / "x/../Drawing.lmt/",
                             std::filesystem::relative(package)}) {
        FileCoordinator coordinator;
        bool ran = false;
        const auto result = coordinator.coordinateReadingItemAtURL(path, kShortWait, [&](const auto&) { ran = true; });
        ASSERT_FALSE(result) << path;
        EXPECT_TRUE(isCancellation(*result.error()));
        EXPECT_EQ(result.error()->domain(), "NSCocoaErrorDomain");
        EXPECT_EQ(result.error()->code(), 3072);
        EXPECT_FALSE(ran);
    }
    FileCoordinator beside;
    EXPECT_TRUE(beside.coordinateWritingItemAtURL(folder / "Other.lmz", kShortWait, nullptr));

    // A waiting writer runs once the claim ends.
    std::atomic<bool> writeEnded = false;
    auto waiting = std::async(std::launch::async, [&] {
        FileCoordinator coordinator;
        bool sawEnd = false;
        const auto result = coordinator.coordinateWritingItemAtURL(package, kWaitForever, [&](const auto&) { sawEnd = writeEnded; });
        return bool(result) && sawEnd;
    });
    // Set before the claim is released. In the other order the waiting writer could enter between
    // the two steps, read false and fail although it had waited correctly.
    writeEnded = true;
    write.end();
    EXPECT_TRUE(waiting.get());
}

TEST(FileCoordinator, CancelEndsAWaitWithTheCancellationError) {
    testing::TemporaryFolder folder;
    const auto path = folder / "Drawing.lmz";
    HeldWrite write(path);
    FileCoordinator coordinator;
    auto waiting = std::async(std::launch::async, [&] {
        return coordinator.coordinateWritingItemAtURL(path, kWaitForever, [](const auto&) { ADD_FAILURE() << "ran"; });
    });
    // Nothing makes sure that the task has begun to wait, so cancel may come before or during the
    // wait. Both have to end in the cancellation error, as the held write is not released until
    // the test is over.
    coordinator.cancel();
    const auto result = waiting.get();
    ASSERT_FALSE(result);
    EXPECT_TRUE(isCancellation(*result.error()));
}

TEST(FileCoordinator, NestedClaimsOfOneCoordinatorDoNotBlock) {
    testing::TemporaryFolder folder;
    const auto path = folder / "Drawing.lmz";
    FileCoordinator coordinator;
    bool innerRan = false;
    bool otherBlocked = false;
    ASSERT_TRUE(coordinator.coordinateWritingItemAtURL(path, kWaitForever, [&](const auto&) {
        // A short wait, so that a coordinator blocked by its own claim would give a failed result
        // here rather than a deadlock.
        innerRan = bool(coordinator.coordinateReadingItemAtURL(path, kShortWait, nullptr));
        // Shows that the nested read got in because it shares the coordinator, not because the
        // claim was weak: another coordinator is refused at the same moment. The join keeps the
        // outer accessor, and with it the claim, alive until that answer is in.
        std::thread([&] {
            FileCoordinator other;
            otherBlocked = !other.coordinateReadingItemAtURL(path, kShortWait, nullptr);
        }).join();
    }));
    EXPECT_TRUE(innerRan);
    EXPECT_TRUE(otherBlocked);
}

TEST(FileCoordinator, OtherPresentersHearOfWritesAndMoves) {
    testing::TemporaryFolder folder;
    const auto package = folder / "Drawing.lmt";
    std::filesystem::create_directory(package);
    auto writerPresenter = std::make_shared<RecordingPresenter>(package);
    auto sameItem = std::make_shared<RecordingPresenter>(folder / "." / "Drawing.lmt");
    auto inside = std::make_shared<RecordingPresenter>(package / "Properties.plist");
    auto elsewhere = std::make_shared<RecordingPresenter>(folder / "Other.lmz");
    auto removed = std::make_shared<RecordingPresenter>(package);
    for (const auto& presenter : {writerPresenter, sameItem, inside, elsewhere, removed}) FileCoordinator::addFilePresenter(presenter);
    FileCoordinator::removeFilePresenter(*removed);
    {
        auto gone = std::make_shared<RecordingPresenter>(package);
        FileCoordinator::addFilePresenter(gone);
    }  // a presenter that went away drops out by itself

    // Tying the coordinator to a presenter is what keeps that presenter from hearing of writes
    // made through it. The others on the same item are still told.
    FileCoordinator coordinator(writerPresenter);
    ASSERT_TRUE(coordinator.coordinateWritingItemAtURL(package, kWaitForever, nullptr));
    EXPECT_EQ(writerPresenter->changes, 0) << "its own write is not reported back";
    EXPECT_EQ(sameItem->changes, 1);
    EXPECT_EQ(inside->changes, 1);
    EXPECT_EQ(elsewhere->changes, 0);
    EXPECT_EQ(removed->changes, 0);
    // Six were added; the one removed by hand and the one destroyed are gone, which leaves four.
    // The list is static, so the count also needs earlier tests to have left nothing registered.
    EXPECT_EQ(FileCoordinator::filePresenters().size(), 4u);

    ASSERT_TRUE(FileCoordinator().coordinateReadingItemAtURL(package, kWaitForever, nullptr));
    EXPECT_EQ(sameItem->changes, 1) << "reads change nothing";

    const auto moved = folder / "Renamed.lmt";
    FileCoordinator mover;
    ASSERT_TRUE(mover.coordinateWritingItemAtURL(package, kWaitForever, [&](const auto&) {
        std::filesystem::rename(package, moved);
        // Called inside the accessor, right after the rename, while the write claim is still held.
        // The coordinator is told of the move explicitly, with the old path and the new one.
        mover.itemAtURLDidMoveToURL(package, moved);
    }));
    EXPECT_EQ(sameItem->moves, 1);
    // Compared in canonical form because the presenter was given a path spelled with a "." part,
    // and the spelling it is handed after a move is not what matters.
    EXPECT_EQ(canonicalFilePath(sameItem->presentedItemURL()), canonicalFilePath(moved));
    for (const auto& presenter : {writerPresenter, sameItem, inside, elsewhere}) FileCoordinator::removeFilePresenter(*presenter);
}

TEST(FileCoordinator, CanonicalPathsJoinSpellingsAndLinks) {
    testing::TemporaryFolder folder;
    std::filesystem::create_directory(folder / "real");
    std::filesystem::create_directory_symlink(folder / "real", folder / "link");
    // Drawing.lmz is never created, so the canonical form also has to work for an item that does
    // not exist yet.
    const auto expected = canonicalFilePath(folder / "real" / "Drawing.lmz");
    EXPECT_EQ(canonicalFilePath(folder / "link" / "Drawing.lmz"), expected);
    EXPECT_EQ(canonicalFilePath(folder / "real" / ".." / "real" / "./Drawing.lmz"), expected);
    // Appending an empty part gives the path a trailing slash, which must not make it a different
    // item.
    EXPECT_EQ(canonicalFilePath(folder / "real" / ""), canonicalFilePath(folder / "real"));
}

TEST(FileCoordinator, FileVersionNoticesChangesMadeUnderneath) {
    testing::TemporaryFolder folder;
    const auto file = folder / "Drawing.lmz";
    EXPECT_EQ(fileVersionOfItemAtPath(file), std::nullopt);
    const std::vector<std::uint8_t> bytes{1, 2, 3};
    ASSERT_TRUE(writeFileAtomically(file, bytes));
    const auto saved = fileVersionOfItemAtPath(file);
    ASSERT_TRUE(saved);
    { std::ifstream(file).get(); }
    EXPECT_EQ(fileVersionOfItemAtPath(file), saved) << "reading changes nothing";
    ASSERT_TRUE(writeFileAtomically(file, bytes));
    EXPECT_NE(fileVersionOfItemAtPath(file), saved) << "a rewrite with the same bytes still counts";

    const auto package = folder / "Drawing.lmt";
    std::filesystem::create_directories(package / "QuickLook");
    std::ofstream(package / "QuickLook" / "Thumbnail.png") << "a";
    const auto before = fileVersionOfItemAtPath(package);
    // Appending to an existing file leaves the modification date of the folders above it alone, so
    // the version of a package has to draw on the entries below it. The file also grows from one
    // byte to two.
    std::ofstream(package / "QuickLook" / "Thumbnail.png", std::ios::app) << "b";
    EXPECT_NE(fileVersionOfItemAtPath(package), before) << "a change deep inside a package counts";
}

}  // namespace
}  // namespace lumigra::platform
