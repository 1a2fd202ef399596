/*
 * Runs posted closures and timers in passes on whichever thread pumps the loop. perform() and
 * addTimer() queue work under mutex_ and then wake the loop; runOnce() makes one pass, and run(),
 * runUntil(), runUntilIdle() and advance() are different ways of repeating it. Tasks, timer
 * blocks, observers and the wake handler are called with mutex_ released, so they may post tasks
 * or add timers themselves. Due times are measured on the installed clock. Where both locks are
 * held, the loop's mutex_ is taken before a timer's, and new code must keep that order.
 */
#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace lumigra::platform {

// A negative interval becomes 0, which makes the timer due on the next pass.
std::shared_ptr<Timer> Timer::make(double interval, bool repeats, Block block) {
    return std::make_shared<Timer>(std::max(interval, 0.0), repeats, std::move(block));
}

void Timer::invalidate() {
    std::lock_guard lock(mutex_);
    valid_ = false;
}

bool Timer::isValid() const {
    std::lock_guard lock(mutex_);
    return valid_;
}

double Timer::fireDate() const {
    std::lock_guard lock(mutex_);
    return fireDate_;
}

void Timer::fire() {
    if (!isValid()) return;
    // The block may drop the last outside reference to this timer, and repeats_ is still read
    // afterwards.
    auto keepAlive = shared_from_this();
    block_(*this);
    if (!repeats_) invalidate();
}

RunLoop::RunLoop(std::shared_ptr<Clock> clock) : clock_(clock ? std::move(clock) : SystemClock::shared()) {}
RunLoop::~RunLoop() = default;

RunLoop& RunLoop::main() {
    // Never deleted, so the loop stays usable while static objects are being destroyed at exit.
    static RunLoop* loop = new RunLoop();  // lives for the process
    return *loop;
}

double RunLoop::now() const { return clock()->now(); }

std::shared_ptr<Clock> RunLoop::clock() const {
    std::lock_guard lock(mutex_);
    return clock_;
}

void RunLoop::setClock(std::shared_ptr<Clock> clock) {
    std::lock_guard lock(mutex_);
    clock_ = clock ? std::move(clock) : SystemClock::shared();
}

void RunLoop::perform(std::function<void()> task) {
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
    }
    // wake() locks mutex_ itself, so the lock above must already be released.
    wake();
}

std::shared_ptr<Timer> RunLoop::scheduleTimer(double interval, bool repeats, Timer::Block block) {
    auto timer = Timer::make(interval, repeats, std::move(block));
    addTimer(timer);
    return timer;
}

void RunLoop::addTimer(const std::shared_ptr<Timer>& timer) {
    // The fire date is set before the timer enters timers_; otherwise a pass on another thread
    // could see the initial date 0 and fire it at once.
    double fireDate = now() + timer->interval();
    {
        std::lock_guard timerLock(timer->mutex_);
        timer->fireDate_ = fireDate;
    }
    {
        std::lock_guard lock(mutex_);
        timers_.push_back(timer);
    }
    wake();
}

int RunLoop::addPassObserver(std::function<void()> observer) {
    std::lock_guard lock(mutex_);
    int id = nextObserverId_++;
    passObservers_.emplace_back(id, std::move(observer));
    return id;
}

void RunLoop::removePassObserver(int id) {
    std::lock_guard lock(mutex_);
    std::erase_if(passObservers_, [id](const auto& o) { return o.first == id; });
}

// Due timers are copied, not removed: a repeating one stays in timers_ and only gets a new date.
// The stable sort keeps timers with equal dates in the order they were added.
std::vector<std::shared_ptr<Timer>> RunLoop::takeDueTimers(double now) {
    std::vector<std::shared_ptr<Timer>> due;
    std::lock_guard lock(mutex_);
    std::erase_if(timers_, [](const auto& t) { return !t->isValid(); });
    for (const auto& t : timers_)
        if (t->fireDate() <= now) due.push_back(t);
    std::stable_sort(due.begin(), due.end(),
                     [](const auto& a, const auto& b) { return a->fireDate() < b->fireDate(); });
    return due;
}

bool RunLoop::runOnce() {
    std::deque<std::function<void()>> tasks;
    {
        std::lock_guard lock(mutex_);
        // Taking the whole queue means that a task posted by a running task lands in the now empty
        // tasks_ and waits for the next pass.
        tasks.swap(tasks_);
    }
    bool ran = !tasks.empty();
    for (auto& task : tasks) task();

    double current = now();
    for (const auto& timer : takeDueTimers(current)) {
        // A task or an earlier block of this pass may have invalidated it after the list was made.
        if (!timer->isValid()) continue;
        ran = true;
        double scheduled = timer->fireDate();
        timer->block_(*timer);
        // A repeating timer with interval 0 also fires only once, which keeps the division below
        // away from zero.
        if (!timer->repeats_ || timer->interval_ <= 0) {
            timer->invalidate();
            continue;
        }
        // The next date on the timer's own grid after now; late firings are not repeated.
        double next = scheduled + timer->interval_;
        // With interval 1, a scheduled date of 10 and current 12.5, next starts at 11 and moves by
        // ceil(1.5) = 2 steps to 13. The 1e-9 covers an exact hit: at current 12 the quotient is
        // 1, is rounded up to 2 and again gives 13, not 12.
        if (next <= current) next += std::ceil((current - next) / timer->interval_ + 1e-9) * timer->interval_;
        if (next <= current) next += timer->interval_;
        std::lock_guard timerLock(timer->mutex_);
        timer->fireDate_ = next;
    }
    {
        std::lock_guard lock(mutex_);
        std::erase_if(timers_, [](const auto& t) { return !t->isValid(); });
    }

    if (ran) {
        // Observers are called from a copy, so they can add or remove observers; one removed
        // during this round is still called.
        std::vector<std::function<void()>> observers;
        {
            std::lock_guard lock(mutex_);
            for (const auto& o : passObservers_) observers.push_back(o.second);
        }
        for (const auto& o : observers) o();
    }
    return ran;
}

bool RunLoop::hasPendingTasks() const {
    std::lock_guard lock(mutex_);
    return !tasks_.empty();
}

std::optional<double> RunLoop::nextFireDate() const {
    std::lock_guard lock(mutex_);
    std::optional<double> next;
    for (const auto& t : timers_) {
        if (!t->isValid()) continue;
        double d = t->fireDate();
        if (!next || d < *next) next = d;
    }
    return next;
}

void RunLoop::runUntilIdle() {
    // Bounded so that a task re-posting itself for ever cannot hang a test.
    for (int i = 0; i < 100000; ++i) {
        if (!runOnce()) {
            auto next = nextFireDate();
            // An idle pass ends the loop only if nothing was posted and no timer came due in the
            // meantime.
            if (!hasPendingTasks() && (!next || *next > now())) return;
        }
    }
}

// Steps a virtual clock from one fire date to the next. From time 0 with a timer repeating every
// second, advance(2.5) stops at 1 and 2, then ends at 2.5. With any other clock it only runs what
// is already due.
void RunLoop::advance(double seconds) {
    auto virtualClock = std::dynamic_pointer_cast<VirtualClock>(clock());
    double target = now() + std::max(seconds, 0.0);
    runUntilIdle();
    while (virtualClock) {
        auto next = nextFireDate();
        if (!next || *next > target) break;
        // An overdue date must not turn the clock back.
        if (*next > virtualClock->now()) virtualClock->set(*next);
        runUntilIdle();
    }
    // A callback may have moved the clock past the target already.
    if (virtualClock) virtualClock->set(std::max(target, virtualClock->now()));
    runUntilIdle();
}

void RunLoop::run() {
    {
        std::lock_guard lock(mutex_);
        // A stop() made before run() has no effect, because the flag is cleared here.
        stopped_ = false;
    }
    while (true) {
        runOnce();
        std::unique_lock lock(mutex_);
        if (stopped_) return;
        if (!tasks_.empty()) continue;
        // nextFireDate() locks mutex_ itself.
        lock.unlock();
        auto next = nextFireDate();
        lock.lock();
        // A task or stop() may have arrived while the lock was open, and its notification would
        // have found nobody waiting.
        if (!tasks_.empty() || stopped_) continue;
        if (next) {
            double wait = *next - clock_->now();
            // setClock() does not notify condition_; the half-second cap lets the loop notice a
            // new clock anyway.
            if (wait > 0) condition_.wait_for(lock, std::chrono::duration<double>(std::min(wait, 0.5)));
        } else {
            condition_.wait_for(lock, std::chrono::milliseconds(500));
        }
    }
}

bool RunLoop::runUntil(const std::function<bool()>& condition, double timeout) {
    double deadline = now() + timeout;
    bool virtualTime = clock()->isVirtual();
    while (!condition()) {
        if (runOnce()) continue;
        // The deadline is looked at only after a pass that ran nothing.
        if (now() >= deadline) return condition();
        if (virtualTime) {
            auto next = nextFireDate();
            // Goes to the next fire date or the deadline, whichever is earlier: at time 5 with
            // deadline 10 and a timer at 7, the step is 2.
            double step = next ? std::min(*next, deadline) - now() : deadline - now();
            advance(std::max(step, 0.0));
            continue;
        }
        std::unique_lock lock(mutex_);
        if (!tasks_.empty()) continue;
        // The condition can become true without a wake-up of this loop, so it is polled every 2
        // ms.
        condition_.wait_for(lock, std::chrono::milliseconds(2));
    }
    return true;
}

void RunLoop::stop() {
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
    }
    condition_.notify_all();
}

void RunLoop::setWakeHandler(std::function<void()> handler) {
    std::lock_guard lock(mutex_);
    wakeHandler_ = std::move(handler);
}

void RunLoop::wake() {
    std::function<void()> handler;
    {
        std::lock_guard lock(mutex_);
        // Copied so that the handler runs without the lock, on the thread that posted the work.
        handler = wakeHandler_;
    }
    condition_.notify_all();
    if (handler) handler();
}

}  // namespace lumigra::platform
