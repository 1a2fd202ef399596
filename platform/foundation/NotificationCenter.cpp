/*
 * Delivers notifications synchronously to the entries whose name and sender match. The centre owns
 * the shared state, and each observer handle holds its entry plus a weak link to that state, so
 * either may be destroyed first. Posting collects the matches under the lock and calls them after
 * releasing it, with each entry's active flag checked just before its call.
 */
#include "platform/foundation/NotificationCenter.h"

#include <algorithm>
#include <atomic>

namespace lumigra::platform {

struct NotificationObserver::Entry {
    std::string name;
    const void* object;
    std::function<void(const Notification&)> block;
    std::atomic<bool> active{true};
};

struct NotificationCenterState {
    mutable std::mutex mutex;
    std::vector<std::shared_ptr<NotificationObserver::Entry>> entries;

    void removeEntry(const std::shared_ptr<NotificationObserver::Entry>& entry) {
        // Cleared before the list is touched, because a running post works from its own copy of
        // the matches and sees only this flag.
        entry->active = false;
        std::lock_guard lock(mutex);
        entries.erase(std::remove(entries.begin(), entries.end(), entry), entries.end());
    }
};

void NotificationObserver::remove() {
    if (!entry_) return;
    // The lock fails when the centre is already gone; then there is no list to clean and only the
    // flag is cleared.
    if (auto center = center_.lock()) center->removeEntry(entry_);
    entry_->active = false;
    entry_.reset();
}

NotificationCenter::NotificationCenter() : state_(std::make_shared<NotificationCenterState>()) {}
NotificationCenter::~NotificationCenter() = default;

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter* center = new NotificationCenter();  // lives for the process
    return *center;
}

NotificationObserver NotificationCenter::addObserver(std::string name, const void* object,
                                                     std::function<void(const Notification&)> block) {
    auto entry = std::make_shared<NotificationObserver::Entry>();
    entry->name = std::move(name);
    entry->object = object;
    entry->block = std::move(block);
    {
        std::lock_guard lock(state_->mutex);
        state_->entries.push_back(entry);
    }
    NotificationObserver observer;
    observer.entry_ = std::move(entry);
    observer.center_ = state_;
    return observer;
}

void NotificationCenter::post(const Notification& notification) {
    std::vector<std::shared_ptr<NotificationObserver::Entry>> matching;
    {
        std::lock_guard lock(state_->mutex);
        for (const auto& e : state_->entries) {
            if (!e->name.empty() && e->name != notification.name) continue;
            if (e->object && e->object != notification.object) continue;
            // The shared pointer keeps the entry and its block alive even if the observer is
            // removed during the call. As blocks run unlocked, they may add, remove or post; an
            // observer added meanwhile first hears the next post.
            matching.push_back(e);
        }
    }
    // An observer removed by an earlier observer of this same post is skipped.
    for (const auto& e : matching)
        if (e->active) e->block(notification);
}

void NotificationCenter::post(std::string name, const void* object, UserInfo userInfo) {
    post(Notification{std::move(name), object, std::move(userInfo)});
}

void NotificationCenter::removeObserversForObject(const void* object) {
    std::lock_guard lock(state_->mutex);
    auto& entries = state_->entries;
    // Handles still held by callers keep their entries, so the flag must be cleared as well as the
    // list. A null object matches the entries registered for any sender.
    for (auto& e : entries)
        if (e->object == object) e->active = false;
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [&](const auto& e) { return e->object == object; }),
                  entries.end());
}

std::size_t NotificationCenter::observerCount() const {
    std::lock_guard lock(state_->mutex);
    return state_->entries.size();
}

}  // namespace lumigra::platform
