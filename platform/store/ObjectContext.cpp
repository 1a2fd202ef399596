/*
 * Holds a working set of records over a store or a parent context and tracks what was inserted,
 * updated or deleted until save or rollback. Reads take rows from the level below and lay the
 * local changes over them. A save passes changes one level down, so a child's changes reach the
 * store only when its ancestors save as well. registered_ maps an identity to its one object here,
 * and the change sets refer to registered identities. The context's mutex_ is taken before an
 * object's lock.
 */
#include "platform/store/ObjectContext.h"

#include "platform/foundation/DispatchQueue.h"

#include <algorithm>
#include <atomic>

namespace lumigra::platform {

namespace {
// Counts down from zero, so the first keys are -1, -2, -3. A negative key marks a record as
// unsaved, and one atomic counter for the whole process lets a child's new record keep its
// identity in the parent.
std::int64_t nextTemporaryKey() {
    static std::atomic<std::int64_t> counter{0};
    return --counter;
}
}  // namespace

ObjectContext::ObjectContext(ConcurrencyType type, std::shared_ptr<PersistentStore> store,
                             std::shared_ptr<ObjectContext> parent)
    : type_(type), store_(std::move(store)), parent_(std::move(parent)) {
    queue_ = type == ConcurrencyType::MainQueue ? DispatchQueue::main() : DispatchQueue::makeSerial("com.nimbrel.lumigra.store.context");
}

std::shared_ptr<ObjectContext> ObjectContext::make(ConcurrencyType type, std::shared_ptr<PersistentStore> store) {
    std::shared_ptr<ObjectContext> context(new ObjectContext(type, std::move(store), nullptr));
    // The listener holds the context weakly; a strong reference would keep the context alive while
    // the listener is registered, and the destructor that removes the listener would never run.
    std::weak_ptr<ObjectContext> weak = context;
    context->listenerId_ = context->store_->addBatchDeleteListener([weak](const std::string& entity, const Predicate& p) {
        if (auto c = weak.lock()) c->dropMatching(entity, p);
    });
    return context;
}

std::shared_ptr<ObjectContext> ObjectContext::makeChild(ConcurrencyType type, std::shared_ptr<ObjectContext> parent) {
    auto store = parent->store_;
    std::shared_ptr<ObjectContext> context(new ObjectContext(type, store, std::move(parent)));
    std::weak_ptr<ObjectContext> weak = context;
    context->listenerId_ = store->addBatchDeleteListener([weak](const std::string& entity, const Predicate& p) {
        if (auto c = weak.lock()) c->dropMatching(entity, p);
    });
    return context;
}

ObjectContext::~ObjectContext() { store_->removeBatchDeleteListener(listenerId_); }

void ObjectContext::perform(std::function<void()> block) {
    auto self = shared_from_this();
    queue_->async([self, block = std::move(block)] { block(); });
}

void ObjectContext::performAndWait(const std::function<void()>& block) { queue_->sync(block); }

// Callers hold mutex_, and an object already registered under the identity would be replaced.
// Equal committed_ and values_ mean the record starts without changes. An entity that is unknown
// or has no factory gets a plain ManagedObject.
std::shared_ptr<ManagedObject> ObjectContext::makeObject(const ObjectID& id, Dictionary values) {
    const EntityDescription* entity = store_->model().entity(id.entity);
    std::shared_ptr<ManagedObject> object =
        entity && entity->makeObject ? entity->makeObject() : std::make_shared<ManagedObject>();
    object->id_ = id;
    object->committed_ = values;
    object->values_ = std::move(values);
    object->context_ = weak_from_this();
    registered_[id] = object;
    return object;
}

std::shared_ptr<ManagedObject> ObjectContext::insertObject(const std::string& entityName) {
    const EntityDescription* entity = store_->model().entity(entityName);
    if (!entity) return nullptr;
    Dictionary defaults;
    for (const auto& a : entity->attributes)
        if (!a.defaultValue.isNull()) defaults[a.name] = a.defaultValue;
    std::lock_guard lock(mutex_);
    ObjectID id{entityName, nextTemporaryKey()};
    auto object = makeObject(id, std::move(defaults));
    object->committed_.clear();
    object->inserted_ = true;
    inserted_.insert(id);
    return object;
}

void ObjectContext::deleteObject(const std::shared_ptr<ManagedObject>& object) {
    if (!object) return;
    std::lock_guard lock(mutex_);
    ObjectID id = object->objectID();
    auto it = registered_.find(id);
    if (it == registered_.end() || it->second != object) return;
    std::lock_guard objectLock(object->mutex_);
    object->deleted_ = true;
    object->updated_ = false;
    updated_.erase(id);
    if (inserted_.erase(id)) {
        // Never saved: it simply goes away.
        object->inserted_ = false;
        registered_.erase(it);
        return;
    }
    // The object stays registered until save, so that rollback can bring it back.
    deleted_.insert(id);
}

void ObjectContext::objectDidChange(ManagedObject& object) {
    std::lock_guard lock(mutex_);
    ObjectID id = object.objectID();
    auto it = registered_.find(id);
    // A new record is saved whole and a deleted one needs no values, so neither gets an update
    // entry.
    if (it == registered_.end() || it->second.get() != &object || inserted_.count(id) || deleted_.count(id)) return;
    updated_.insert(id);
    std::lock_guard objectLock(object.mutex_);
    object.updated_ = true;
}

std::optional<std::vector<ObjectContext::Snapshot>> ObjectContext::parentSnapshots(const FetchRequest& request,
                                                                                   ErrorPtr* error) {
    // The limit has to wait until local changes are applied. With a limit of 2, parent rows A, B
    // and C, and A deleted here, the answer is B and C; a limited query would have returned A and
    // B and left only B.
    FetchRequest unlimited = request;
    unlimited.fetchLimit = 0;
    if (parent_) {
        std::optional<std::vector<Snapshot>> rows;
        parent_->performAndWait([&] { rows = parent_->snapshots(unlimited, error); });
        return rows;
    }
    auto rows = store_->fetch(request.entity, request.predicate, request.sortDescriptors, 0, error);
    if (!rows) return std::nullopt;
    std::vector<Snapshot> out;
    out.reserve(rows->size());
    for (auto& row : *rows) out.push_back({ObjectID{request.entity, row.key}, std::move(row.values)});
    return out;
}

std::optional<std::vector<ObjectContext::Snapshot>> ObjectContext::snapshots(const FetchRequest& request, ErrorPtr* error) {
    auto base = parentSnapshots(request, error);
    if (!base) return std::nullopt;
    std::lock_guard lock(mutex_);
    std::vector<Snapshot> result;
    std::set<ObjectID> seen;
    for (auto& s : *base) {
        if (deleted_.count(s.id)) continue;
        // Marked as seen before the predicate runs, so a changed record rejected below is not
        // judged again in the second loop.
        seen.insert(s.id);
        auto it = registered_.find(s.id);
        // For a record changed here the parent's match may be out of date, so the predicate runs
        // again on the local values.
        if (it != registered_.end() && (updated_.count(s.id) || inserted_.count(s.id))) {
            Dictionary current = it->second->values();
            if (!request.predicate.evaluate(current)) continue;
            result.push_back({s.id, std::move(current)});
            continue;
        }
        if (it != registered_.end()) {
            // A record without changes here takes the parent's current values.
            std::lock_guard objectLock(it->second->mutex_);
            it->second->values_ = s.values;
            it->second->committed_ = s.values;
        }
        result.push_back(std::move(s));
    }
    // Changed and new records that match now but did not before (or are not saved yet).
    for (const auto* set : {&updated_, &inserted_}) {
        for (const ObjectID& id : *set) {
            if (id.entity != request.entity || seen.count(id)) continue;
            Dictionary current = registered_.at(id)->values();
            if (request.predicate.evaluate(current)) result.push_back({id, std::move(current)});
        }
    }
    // Local records were appended at the end, so the merged rows are sorted again before the limit
    // cuts them. Without descriptors the additions stay last.
    if (!request.sortDescriptors.empty())
        std::stable_sort(result.begin(), result.end(), [&](const Snapshot& a, const Snapshot& b) {
            return compareBySortDescriptors(a.values, b.values, request.sortDescriptors) < 0;
        });
    if (request.fetchLimit > 0 && result.size() > request.fetchLimit) result.resize(request.fetchLimit);
    return result;
}

std::optional<std::vector<std::shared_ptr<ManagedObject>>> ObjectContext::fetch(const FetchRequest& request, ErrorPtr* error) {
    auto rows = snapshots(request, error);
    if (!rows) return std::nullopt;
    std::lock_guard lock(mutex_);
    std::vector<std::shared_ptr<ManagedObject>> objects;
    objects.reserve(rows->size());
    for (auto& s : *rows) {
        auto it = registered_.find(s.id);
        objects.push_back(it != registered_.end() ? it->second : makeObject(s.id, std::move(s.values)));
    }
    return objects;
}

// Counts the merged rows, so unsaved changes are included and a fetch limit caps the number: 8
// matches with a limit of 5 count as 5.
std::optional<std::size_t> ObjectContext::count(const FetchRequest& request, ErrorPtr* error) {
    auto rows = snapshots(request, error);
    if (!rows) return std::nullopt;
    return rows->size();
}

std::shared_ptr<ManagedObject> ObjectContext::existingObject(const ObjectID& id, ErrorPtr* error) {
    {
        std::lock_guard lock(mutex_);
        if (auto it = registered_.find(id); it != registered_.end()) return it->second;
        if (deleted_.count(id)) return nullptr;
    }
    std::optional<Dictionary> values;
    if (parent_) {
        parent_->performAndWait([&] {
            if (auto o = parent_->existingObject(id, error)) values = o->values();
        });
    } else if (!id.isTemporary()) {
        if (auto row = store_->fetchByKey(id.entity, id.key, error)) values = std::move(row->values);
    }
    if (!values) return nullptr;
    std::lock_guard lock(mutex_);
    // Looked up again because the lock was free meanwhile and another thread may have registered
    // the record; otherwise one record could get two objects.
    if (auto it = registered_.find(id); it != registered_.end()) return it->second;
    return makeObject(id, std::move(*values));
}

bool ObjectContext::hasChanges() const {
    std::lock_guard lock(mutex_);
    return !inserted_.empty() || !updated_.empty() || !deleted_.empty();
}

// Takes over a child's changes as unsaved changes of this context, with new records keeping their
// temporary identities. The methods called here lock mutex_ again on the same thread, which
// requires a recursive mutex.
void ObjectContext::absorb(const std::vector<Snapshot>& inserts, const std::vector<Snapshot>& updates,
                           const std::vector<ObjectID>& deletes) {
    std::lock_guard lock(mutex_);
    for (const auto& s : inserts) {
        auto object = makeObject(s.id, s.values);
        object->committed_.clear();
        object->inserted_ = true;
        inserted_.insert(s.id);
    }
    for (const auto& s : updates) {
        auto object = existingObject(s.id);
        if (!object) continue;
        {
            std::lock_guard objectLock(object->mutex_);
            // committed_ is left alone, so a later save can still tell which attributes differ
            // from it.
            object->values_ = s.values;
        }
        objectDidChange(*object);
    }
    for (const auto& id : deletes) deleteObject(existingObject(id));
}

bool ObjectContext::save(ErrorPtr* error) {
    std::unique_lock lock(mutex_);
    if (inserted_.empty() && updated_.empty() && deleted_.empty()) return true;
    // New records in the order they were made (temporary keys count down).
    std::vector<ObjectID> insertOrder(inserted_.begin(), inserted_.end());
    // Only keys are compared, so the order of creation holds across entities: -1, then -2, then
    // -3.
    std::sort(insertOrder.begin(), insertOrder.end(), [](const ObjectID& a, const ObjectID& b) { return a.key > b.key; });

    if (parent_) {
        std::vector<Snapshot> inserts, updates;
        std::vector<ObjectID> deletes(deleted_.begin(), deleted_.end());
        for (const auto& id : insertOrder) inserts.push_back({id, registered_.at(id)->values()});
        for (const auto& id : updated_) updates.push_back({id, registered_.at(id)->values()});
        // Released while waiting for the parent's queue, so that work there which needs this
        // context cannot deadlock with it.
        lock.unlock();
        parent_->performAndWait([&] { parent_->absorb(inserts, updates, deletes); });
        lock.lock();
    } else {
        StoreChanges changes;
        for (const auto& id : insertOrder) changes.inserts.push_back({id.entity, registered_.at(id)->values()});
        for (const auto& id : updated_) {
            auto object = registered_.at(id);
            // Only what changed, so that a save does not overwrite other writers' fields.
            Dictionary changed;
            Dictionary current = object->values();
            std::lock_guard objectLock(object->mutex_);
            // With size 1 and name A committed, and size 2 and name A now, only size is sent. The
            // loop after this one sends a removed attribute as null, so that its removal is not
            // mistaken for no change.
            for (const auto& [k, v] : current)
                if (auto it = object->committed_.find(k); it == object->committed_.end() || !(it->second == v)) changed[k] = v;
            for (const auto& [k, v] : object->committed_)
                if (!current.count(k)) changed[k] = Value();
            changes.updates.push_back({id.entity, id.key, std::move(changed)});
        }
        for (const auto& id : deleted_) changes.deletes.push_back({id.entity, id.key});
        auto keys = store_->apply(changes, error);
        // On failure the change sets and objects stay as they were, so the changes can be saved
        // again or rolled back.
        if (!keys) return false;
        // Keys are matched to inserts by position. The object stays the same and only its identity
        // changes, so pointers held elsewhere remain valid.
        for (std::size_t i = 0; i < insertOrder.size(); ++i) {
            auto object = registered_.at(insertOrder[i]);
            registered_.erase(insertOrder[i]);
            ObjectID permanent{insertOrder[i].entity, (*keys)[i]};
            {
                std::lock_guard objectLock(object->mutex_);
                object->id_ = permanent;
            }
            registered_[permanent] = object;
        }
    }
    // Everything saved is now the committed state.
    for (auto& [id, object] : registered_) {
        std::lock_guard objectLock(object->mutex_);
        if (!object->inserted_ && !object->updated_) continue;
        object->inserted_ = object->updated_ = false;
        // After a save to a parent, committed means handed to that parent, not yet written to the
        // store.
        object->committed_ = object->values_;
    }
    for (const auto& id : deleted_) registered_.erase(id);
    inserted_.clear();
    updated_.clear();
    deleted_.clear();
    return true;
}

void ObjectContext::rollback() {
    std::lock_guard lock(mutex_);
    for (const auto& id : inserted_) {
        auto object = registered_.at(id);
        std::lock_guard objectLock(object->mutex_);
        object->inserted_ = false;
        // A new record has no earlier state to return to, so it is dropped and marked invalid.
        object->invalid_ = true;
        registered_.erase(id);
    }
    // A record changed and then deleted is only in deleted_, so its values are restored in that
    // pass too.
    for (const auto* set : {&updated_, &deleted_})
        for (const auto& id : *set) {
            auto object = registered_.at(id);
            std::lock_guard objectLock(object->mutex_);
            object->values_ = object->committed_;
            object->updated_ = object->deleted_ = false;
        }
    inserted_.clear();
    updated_.clear();
    deleted_.clear();
}

void ObjectContext::reset() {
    std::lock_guard lock(mutex_);
    for (auto& [id, object] : registered_) {
        std::lock_guard objectLock(object->mutex_);
        // Objects still held elsewhere keep their values but lose their context, so later changes
        // to them are not recorded.
        object->invalid_ = true;
        object->context_.reset();
    }
    registered_.clear();
    inserted_.clear();
    updated_.clear();
    deleted_.clear();
}

void ObjectContext::dropMatching(const std::string& entity, const Predicate& predicate) {
    std::lock_guard lock(mutex_);
    for (auto it = registered_.begin(); it != registered_.end();) {
        auto& object = it->second;
        if (it->first.entity != entity) {
            ++it;
            continue;
        }
        std::lock_guard objectLock(object->mutex_);
        // Saved records matched in the store by their saved values; new ones by their own.
        const Dictionary& seenBy = object->inserted_ ? object->values_ : object->committed_;
        if (!predicate.evaluate(seenBy)) {
            ++it;
            continue;
        }
        object->invalid_ = true;
        object->inserted_ = object->updated_ = false;
        object->deleted_ = true;
        inserted_.erase(it->first);
        updated_.erase(it->first);
        // A pending deletion is forgotten too, so the next save does not ask the store to delete
        // the record again.
        deleted_.erase(it->first);
        it = registered_.erase(it);
    }
}

// Goes straight to the store, so it needs no save and rollback does not undo it. mutex_ is not
// held here; dropMatching takes it for itself.
std::optional<std::int64_t> ObjectContext::executeBatchDelete(const std::string& entity, const Predicate& predicate,
                                                              ErrorPtr* error) {
    return store_->batchDelete(entity, predicate, error);
}

std::size_t ObjectContext::registeredCount() const {
    std::lock_guard lock(mutex_);
    return registered_.size();
}

}  // namespace lumigra::platform
