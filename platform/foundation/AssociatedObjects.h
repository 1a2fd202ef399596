#pragma once

// Per-object extra state that a class does not declare itself: an object that embeds
// AssociatedObjects can carry values under typed keys. A key is a static
// AssociationKey<T>; its address identifies the slot.
//
//   static const AssociationKey<std::string> kVerticalClass{"verticalClass"};
//   object.associated().set(kVerticalClass, "FolderIPhoneCell");
//   const std::string* name = object.associated().get(kVerticalClass);

#include <any>
#include <map>
#include <mutex>

namespace lumigra::platform {

template <class T>
struct AssociationKey {
    const char* name;
};

class AssociatedObjects {
public:
    template <class T>
    void set(const AssociationKey<T>& key, T value) {
        std::lock_guard lock(mutex_);
        slots_[&key] = std::move(value);
    }

    // nullptr when nothing is stored under the key.
    template <class T>
    const T* get(const AssociationKey<T>& key) const {
        std::lock_guard lock(mutex_);
        auto it = slots_.find(&key);
        return it == slots_.end() ? nullptr : std::any_cast<T>(&it->second);
    }

    template <class T>
    void remove(const AssociationKey<T>& key) {
        std::lock_guard lock(mutex_);
        slots_.erase(&key);
    }

private:
    mutable std::mutex mutex_;
    std::map<const void*, std::any> slots_;
};

}  // namespace lumigra::platform
