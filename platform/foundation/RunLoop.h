#pragma once

// A run loop: tasks posted from any thread, timers, and observers called at the end of
// every pass (the undo manager closes its automatic group there). The main run loop runs
// on the main thread: in the app Qt's event loop drives it (QtRunLoopDriver); in tests
// the test pumps it by hand and moves its virtual clock forward with advance().

#include "platform/foundation/Clock.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace lumigra::platform {

class RunLoop;

class Timer : public std::enable_shared_from_this<Timer> {
public:
    using Block = std::function<void(Timer&)>;

    // A timer that is not scheduled yet; hand it to RunLoop::addTimer.
    static std::shared_ptr<Timer> make(double interval, bool repeats, Block block);

    void invalidate();
    bool isValid() const;
    double interval() const { return interval_; }
    bool repeats() const { return repeats_; }
    double fireDate() const;
    // Fires now, outside the schedule; a non-repeating timer is then invalidated.
    void fire();

    Timer(double interval, bool repeats, Block block)
        : interval_(interval), repeats_(repeats), block_(std::move(block)) {}

private:
    friend class RunLoop;
    double interval_;
    bool repeats_;
    Block block_;
    mutable std::mutex mutex_;
    double fireDate_ = 0;
    bool valid_ = true;
};

class RunLoop {
public:
    explicit RunLoop(std::shared_ptr<Clock> clock = nullptr);
    ~RunLoop();
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    // The main thread's run loop.
    static RunLoop& main();

    double now() const;
    std::shared_ptr<Clock> clock() const;
    // Tests install a VirtualClock; timers already scheduled keep their fire dates.
    void setClock(std::shared_ptr<Clock> clock);

    // Runs the task on a later pass of this loop. Safe from any thread.
    void perform(std::function<void()> task);

    // Schedules a timer to fire interval seconds from now (repeating every interval).
    std::shared_ptr<Timer> scheduleTimer(double interval, bool repeats, Timer::Block block);
    void addTimer(const std::shared_ptr<Timer>& timer);

    // Called at the end of every pass that ran something; returns an id for removal.
    int addPassObserver(std::function<void()> observer);
    void removePassObserver(int id);

    // One pass: the tasks posted before the pass began, the timers that are due, then
    // the pass observers. Answers whether any task or timer ran.
    bool runOnce();
    // Passes until no task is waiting and no timer is due.
    void runUntilIdle();
    // With a virtual clock: moves time forward by seconds, firing every timer due on
    // the way at its own fire date, in order.
    void advance(double seconds);

    // Blocking loop until stop(): waits for tasks and timers.
    void run();
    // Runs passes until the condition holds or the timeout (seconds of this loop's clock;
    // with a virtual clock it advances time instead of waiting) passes. Answers the condition.
    bool runUntil(const std::function<bool()>& condition, double timeout);
    void stop();

    // The earliest fire date among valid timers.
    std::optional<double> nextFireDate() const;
    bool hasPendingTasks() const;

    // A driver (the Qt event loop) learns here that it should run a pass soon.
    void setWakeHandler(std::function<void()> handler);

private:
    void wake();
    std::vector<std::shared_ptr<Timer>> takeDueTimers(double now);

    mutable std::mutex mutex_;
    std::condition_variable condition_;
    std::shared_ptr<Clock> clock_;
    std::deque<std::function<void()>> tasks_;
    std::vector<std::shared_ptr<Timer>> timers_;
    std::vector<std::pair<int, std::function<void()>>> passObservers_;
    int nextObserverId_ = 1;
    bool stopped_ = false;
    std::function<void()> wakeHandler_;
};

}  // namespace lumigra::platform
