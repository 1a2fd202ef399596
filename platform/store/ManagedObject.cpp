/*
 * Gives locked access to a record's attributes and state, where setting an attribute to null is
 * the same as removing it.
 */
#include "platform/store/ManagedObject.h"

#include "platform/store/ObjectContext.h"

namespace lumigra::platform {

ObjectID ManagedObject::objectID() const {
    std::lock_guard lock(mutex_);
    return id_;
}

Value ManagedObject::value(const std::string& key) const {
    std::lock_guard lock(mutex_);
    auto it = values_.find(key);
    return it == values_.end() ? Value() : it->second;
}

void ManagedObject::setValue(const std::string& key, Value value) {
    {
        std::lock_guard lock(mutex_);
        if (value.isNull()) values_.erase(key);
        else values_[key] = std::move(value);
        // A deleted or invalid record still takes the value in memory, but its context is not
        // told.
        if (invalid_ || deleted_) return;
    }
    // The object's lock is released first, because objectDidChange locks the context and then this
    // object again.
    if (auto ctx = context_.lock()) ctx->objectDidChange(*this);
}

Dictionary ManagedObject::values() const {
    std::lock_guard lock(mutex_);
    return values_;
}

bool ManagedObject::isInserted() const { std::lock_guard lock(mutex_); return inserted_; }
bool ManagedObject::isUpdated() const { std::lock_guard lock(mutex_); return updated_; }
bool ManagedObject::isDeleted() const { std::lock_guard lock(mutex_); return deleted_; }
bool ManagedObject::isInvalid() const { std::lock_guard lock(mutex_); return invalid_; }

}  // namespace lumigra::platform
