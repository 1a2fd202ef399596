/*
 * Keeps the view layer's time and runs its frames. Virtual stepping and real ticks both end in
 * runFrame, which calls the waiting work in a fixed order. Callbacks may add or remove work while
 * a frame runs, so each step either works on a copy or looks up its next entry afresh. Adding
 * timers, observers or display links also signals that frames are wanted, and wantsFrames tells
 * whether that still holds.
 */
#include "platform/view/animation/FrameClock.h"

#include "platform/view/core/MainThread.h"

#include <algorithm>
#include <chrono>

namespace lumigra::platform {

FrameClock& FrameClock::shared() {
    static FrameClock clock;
    return clock;
}

double FrameClock::now() const {
    if (virtual_) return virtualNow_;
    using namespace std::chrono;
    // Fixed on the first call, so real readings start at about 1000, the default start of virtual
    // time too.
    static const auto start = steady_clock::now();
    return 1000.0 + duration<double>(steady_clock::now() - start).count();
}

void FrameClock::useVirtualTime(double start) {
    virtual_ = true;
    virtualNow_ = start;
    // Moves the last frame onto the new time line, so the next display link does not get a
    // timestamp from the old one.
    lastFrameTime_ = start;
}

void FrameClock::useRealTime() {
    virtual_ = false;
    lastFrameTime_ = now();
}

void FrameClock::advance(double seconds) {
    assertMainThread("FrameClock::advance");
    const double end = virtualNow_ + seconds;
    // At 60 frames per second, advancing 0.04 s runs three frames, the last one shorter. The
    // tolerance stops rounding from adding a tiny extra frame.
    while (virtualNow_ < end - 1e-12) {
        virtualNow_ = std::min(end, virtualNow_ + framePeriod_);
        runFrame(virtualNow_);
    }
}

void FrameClock::advanceFrames(int frames) {
    for (int i = 0; i < frames; ++i) {
        virtualNow_ += framePeriod_;
        runFrame(virtualNow_);
    }
}

void FrameClock::tick() { runFrame(now()); }

FrameClock::TimerId FrameClock::schedule(double delay, std::function<void()> fn) {
    TimerId id = nextTimer_++;
    // Ordered by due time; timers due at the same moment run in the order they were scheduled.
    timers_.emplace(now() + std::max(0.0, delay), std::make_pair(id, std::move(fn)));
    noteWantsFrames();
    return id;
}

// An id that has already fired or was never given out is ignored.
void FrameClock::cancel(TimerId id) {
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
        if (it->second.first == id) {
            timers_.erase(it);
            return;
        }
    }
}

void FrameClock::beforeNextFrame(std::function<void()> fn) {
    beforeFrame_.push_back(std::move(fn));
    noteWantsFrames();
}

std::uint64_t FrameClock::addFrameHook(FrameHook hook) {
    // Unlike a timer, a hook asks for no frames; it runs when a frame happens for another reason.
    hooks_.emplace(nextHook_, std::move(hook));
    return nextHook_++;
}

void FrameClock::removeFrameHook(std::uint64_t id) { hooks_.erase(id); }

void FrameClock::addDisplayLink(const std::shared_ptr<DisplayLink>& link) {
    // Held weakly, so the caller must keep the link alive for it to go on firing.
    links_.push_back(link);
    noteWantsFrames();
}

void FrameClock::removeDisplayLink(const DisplayLink* link) {
    std::erase_if(links_, [&](const std::weak_ptr<DisplayLink>& w) {
        auto s = w.lock();
        return !s || s.get() == link;
    });
}

bool FrameClock::wantsFrames() const {
    if (!timers_.empty() || !beforeFrame_.empty()) return true;
    for (const auto& w : links_)
        if (auto l = w.lock(); l && l->isValid() && !l->paused && !l->isResting()) return true;
    return busyProbe_ && busyProbe_();
}

void FrameClock::noteWantsFrames() {
    if (onWantsFrames) onWantsFrames();
}

void FrameClock::runFrame(double time) {
    const double previous = lastFrameTime_;
    lastFrameTime_ = time;

    // Taking the list first means an observer added by an observer waits for the next frame.
    auto observers = std::move(beforeFrame_);
    beforeFrame_.clear();
    for (auto& fn : observers) fn();

    while (!timers_.empty() && timers_.begin()->first <= time + 1e-9) {
        // Taken out of the map before the call, so the callback can schedule or cancel freely. A
        // timer it adds that is already due runs in this same frame.
        auto fn = std::move(timers_.begin()->second.second);
        timers_.erase(timers_.begin());
        fn();
    }

    // The copy lets callbacks add or remove links; one invalidated or paused by an earlier link is
    // skipped.
    auto links = links_;
    for (const auto& w : links)
        if (auto l = w.lock(); l && l->isValid() && !l->paused) l->fire(previous, time);
    std::erase_if(links_, [](const std::weak_ptr<DisplayLink>& w) {
        auto s = w.lock();
        return !s || !s->isValid();
    });

    auto hooks = hooks_;
    // Skips a hook that an earlier hook removed during this frame.
    for (auto& [id, hook] : hooks)
        if (hooks_.count(id)) hook(time);
}

std::shared_ptr<DisplayLink> DisplayLink::create(std::function<void(DisplayLink&)> callback) {
    auto link = std::shared_ptr<DisplayLink>(new DisplayLink());
    link->callback_ = std::move(callback);
    return link;
}

void DisplayLink::start() { FrameClock::shared().addDisplayLink(shared_from_this()); }

void DisplayLink::setResting(bool resting) {
    if (resting_ == resting) return;
    resting_ = resting;
    // Only waking asks for frames. Clearing paused is a plain field write and asks for none.
    if (!resting && valid_ && !paused) FrameClock::shared().noteWantsFrames();
}

void DisplayLink::invalidate() {
    valid_ = false;
    callback_ = nullptr;
}

void DisplayLink::fire(double previous, double time) {
    timestamp_ = previous;
    targetTimestamp_ = time;
    // This is the nominal frame period, not the time since the previous frame.
    duration_ = FrameClock::shared().framePeriod();
    // Keeps the link alive if its callback drops the owner's reference.
    auto keep = shared_from_this();
    if (callback_) callback_(*this);
}

}  // namespace lumigra::platform
