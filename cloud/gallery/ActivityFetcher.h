#pragma once

// Runs the activity feed while the program is in use: a run starts each time the
// program comes to the front and is cancelled when it goes out of sight. A run still
// going when the program comes to the front again is left to finish rather than doubled
// (two runs would write the same drawings at once). The feed itself is made by a
// factory the program sets at launch (the database, the library's Activities folder).

#include "cloud/gallery/ActivityFeed.h"

#include <functional>
#include <memory>
#include <mutex>

namespace lumigra::cloud {

class ActivityFetcher : public std::enable_shared_from_this<ActivityFetcher> {
public:
    using FeedFactory = std::function<std::shared_ptr<ActivityFeed>()>;
    using Finished = std::function<void(const std::optional<CloudError>&)>;
    // Held by a shared pointer: a run's answer may come after the program let go of it.
    static std::shared_ptr<ActivityFetcher> make(FeedFactory factory, Finished finished = nullptr) {
        return std::shared_ptr<ActivityFetcher>(new ActivityFetcher(std::move(factory), std::move(finished)));
    }

    void applicationDidBecomeActive();
    void applicationWillResignActive();
    // The run going on now, if any.
    std::shared_ptr<ActivityFeed> operation() const;

private:
    ActivityFetcher(FeedFactory factory, Finished finished) : factory_(std::move(factory)), finished_(std::move(finished)) {}
    FeedFactory factory_;
    Finished finished_;
    mutable std::mutex mutex_;
    std::shared_ptr<ActivityFeed> operation_;
};

}  // namespace lumigra::cloud
