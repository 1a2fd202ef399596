/*
 * Drives a RunLoop from Qt's event loop. Each pass calls runOnce, then queues another pass if
 * tasks are pending, or else sets a timer for the next fire date; the loop's wake handler can ask
 * for a pass in between.
 */
#include "platform/foundation/QtRunLoopDriver.h"

#include "platform/foundation/RunLoop.h"

#include <QObject>
#include <QTimer>

#include <atomic>
#include <cmath>

namespace lumigra::platform {

struct QtRunLoopDriver::Impl {
    RunLoop& loop;
    QObject context;
    QTimer timer;
    std::shared_ptr<std::atomic<bool>> passQueued = std::make_shared<std::atomic<bool>>(false);

    explicit Impl(RunLoop& l) : loop(l) {
        timer.setSingleShot(true);
        timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer, &QTimer::timeout, &context, [this] { pass(); });
    }

    void pass() {
        // Cleared before runOnce, so that a wake arriving during the pass queues another one
        // instead of being lost.
        passQueued->store(false);
        loop.runOnce();
        if (loop.hasPendingTasks()) {
            requestPass();
            return;
        }
        if (auto next = loop.nextFireDate()) {
            double wait = std::max(0.0, *next - loop.now());
            // Rounded up so the timer is not set short of the fire date: 10.2 ms becomes 11.
            timer.start(static_cast<int>(std::ceil(wait * 1000)));
        }
    }

    // Safe from any thread: queues one pass on the Qt thread of `context`.
    void requestPass() {
        if (passQueued->exchange(true)) return;
        QMetaObject::invokeMethod(&context, [this] { pass(); }, Qt::QueuedConnection);
    }
};

QtRunLoopDriver::QtRunLoopDriver(RunLoop& loop) : impl_(std::make_unique<Impl>(loop)) {
    loop.setWakeHandler([impl = impl_.get()] { impl->requestPass(); });
    impl_->requestPass();
}

// The handler holds a raw pointer to impl_, so it is removed before impl_ is destroyed.
QtRunLoopDriver::~QtRunLoopDriver() { impl_->loop.setWakeHandler(nullptr); }

}  // namespace lumigra::platform
