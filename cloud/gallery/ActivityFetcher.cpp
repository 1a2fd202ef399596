/*
 * Holds at most one feed run at a time in operation_, from the moment the program comes to the
 * front until the run's completion clears it.
 */
#include "cloud/gallery/ActivityFetcher.h"

#include "platform/foundation/Log.h"

namespace lumigra::cloud {

void ActivityFetcher::applicationDidBecomeActive() {
    std::shared_ptr<ActivityFeed> feed;
    {
        std::lock_guard lock(mutex_);
        if (operation_ || !factory_) return;
        feed = operation_ = factory_();
    }
    // Started outside the lock, because a completion that comes at once locks mutex_ too. The
    // callback holds weak pointers only, so that feed and callback do not keep each other alive.
    if (!feed) return;
    std::weak_ptr<ActivityFeed> weakFeed = feed;
    std::weak_ptr<ActivityFetcher> weak = weak_from_this();
    feed->start([weak, weakFeed](const std::optional<CloudError>& error) {
        if (error && error->code != CloudErrorCode::Cancelled) platform::logWarning("The activity feed stopped: " + error->message);
        auto self = weak.lock();
        if (!self) return;
        {
            std::lock_guard lock(self->mutex_);
            if (self->operation_ == weakFeed.lock()) self->operation_.reset();
        }
        if (self->finished_) self->finished_(error);
    });
}

void ActivityFetcher::applicationWillResignActive() {
    if (auto running = operation()) running->cancel();
}

std::shared_ptr<ActivityFeed> ActivityFetcher::operation() const {
    std::lock_guard lock(mutex_);
    return operation_;
}

}  // namespace lumigra::cloud
