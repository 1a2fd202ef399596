#pragma once

// Notifications by name: a poster sends a name, an optional sender object and a
// user-info map; observers registered for that name (or for every name), and for that
// sender (or for any sender), are called synchronously on the poster's thread, in the
// order they registered. Removing an observer stops delivery at once, also in the middle
// of a post that is running on another thread.

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace lumigra::platform {

using UserInfo = std::map<std::string, std::any>;

struct Notification {
    std::string name;
    const void* object = nullptr;  // the sender, compared by identity only
    UserInfo userInfo;

    // The user-info entry of that key as T, or nullptr when absent or of another type.
    template <class T>
    const T* info(const std::string& key) const {
        auto it = userInfo.find(key);
        return it == userInfo.end() ? nullptr : std::any_cast<T>(&it->second);
    }
};

class NotificationCenter;
struct NotificationCenterState;

// An observer's registration; removes it when destroyed or when remove() is called.
class NotificationObserver {
public:
    NotificationObserver() = default;
    NotificationObserver(NotificationObserver&&) noexcept = default;
    NotificationObserver& operator=(NotificationObserver&& other) noexcept {
        if (this != &other) { remove(); entry_ = std::move(other.entry_); center_ = std::move(other.center_); }
        return *this;
    }
    NotificationObserver(const NotificationObserver&) = delete;
    NotificationObserver& operator=(const NotificationObserver&) = delete;
    ~NotificationObserver() { remove(); }

    void remove();
    bool isActive() const { return entry_ != nullptr; }

    struct Entry;  // internal to the centre

private:
    friend class NotificationCenter;
    std::shared_ptr<Entry> entry_;
    std::weak_ptr<NotificationCenterState> center_;
};

class NotificationCenter {
public:
    NotificationCenter();
    ~NotificationCenter();
    NotificationCenter(const NotificationCenter&) = delete;
    NotificationCenter& operator=(const NotificationCenter&) = delete;

    static NotificationCenter& defaultCenter();

    // An empty name observes every name; a null object observes every sender.
    [[nodiscard]] NotificationObserver addObserver(std::string name, const void* object,
                                                   std::function<void(const Notification&)> block);

    void post(const Notification& notification);
    void post(std::string name, const void* object = nullptr, UserInfo userInfo = {});

    // Removes every observer registered for that sender object (any name).
    void removeObserversForObject(const void* object);

    std::size_t observerCount() const;

private:
    std::shared_ptr<NotificationCenterState> state_;
};

}  // namespace lumigra::platform
