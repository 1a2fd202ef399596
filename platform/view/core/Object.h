#pragma once

// Reference-counted objects of the view layer. Owners hold std::shared_ptr, back links
// and delegates hold std::weak_ptr; `Weak<T>` adds the rule the screens rely on: a call
// through a reference to an object that is gone does nothing.

#include "platform/foundation/AssociatedObjects.h"

#include <memory>
#include <utility>

namespace lumigra::platform {

class Object : public std::enable_shared_from_this<Object> {
public:
    virtual ~Object() = default;

    template <typename T>
    std::shared_ptr<T> self() { return std::dynamic_pointer_cast<T>(shared_from_this()); }
    template <typename T>
    std::shared_ptr<const T> self() const { return std::dynamic_pointer_cast<const T>(shared_from_this()); }
    std::weak_ptr<Object> weakObject() { return weak_from_this(); }

    // Extra state other modules keep on an object (extensions of a class).
    AssociatedObjects& associated() const { return associated_; }

private:
    mutable AssociatedObjects associated_;
};

template <typename T>
class Weak {
public:
    Weak() = default;
    Weak(const std::shared_ptr<T>& object) : object_(object) {}  // NOLINT: implicit by design
    Weak(std::weak_ptr<T> object) : object_(std::move(object)) {}  // NOLINT

    std::shared_ptr<T> lock() const { return object_.lock(); }
    bool expired() const { return object_.expired(); }
    explicit operator bool() const { return !expired(); }
    T* get() const { return object_.lock().get(); }

    // Calls f with the object when it is still alive; a released object ignores the call.
    template <typename F>
    void ifAlive(F&& f) const {
        if (auto strong = object_.lock()) std::forward<F>(f)(*strong);
    }

private:
    std::weak_ptr<T> object_;
};

}  // namespace lumigra::platform
