/*
 * Shares each piece of work between a posted task and a waiting thread, with an atomic flag
 * deciding which of them runs it. The change counter, guarded by the mutex, tells a waiter that
 * something happened while it was testing its condition unlocked.
 */
#include "platform/foundation/MainThreadHandOff.h"

#include <atomic>
#include <vector>

namespace lumigra::platform {

struct MainThreadHandOff::Work {
    std::function<void()> body;
    std::atomic<bool> taken{false};
    // Runs the body unless it ran already; only the one caller that takes it touches it.
    bool run() {
        if (taken.exchange(true)) return false;
        // Moved out so the captures are freed after the run, even while the posted task still
        // holds the Work.
        auto once = std::move(body);
        body = nullptr;
        once();
        return true;
    }
};

std::function<void()> MainThreadHandOff::add(std::function<void()> body) {
    auto work = std::make_shared<Work>();
    work->body = std::move(body);
    {
        std::lock_guard lock(mutex_);
        // Drops work its posted task already ran, so the list does not grow when nobody waits.
        std::erase_if(handedOver_, [](const auto& w) { return w->taken.load(); });
        handedOver_.push_back(work);
        ++changes_;
    }
    condition_.notify_all();
    return [work] { work->run(); };
}

void MainThreadHandOff::wake() {
    {
        std::lock_guard lock(mutex_);
        ++changes_;
    }
    condition_.notify_all();
}

bool MainThreadHandOff::runHandedOver() {
    std::deque<std::shared_ptr<Work>> works;
    {
        std::lock_guard lock(mutex_);
        works.swap(handedOver_);
    }
    bool ran = false;
    // run() stands left of || so that later works still run once one has.
    for (auto& work : works) ran = work->run() || ran;
    return ran;
}

void MainThreadHandOff::wait(const std::function<bool()>& done) {
    std::unique_lock lock(mutex_);
    while (true) {
        // Whatever changes after this count was read wakes the wait below.
        const std::uint64_t seen = changes_;
        lock.unlock();
        if (done()) return;
        const bool ran = runHandedOver();
        lock.lock();
        if (ran) continue;
        condition_.wait(lock, [&] { return changes_ != seen; });
    }
}

}  // namespace lumigra::platform
