/*
 * Tests the engine-wide lock, the life of a canvas with its callbacks, and drawing through a real
 * GL context. The lock and lifecycle tests call canvasCreate directly and need no host, so they
 * see only counters, return values and canvas fields. The last tests use the fixture's host, where
 * the context has to be handed from one thread to another by hand.
 */
#include "EngineTestHost.h"

#include "engine/canvas/EngineStrokePass.h"

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

namespace {

using lumigra::testing::CanvasFixture;

// Reached through the callbacks' user pointer, so it must outlive the canvas: destroying the
// canvas still counts a deletion.
struct CallCounts {
    int bind = 0;
    int after = 0;
    int deleted = 0;
};

EngineCallbacks countingCallbacks() {
    // Value-initialised, so the entries not set below stay null. The lambdas capture nothing and
    // find their counters through the argument.
    EngineCallbacks callbacks{};
    callbacks.bindDrawable = [](void* u) { ++static_cast<CallCounts*>(u)->bind; };
    callbacks.afterSynchronize = [](void* u) { ++static_cast<CallCounts*>(u)->after; };
    callbacks.deleteDrawable = [](void* u) { ++static_cast<CallCounts*>(u)->deleted; };
    return callbacks;
}

TEST(EngineLock, IsRecursiveAndExcludesOtherThreads) {
    std::atomic<bool> otherRan{false};
    // Declared outside the locked body because it can only be joined after the lock is released;
    // joining inside would wait forever.
    std::thread other;
    canvasLocked([&] {
        EXPECT_EQ(canvasLocked([] { return 7; }), 7) << "a body may take the lock again";
        other = std::thread([&] { canvasLocked([&] { otherRan = true; }); });
        // Gives the other thread time to reach the lock. A thread that starts late cannot make the
        // check below fail.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_FALSE(otherRan) << "another thread waits for the lock";
    });
    other.join();
    EXPECT_TRUE(otherRan);
    EXPECT_EQ(canvasRunLocked(nullptr, nullptr), 0u);
}

TEST(EngineLock, CanvasesComeAndGoOnManyThreads) {
    // Compared with the count at the start instead of zero, so the 200 canvases made here must all
    // be gone whatever existed before.
    int before = canvasCount();
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 25; ++i) {
                EngineCanvas* canvas = canvasCreate(-1, -1, 0, 0, 0, 0, nullptr, nullptr, 1);
                canvasSetIntParameter(canvas, "PressureEnabled", i % 2);
                canvasDestroy(canvas);
            }
        });
    for (auto& thread : threads) thread.join();
    EXPECT_EQ(canvasCount(), before);
    // The lock outlives every canvas: a locked body runs with none alive.
    EXPECT_EQ(canvasLocked([] { return 3; }), 3);
}

TEST(EngineCanvasLifecycle, CallbacksFramePeriodAndReadiness) {
    struct Case {
        int fps;
        uint64_t period;
    };
    // The period is a million microseconds divided by the rate, rounded down: 120 gives 8333 and
    // 60 gives 16666. Zero and negative rates get the period of 60.
    for (const Case& c : {Case{0, 16666}, Case{-5, 16666}, Case{120, 8333}, Case{60, 16666}}) {
        EngineCanvas* canvas = canvasCreate(-1, -1, 0, 0, c.fps, 0, nullptr, nullptr, 1);
        EXPECT_EQ(canvas->framePeriodMicros, c.period) << c.fps;
        canvasDestroy(canvas);
    }

    CallCounts counts;
    EngineCallbacks callbacks = countingCallbacks();
    EngineCanvas* canvas = canvasCreate(-1, -1, 0, 0, 0, 0, &counts, &callbacks, 1);
    // Creating the canvas already synchronizes once, so later counts start from 1.
    EXPECT_EQ(counts.bind, 1);
    EXPECT_EQ(counts.after, 1);
    EXPECT_FALSE(canvasIsReady(canvas));
    EXPECT_EQ(canvasGetState(canvas), 0);

    canvasSynchronized(canvas, [&] {
        canvasSynchronized(canvas, [&] { canvasSynchronized(canvas, [] {}); });
    });
    EXPECT_EQ(counts.bind, 2) << "nested synchronized calls bind the drawable once";
    EXPECT_EQ(counts.after, 2);
    EXPECT_EQ(canvasSynchronize(canvas, nullptr, nullptr), 0u);
    EXPECT_EQ(counts.bind, 2) << "no body, no synchronize";

    canvasSetCallbacks(canvas, nullptr, nullptr);
    canvasSynchronized(canvas, [] {});
    EXPECT_EQ(counts.bind, 2) << "an empty table calls nothing";
    // The table is put back so that the destruction below is counted.
    canvasSetCallbacks(canvas, &counts, &callbacks);
    canvasDestroy(canvas);
    EXPECT_EQ(counts.deleted, 1);
}

TEST(EngineCanvasLifecycle, EmptyStrokePassForwardersDoNothing) {
    EngineCanvas* canvas = canvasCreate(-1, -1, 0, 0, 0, 0, nullptr, nullptr, 1);
    // A new canvas already has a stroke pass, of type 0, so the forwarders can be called before
    // any tool is set.
    ASSERT_NE(canvas->strokePass, nullptr);
    EXPECT_EQ(canvas->strokePass->type, 0);
    canvasStrokePassBindTarget(canvas, 1, nullptr);
    canvasStrokePassEndTarget(canvas);
    canvasStrokePassClipToMask(canvas);
    canvasStrokePassClear(canvas, 0);
    EXPECT_FALSE(canvasStrokePassCommit(canvas, 1, 0, 0, 10, 10));
    EXPECT_TRUE(canvasIsStrokeFilterEnabled(canvas));
    // A grid spacing alone is enough to turn the stroke filter off.
    canvas->gridSpacing = 20;
    EXPECT_FALSE(canvasIsStrokeFilterEnabled(canvas));

    // Static, so the lambda can write to it without a capture and still convert to a plain
    // callback.
    static int warned = 0;
    EngineCallbacks callbacks{};
    callbacks.warn = [](EngineWarning* w) { warned = w->code; };
    canvasSetCallbacks(canvas, nullptr, &callbacks);
    canvasReportNoTool(canvas);
    EXPECT_EQ(warned, 1);
    canvasDestroy(canvas);
}

class CanvasOnGL : public CanvasFixture {};

TEST_F(CanvasOnGL, ReadyAfterResize) {
    // Having a host and a context is not enough: the canvas becomes ready only once it has been
    // given a size.
    EXPECT_FALSE(canvasIsReady(canvas));
    canvasResize(canvas, 16, 16);
    EXPECT_TRUE(canvasIsReady(canvas));
    EXPECT_EQ(canvasGetWidth(canvas), 16);
    EXPECT_EQ(canvasGetHeight(canvas), 16);
}

// A tool loading in the background synchronizes on its own thread: the host makes the
// context current there for the body and gives it back afterwards.
TEST_F(CanvasOnGL, SynchronizesFromABackgroundThread) {
    canvasResize(canvas, 16, 16);
    EngineLayer* layer = canvasCreateLayer(canvas, 0);
    // A GL context can be current on one thread at a time, so this thread lets go before the
    // loader needs it.
    host->gl().releaseCurrent();
    std::thread loader([&] {
        fill(layer, {0, 0, 255, 255});
        EXPECT_FALSE(host->gl().isCurrent()) << "released after the outermost body";
    });
    loader.join();
    // Taken back only after the join, when the loader has finished with the context.
    host->gl().makeCurrent();
    composeAll();
    EXPECT_EQ(paperPixel(3, 3), (lumigra::testing::Rgba{0, 0, 255, 255}));
}

}  // namespace
