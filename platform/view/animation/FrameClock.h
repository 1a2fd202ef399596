#pragma once

// The one clock of the view layer. Every animation, display link, gesture timer and
// deferred layout step reads its time here and runs when it ticks. The window host
// ticks it on each frame from real time; tests switch it to virtual time and advance it
// themselves, frame by frame, so timing is exact and repeatable.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace lumigra::platform {

class DisplayLink;

class FrameClock {
public:
    static FrameClock& shared();

    // Seconds on the view layer's time line.
    double now() const;

    // Virtual time starts at `start` and moves only through advance().
    void useVirtualTime(double start = 1000.0);
    void useRealTime();
    bool isVirtual() const { return virtual_; }

    double framePeriod() const { return framePeriod_; }
    void setFramesPerSecond(double fps) { framePeriod_ = 1.0 / fps; }

    // Virtual time: steps whole frames until `seconds` have passed (the last step may be
    // shorter), running one frame per step.
    void advance(double seconds);
    void advanceFrames(int frames);
    // Real time: runs one frame at the present time (the host calls it per update).
    void tick();

    using TimerId = std::uint64_t;
    // Runs `fn` at the first frame at or after now + delay.
    TimerId schedule(double delay, std::function<void()> fn);
    void cancel(TimerId id);

    // Runs once at the start of the next frame, before timers (like a run-loop observer
    // of the "before timers" activity).
    void beforeNextFrame(std::function<void()> fn);

    // Frame steps, in order: before-frame observers, timers, display links, per-frame
    // hooks (animation bookkeeping, layout and drawing requests).
    using FrameHook = std::function<void(double time)>;
    std::uint64_t addFrameHook(FrameHook hook);
    void removeFrameHook(std::uint64_t id);

    void addDisplayLink(const std::shared_ptr<DisplayLink>& link);
    void removeDisplayLink(const DisplayLink* link);

    // True while something waits for a frame; the host keeps requesting updates then.
    bool wantsFrames() const;
    // Called when something starts waiting for frames (the host requests an update).
    std::function<void()> onWantsFrames;
    void noteWantsFrames();

    // Hooks may report that they still need frames (running animations).
    void setBusyProbe(std::function<bool()> probe) { busyProbe_ = std::move(probe); }

private:
    FrameClock() = default;
    void runFrame(double time);

    bool virtual_ = false;
    double virtualNow_ = 0;
    double lastFrameTime_ = 0;
    double framePeriod_ = 1.0 / 60.0;
    TimerId nextTimer_ = 1;
    std::multimap<double, std::pair<TimerId, std::function<void()>>> timers_;
    std::vector<std::function<void()>> beforeFrame_;
    std::map<std::uint64_t, FrameHook> hooks_;
    std::uint64_t nextHook_ = 1;
    std::vector<std::weak_ptr<DisplayLink>> links_;
    std::function<bool()> busyProbe_;
};

// Calls its callback once per frame while it is not paused, until invalidated.
class DisplayLink : public std::enable_shared_from_this<DisplayLink> {
public:
    static std::shared_ptr<DisplayLink> create(std::function<void(DisplayLink&)> callback);

    // Adds the link to the shared clock; it then fires every frame.
    void start();
    void invalidate();
    bool isValid() const { return valid_; }
    bool paused = false;
    // A resting link still fires on every frame that runs for another reason, but asks
    // for none itself: the clock stops when nothing else wants frames. Waking it asks
    // for frames again.
    void setResting(bool resting);
    bool isResting() const { return resting_; }

    double timestamp() const { return timestamp_; }
    double targetTimestamp() const { return targetTimestamp_; }
    double duration() const { return duration_; }

private:
    friend class FrameClock;
    void fire(double previous, double time);
    std::function<void(DisplayLink&)> callback_;
    bool valid_ = true;
    bool resting_ = false;
    double timestamp_ = 0, targetTimestamp_ = 0, duration_ = 0;
};

}  // namespace lumigra::platform
