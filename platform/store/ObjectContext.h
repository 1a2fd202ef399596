#pragma once

// A context of the object store: a scratch pad of records over the store file (or over a
// parent context). Fetches see the context's unsaved inserts and changes and leave out
// its pending deletes; save() writes every change in one transaction (or hands it to the
// parent). A main-queue context is used on the main thread; a private-queue context runs
// its work through perform() / performAndWait() on its own serial queue.

#include "platform/foundation/Error.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/PersistentStore.h"
#include "platform/store/Predicate.h"

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace lumigra::platform {

class DispatchQueue;

struct FetchRequest {
    std::string entity;
    Predicate predicate = {};
    std::vector<SortDescriptor> sortDescriptors = {};
    std::size_t fetchLimit = 0;  // 0: no limit
};

class ObjectContext : public std::enable_shared_from_this<ObjectContext> {
public:
    enum class ConcurrencyType { MainQueue, PrivateQueue };

    static std::shared_ptr<ObjectContext> make(ConcurrencyType type, std::shared_ptr<PersistentStore> store);
    static std::shared_ptr<ObjectContext> makeChild(ConcurrencyType type, std::shared_ptr<ObjectContext> parent);
    ~ObjectContext();

    ConcurrencyType concurrencyType() const { return type_; }
    std::shared_ptr<ObjectContext> parent() const { return parent_; }
    const std::shared_ptr<PersistentStore>& store() const { return store_; }

    // Runs the block on the context's queue, later / now (waiting).
    void perform(std::function<void()> block);
    void performAndWait(const std::function<void()>& block);

    // A new record of the entity with its attribute defaults, inserted (unsaved).
    std::shared_ptr<ManagedObject> insertObject(const std::string& entity);
    template <class T>
    std::shared_ptr<T> insert(const std::string& entity) {
        return std::dynamic_pointer_cast<T>(insertObject(entity));
    }
    void deleteObject(const std::shared_ptr<ManagedObject>& object);

    std::optional<std::vector<std::shared_ptr<ManagedObject>>> fetch(const FetchRequest& request, ErrorPtr* error = nullptr);
    template <class T>
    std::optional<std::vector<std::shared_ptr<T>>> fetchAs(const FetchRequest& request, ErrorPtr* error = nullptr) {
        auto objects = fetch(request, error);
        if (!objects) return std::nullopt;
        std::vector<std::shared_ptr<T>> typed;
        for (auto& o : *objects)
            if (auto t = std::dynamic_pointer_cast<T>(o)) typed.push_back(std::move(t));
        return typed;
    }
    std::optional<std::size_t> count(const FetchRequest& request, ErrorPtr* error = nullptr);
    // The registered record of that identity, read from the parent when not registered.
    std::shared_ptr<ManagedObject> existingObject(const ObjectID& id, ErrorPtr* error = nullptr);

    bool hasChanges() const;
    // Writes the changes; on failure nothing is written and the changes stay.
    bool save(ErrorPtr* error = nullptr);
    // Forgets the unsaved changes.
    void rollback();
    // Forgets every registered record.
    void reset();

    // Deletes the matching records of the entity straight in the store. Every context on
    // the store drops its records of that entity that match, with their unsaved changes,
    // so no later save writes a deleted record back.
    std::optional<std::int64_t> executeBatchDelete(const std::string& entity, const Predicate& predicate = {},
                                                   ErrorPtr* error = nullptr);

    std::size_t registeredCount() const;

private:
    friend class ManagedObject;
    struct Snapshot {
        ObjectID id;
        Dictionary values;
    };
    ObjectContext(ConcurrencyType type, std::shared_ptr<PersistentStore> store, std::shared_ptr<ObjectContext> parent);

    void objectDidChange(ManagedObject& object);
    std::optional<std::vector<Snapshot>> snapshots(const FetchRequest& request, ErrorPtr* error);
    std::optional<std::vector<Snapshot>> parentSnapshots(const FetchRequest& request, ErrorPtr* error);
    std::shared_ptr<ManagedObject> makeObject(const ObjectID& id, Dictionary values);
    void dropMatching(const std::string& entity, const Predicate& predicate);
    // Takes a child's saved changes.
    void absorb(const std::vector<Snapshot>& inserts, const std::vector<Snapshot>& updates, const std::vector<ObjectID>& deletes);

    ConcurrencyType type_;
    std::shared_ptr<PersistentStore> store_;  // the root store, also for child contexts
    std::shared_ptr<ObjectContext> parent_;
    std::shared_ptr<DispatchQueue> queue_;
    int listenerId_ = 0;
    mutable std::recursive_mutex mutex_;
    std::map<ObjectID, std::shared_ptr<ManagedObject>> registered_;
    std::set<ObjectID> inserted_, updated_, deleted_;
};

}  // namespace lumigra::platform
