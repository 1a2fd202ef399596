// Two-item claims and timed batches of the file coordinator.

#include "platform/files/FileCoordinator.h"

#include "common/ExternalTool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace lumigra::platform {
namespace {

using namespace std::chrono_literals;

TEST(FileCoordinatorBatch, TwoItemsAreClaimedTogether) {
    testing::TemporaryFolder folder;
    const auto a = folder / "a", b = folder / "b";
    // Two movers in opposite directions: each takes both claims at once, so neither
    // holds one item while waiting for the other.
    std::atomic<int> done{0};
    auto mover = [&](const std::filesystem::path& from, const std::filesystem::path& to) {
        FileCoordinator coordinator;
        for (int i = 0; i < 200; ++i)
            if (coordinator.coordinateWritingItemsAtURLs(from, to, 5s, [](auto&, auto&) {})) ++done;
    };
    std::thread one(mover, a, b), two(mover, b, a);
    one.join();
    two.join();
    EXPECT_EQ(done, 400);

    // A reader of one and a writer of the other blocks a writer of either.
    FileCoordinator holder, other;
    std::atomic<bool> inside{false}, release{false};
    std::thread hold([&] {
        holder.coordinateReadingItemAtURLWritingItemAtURL(a, b, 0ms, [&](auto&, auto&) {
            inside = true;
            while (!release) std::this_thread::sleep_for(1ms);
        });
    });
    while (!inside) std::this_thread::sleep_for(1ms);
    EXPECT_FALSE(other.coordinateWritingItemAtURL(b, 50ms, nullptr));
    EXPECT_TRUE(other.coordinateReadingItemAtURL(a, 50ms, nullptr));
    release = true;
    hold.join();
}

TEST(FileCoordinatorBatch, ABatchNotCompleteByItsDeadlineIsCancelled) {
    testing::TemporaryFolder folder;
    FileCoordinator coordinator;
    std::function<void()> later;
    ASSERT_TRUE(coordinator.prepareForBatch(100ms, [&](std::function<void()> completion) { later = completion; }));
    // Granted, but never reported complete: the deadline cancels the coordinator.
    EXPECT_TRUE(coordinator.coordinateWritingItemAtURL(folder / "x", 0ms, nullptr));
    std::this_thread::sleep_for(250ms);
    EXPECT_TRUE(coordinator.isCancelled());
    const auto late = coordinator.coordinateWritingItemAtURL(folder / "x", 0ms, nullptr);
    ASSERT_FALSE(late);
    EXPECT_TRUE(isCancellation(*late.error()));

    // Complete in time, or without an accessor: the coordinator stays usable.
    FileCoordinator prompt;
    ASSERT_TRUE(prompt.prepareForBatch(100ms, [](std::function<void()> completion) { completion(); }));
    ASSERT_TRUE(prompt.prepareForBatch(100ms, nullptr));
    std::this_thread::sleep_for(200ms);
    EXPECT_TRUE(prompt.coordinateWritingItemAtURL(folder / "x", 0ms, nullptr));

    // A coordinator gone before its deadline: its watchdog cancels nothing else.
    { FileCoordinator brief; brief.prepareForBatch(50ms, [](std::function<void()>) {}); }
    std::this_thread::sleep_for(100ms);
    EXPECT_TRUE(FileCoordinator().coordinateWritingItemAtURL(folder / "x", 0ms, nullptr));
}

}  // namespace
}  // namespace lumigra::platform
