#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace lumigra::platform;
using namespace std::chrono_literals;

TEST(DispatchQueue, SerialQueueRunsInOrderOneAtATimeAndKnowsItIsCurrent) {
    auto queue = DispatchQueue::makeSerial("test.serial");
    std::vector<int> order;
    std::atomic<int> inside{0}, maxInside{0};
    for (int i = 0; i < 50; ++i)
        queue->async([&, i] {
            int now = ++inside;
            maxInside = std::max(maxInside.load(), now);
            EXPECT_EQ(DispatchQueue::current(), queue.get());
            order.push_back(i);
            --inside;
        });
    queue->sync([] {});
    EXPECT_EQ(order.size(), 50u);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(order[i], i);
    EXPECT_EQ(maxInside.load(), 1);
    EXPECT_EQ(DispatchQueue::current(), DispatchQueue::main().get());  // the test runs on the main thread
    bool nested = false;
    queue->sync([&] { queue->sync([&] { nested = true; }); });  // no deadlock on its own queue
    EXPECT_TRUE(nested);
}

TEST(DispatchQueue, BarrierWaitsForEarlierBlocksAndHoldsBackLaterOnes) {
    auto queue = DispatchQueue::makeConcurrent("test.concurrent");
    std::mutex m;
    std::vector<std::string> log;
    std::atomic<int> running{0}, peak{0};
    auto work = [&](std::string name) {
        return [&, name] {
            int now = ++running;
            peak = std::max(peak.load(), now);
            std::this_thread::sleep_for(20ms);
            { std::lock_guard l(m); log.push_back(name); }
            --running;
        };
    };
    queue->async(work("a"));
    queue->async(work("b"));
    queue->asyncBarrier([&] {
        EXPECT_EQ(running.load(), 0);
        std::lock_guard l(m);
        log.push_back("barrier");
    });
    queue->async(work("c"));
    queue->syncBarrier([] {});
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[2], "barrier");
    EXPECT_EQ(log[3], "c");
    EXPECT_EQ(peak.load(), 2);  // a and b ran side by side
}

TEST(DispatchQueue, SuspendedQueueHoldsItsBlocksAndMainQueueRunsOnTheRunLoop) {
    auto queue = DispatchQueue::makeConcurrent("test.suspended");
    queue->suspend();
    std::atomic<int> ran{0};
    queue->async([&] { ++ran; });
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(ran.load(), 0);
    queue->resume();
    queue->syncBarrier([] {});
    EXPECT_EQ(ran.load(), 1);

    bool onMain = false;
    DispatchQueue::global()->async([&] { DispatchQueue::main()->async([&] { onMain = DispatchQueue::main()->isCurrent(); }); });
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return onMain; }, 5));
}

// A worker that ends while the process exits may still hand its result to the shared
// queues after the static objects have gone (the library's folder watcher did, aborting
// the process with bad_weak_ptr).
TEST(DispatchQueue, SharedQueuesTakeWorkWhileTheProcessExits) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process, its statics not made yet
    EXPECT_EXIT(
        {
            // Registered before the queues exist, so it runs after their statics would end.
            std::atexit([] {
                DispatchQueue::main()->async([] {});
                DispatchQueue::global()->async([] {});
            });
            DispatchQueue::main()->async([] {});
            DispatchQueue::global()->sync([] {});
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

// Background work under way when the program exits ends before the statics it may use
// are destroyed (a store's connection freed under a query damaged the heap at exit);
// work waiting on the main queue, which never runs again, does not hold the exit.
TEST(DispatchQueue, ExitWaitsForBackgroundWorkUnderWay) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::string marker = ::testing::TempDir() + "background-work-done";
    std::remove(marker.c_str());
    EXPECT_EXIT(
        {
            std::atomic<bool> started{false};
            DispatchQueue::global()->async([] { DispatchQueue::main()->sync([] {}); });
            DispatchQueue::global()->async([&started, marker] {
                started = true;
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                std::FILE* done = std::fopen(marker.c_str(), "w");
                if (done) std::fclose(done);
            });
            while (!started) std::this_thread::yield();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    std::FILE* done = std::fopen(marker.c_str(), "r");
    EXPECT_TRUE(done) << "the work was cut off by the exit";
    if (done) std::fclose(done);
}

TEST(OperationQueue, MaxConcurrencyDependenciesAndBarrier) {
    auto queue = OperationQueue::make("test.ops");
    queue->setMaxConcurrentOperationCount(2);
    std::atomic<int> running{0}, peak{0};
    std::mutex m;
    std::vector<std::string> log;
    auto note = [&](std::string s) { std::lock_guard l(m); log.push_back(std::move(s)); };
    auto last = BlockOperation::make([&] { note("last"); });
    auto first = BlockOperation::make([&] { std::this_thread::sleep_for(30ms); note("first"); });
    last->addDependency(first);
    queue->addOperation(last);  // added before its dependency: waits for it
    queue->addOperation(first);
    for (int i = 0; i < 4; ++i)
        queue->addOperation([&] {
            int now = ++running;
            peak = std::max(peak.load(), now);
            EXPECT_EQ(OperationQueue::current(), queue.get());
            std::this_thread::sleep_for(10ms);
            --running;
        });
    queue->addBarrierBlock([&] { note("barrier"); });
    queue->addOperation([&] { note("after"); });
    queue->waitUntilAllOperationsAreFinished();
    EXPECT_LE(peak.load(), 2);
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(log[0], "first");
    EXPECT_EQ(log[1], "last");
    EXPECT_EQ(log[2], "barrier");
    EXPECT_EQ(log[3], "after");
    EXPECT_EQ(queue->operationCount(), 0u);
}

TEST(OperationQueue, SuspensionCancellationAndCompletionBlocks) {
    auto queue = OperationQueue::make();
    queue->setSuspended(true);
    std::atomic<bool> ran{false}, completed{false};
    auto op = BlockOperation::make([&] { ran = true; });
    op->setCompletionBlock([&] { completed = true; });
    queue->addOperation(op);
    std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(ran.load());
    queue->cancelAllOperations();
    queue->setSuspended(false);
    op->waitUntilFinished();
    EXPECT_FALSE(ran.load());  // a cancelled operation finishes without running its work
    EXPECT_TRUE(op->isCancelled());
    EXPECT_TRUE(op->isFinished());
    for (int i = 0; i < 200 && !completed; ++i) std::this_thread::sleep_for(5ms);
    EXPECT_TRUE(completed.load());
}

TEST(OperationQueue, MainQueueRunsOnTheMainThreadInOrder) {
    std::vector<int> order;
    for (int i = 0; i < 3; ++i)
        OperationQueue::main()->addOperation([&, i] {
            EXPECT_EQ(OperationQueue::current(), OperationQueue::main().get());
            order.push_back(i);
        });
    OperationQueue::main()->waitUntilAllOperationsAreFinished();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

// A wait on the main thread runs only what the awaited queue hands to the main thread (a
// synchronous hop to the main queue, or the main queue's own operations): a timer or a
// task that falls due meanwhile waits for the loop, so the waiting code is never entered
// again from inside its own wait.
TEST(OperationQueue, AWaitOnTheMainThreadRunsOnlyTheAwaitedQueuesMainThreadWork) {
    auto& loop = RunLoop::main();
    int timerFired = 0, tasksRan = 0;
    auto timer = loop.scheduleTimer(0, false, [&](Timer&) { ++timerFired; });
    loop.perform([&] { ++tasksRan; });

    auto queue = OperationQueue::make("awaited");
    std::atomic<bool> hopped{false};
    queue->addOperation([&] {
        std::this_thread::sleep_for(10ms);
        DispatchQueue::main()->sync([&] { hopped = isMainThread(); });
    });
    auto slow = queue->addOperation([] { std::this_thread::sleep_for(20ms); });
    slow->waitUntilFinished();
    queue->waitUntilAllOperationsAreFinished();
    EXPECT_TRUE(hopped.load());

    std::vector<int> order;
    for (int i = 0; i < 3; ++i) OperationQueue::main()->addOperation([&, i] { order.push_back(i); });
    OperationQueue::main()->waitUntilAllOperationsAreFinished();
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));

    EXPECT_EQ(timerFired, 0);
    EXPECT_EQ(tasksRan, 0);
    loop.runUntilIdle();
    EXPECT_EQ(timerFired, 1);
    EXPECT_EQ(tasksRan, 1);
}
