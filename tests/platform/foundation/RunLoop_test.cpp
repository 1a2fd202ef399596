/*
 * Exercises the run loop in three settings: on a virtual clock, blocking in run(), and driven by
 * Qt's event loop. The fixture's clock starts at 100 and moves when a test advances the loop or
 * waits with a timeout, so timer dates can be compared exactly and nothing sleeps. The last two
 * tests use real time and a second thread, and end when a task or timer stops the loop.
 */
#include "platform/foundation/QtRunLoopDriver.h"
#include "platform/foundation/RunLoop.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace lumigra::platform;

namespace {
struct VirtualLoop : ::testing::Test {
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>(100);
    RunLoop loop{clock};
};
}  // namespace

TEST_F(VirtualLoop, TimersFireAtTheirDatesInOrder) {
    std::vector<std::pair<std::string, double>> fired;
    auto repeating = loop.scheduleTimer(1.0, true, [&](Timer&) { fired.emplace_back("every1", clock->now()); });
    loop.scheduleTimer(2.5, false, [&](Timer&) { fired.emplace_back("once2.5", clock->now()); });
    loop.advance(0.99);
    EXPECT_TRUE(fired.empty());
    loop.advance(2.51);
    // The clock reaches 103.5 in one call, yet each callback sees its own due date: the loop steps
    // the clock from timer to timer instead of jumping to the end.
    EXPECT_EQ(fired, (std::vector<std::pair<std::string, double>>{
                         {"every1", 101}, {"every1", 102}, {"once2.5", 102.5}, {"every1", 103}}));
    repeating->invalidate();
    loop.advance(10);
    EXPECT_EQ(fired.size(), 4u);
    EXPECT_DOUBLE_EQ(clock->now(), 113.5);
    EXPECT_FALSE(loop.nextFireDate().has_value());
}

TEST_F(VirtualLoop, TimerCanInvalidateItselfAndTasksRunInOrder) {
    int count = 0;
    // Ten firings would fit into the five seconds below; invalidating inside the third callback
    // must stop the rest.
    loop.scheduleTimer(0.5, true, [&](Timer& t) { if (++count == 3) t.invalidate(); });
    std::vector<int> order;
    std::thread poster([&] { for (int i = 0; i < 3; ++i) loop.perform([&order, i] { order.push_back(i); }); });
    // Joining first puts all three tasks in the queue before the loop runs, and they then execute
    // on this thread, so order needs no lock.
    poster.join();
    loop.advance(5);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2}));
}

TEST_F(VirtualLoop, PassObserversRunAfterEachPassThatDidWork) {
    std::vector<std::string> log;
    int id = loop.addPassObserver([&] { log.push_back("end"); });
    // A task posted from inside a task waits for the following pass, which is why an "end"
    // separates the two entries.
    loop.perform([&] { log.push_back("task"); loop.perform([&] { log.push_back("next pass"); }); });
    loop.runUntilIdle();
    EXPECT_EQ(log, (std::vector<std::string>{"task", "end", "next pass", "end"}));
    loop.removePassObserver(id);
    loop.perform([] {});
    loop.runUntilIdle();
    EXPECT_EQ(log.size(), 4u);
}

TEST_F(VirtualLoop, RunUntilAdvancesVirtualTimeToTheTimeout) {
    bool done = false;
    loop.scheduleTimer(3, false, [&](Timer&) { done = true; });
    EXPECT_FALSE(loop.runUntil([&] { return done; }, 2));
    // The first wait gave up at 102. This one could last until 104 but returns at 103, as soon as
    // the timer makes the condition true.
    EXPECT_TRUE(loop.runUntil([&] { return done; }, 2));
    EXPECT_DOUBLE_EQ(clock->now(), 103);
}

TEST(RunLoop, BlockingRunServesOtherThreadsUntilStopped) {
    RunLoop loop;
    std::atomic<int> ran{0};
    std::thread producer([&] {
        for (int i = 0; i < 10; ++i) loop.perform([&] { ++ran; });
        // Queued behind the ten increments, so run() returns only after they have all executed.
        loop.perform([&] { loop.stop(); });
    });
    loop.run();
    producer.join();
    EXPECT_EQ(ran.load(), 10);
}

TEST(QtRunLoopDriver, QtEventLoopRunsTasksAndTimers) {
    int argc = 1;
    // QCoreApplication keeps referring to argc and argv, so they are locals that outlive it.
    char name[] = "test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    RunLoop loop;
    QtRunLoopDriver driver(loop);
    std::vector<std::string> log;
    loop.scheduleTimer(0.02, false, [&](Timer&) {
        log.push_back("timer");
        QCoreApplication::quit();
    });
    std::thread([&] { loop.perform([&] { log.push_back("task"); }); }).join();
    QTimer::singleShot(5000, [] { QCoreApplication::quit(); });  // guard against a hang
    app.exec();
    EXPECT_EQ(log, (std::vector<std::string>{"task", "timer"}));
}
