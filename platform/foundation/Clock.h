#pragma once

// Time sources for run loops and queues: seconds on a monotonic scale. Tests use a
// VirtualClock that only moves when told to, so timers fire deterministically.

#include <atomic>
#include <memory>

namespace lumigra::platform {

class Clock {
public:
    virtual ~Clock() = default;
    virtual double now() const = 0;
    virtual bool isVirtual() const { return false; }
};

class SystemClock final : public Clock {
public:
    double now() const override;
    static std::shared_ptr<SystemClock> shared();
};

class VirtualClock final : public Clock {
public:
    explicit VirtualClock(double start = 0) : now_(start) {}
    double now() const override { return now_.load(); }
    bool isVirtual() const override { return true; }
    void set(double t) { now_.store(t); }
    void advance(double seconds) { now_.store(now_.load() + seconds); }

private:
    std::atomic<double> now_;
};

// True on the process's initial thread, the one that runs the main run loop.
bool isMainThread();

}  // namespace lumigra::platform
