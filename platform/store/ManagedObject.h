#pragma once

// A record of the object store: an entity name, an identity and attribute values. Typed
// records (DisplayInfo and friends) derive from it and read their attributes through
// value() / setValue(). Objects belong to one context and are used on its queue.

#include "platform/foundation/Value.h"

#include <memory>
#include <mutex>
#include <string>

namespace lumigra::platform {

class ObjectContext;

// The identity of a record: its entity and its row key; a record not saved yet has a
// temporary (negative) key unique in the process.
struct ObjectID {
    std::string entity;
    std::int64_t key = 0;
    bool isTemporary() const { return key < 0; }
    friend bool operator==(const ObjectID&, const ObjectID&) = default;
    friend auto operator<=>(const ObjectID&, const ObjectID&) = default;
};

class ManagedObject : public std::enable_shared_from_this<ManagedObject> {
public:
    ManagedObject() = default;
    virtual ~ManagedObject() = default;
    ManagedObject(const ManagedObject&) = delete;
    ManagedObject& operator=(const ManagedObject&) = delete;

    const std::string& entityName() const { return id_.entity; }
    ObjectID objectID() const;
    std::shared_ptr<ObjectContext> context() const { return context_.lock(); }

    Value value(const std::string& key) const;
    // Changes an attribute; the context records the object as updated.
    void setValue(const std::string& key, Value value);
    Dictionary values() const;

    bool isInserted() const;
    bool isUpdated() const;
    bool isDeleted() const;
    // The record was removed from under its context (a batch delete): changes to it are
    // no longer saved.
    bool isInvalid() const;

private:
    friend class ObjectContext;
    mutable std::mutex mutex_;
    ObjectID id_;
    Dictionary values_;
    std::weak_ptr<ObjectContext> context_;
    bool inserted_ = false, updated_ = false, deleted_ = false, invalid_ = false;
    Dictionary committed_;  // values as last read from or saved to the parent
};

}  // namespace lumigra::platform
