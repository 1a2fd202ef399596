/*
 * Opens the app's SQLite store and owns the main and background contexts on it. Entities and their
 * setup functions are first collected in a registry; the first sharedManager call adds the
 * built-in ones, copies the registry, opens the store with that model, runs the setups and saves.
 * Register entities before that call, because an open store keeps the model it was given.
 */
#include "app/coredata/CoreDataManager.h"

#include "app/coredata/DisplayInfo.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/Log.h"

#include <mutex>
#include <vector>

namespace lumigra {

using platform::ErrorPtr;
using platform::ObjectContext;

namespace {
struct Registry {
    std::mutex mutex;
    platform::ObjectModel model;
    std::vector<std::function<void(CoreDataManager&)>> setups;  // in model order
    bool builtInsRegistered = false;
};
Registry& registry() {
    static Registry r;
    return r;
}
// Recursive so that a setup function, which runs while sharedManager holds the lock, can call
// sharedManager again on the same thread.
std::recursive_mutex& sharedMutex() { static std::recursive_mutex m; return m; }
std::unique_ptr<CoreDataManager>& sharedInstance() { static std::unique_ptr<CoreDataManager> m; return m; }

void ensureBuiltIns() {
    bool needed = false;
    {
        std::lock_guard lock(registry().mutex);
        needed = !registry().builtInsRegistered;
        registry().builtInsRegistered = true;
    }
    // Runs after the lock is released, since registerEntity takes the same non-recursive mutex.
    if (needed) DisplayInfo::registerEntities();
}
}  // namespace

void CoreDataManager::registerEntity(platform::EntityDescription entity, std::function<void(CoreDataManager&)> setup) {
    std::lock_guard lock(registry().mutex);
    // The first registration of a name wins; a repeat drops its setup too, so no entity is set up
    // twice.
    if (registry().model.entity(entity.name)) return;
    registry().model.addEntity(std::move(entity));
    registry().setups.push_back(std::move(setup));
}

const platform::ObjectModel& CoreDataManager::model() {
    ensureBuiltIns();
    return registry().model;
}

CoreDataManager& CoreDataManager::sharedManager() {
    std::lock_guard lock(sharedMutex());
    auto& instance = sharedInstance();
    if (!instance) {
        ensureBuiltIns();
        // The instance is stored before setup runs, so a nested sharedManager call finds it
        // instead of building a second one.
        instance.reset(new CoreDataManager());
        instance->setup();
    }
    return *instance;
}

// Ends the life of references handed out earlier; the next sharedManager call opens the store
// again.
void CoreDataManager::resetSharedManager() {
    std::lock_guard lock(sharedMutex());
    sharedInstance().reset();
}

CoreDataManager::CoreDataManager() = default;

std::string CoreDataManager::storePath() const { return platform::AppPaths::dataDirectory() + "/" + modelName() + ".sqlite"; }

void CoreDataManager::setup() {
    ErrorPtr error;
    platform::ObjectModel model;
    std::vector<std::function<void(CoreDataManager&)>> setups;
    {
        // Copied under the lock so that the setups below run without holding it.
        std::lock_guard lock(registry().mutex);
        model = registry().model;
        setups = registry().setups;
    }
    store_ = platform::PersistentStore::open(storePath(), std::move(model), &error);
    // On failure both contexts stay null, which the methods below check for.
    if (!store_) {
        platform::logWarning("An error occured while trying to load persistent stores for persistent container named " +
                             modelName() + ": " + (error ? error->localizedDescription() : std::string("unknown")));
        return;
    }
    context_ = ObjectContext::make(ObjectContext::ConcurrencyType::MainQueue, store_);
    backgroundContext_ = ObjectContext::make(ObjectContext::ConcurrencyType::PrivateQueue, store_);
    for (const auto& setupEntity : setups)
        if (setupEntity) setupEntity(*this);
    if (!saveContextWithError(&error))
        platform::logWarning("An error occured while trying to save context for persistent container named " +
                             modelName() + ": " + (error ? error->localizedDescription() : std::string("unknown")));
}

// The child takes its parent's concurrency type. A null parent gives null, so the temporary
// contexts are null when the store did not open.
std::shared_ptr<ObjectContext> CoreDataManager::temporaryContextWithParent(const std::shared_ptr<ObjectContext>& parent) const {
    if (!parent) return nullptr;
    return ObjectContext::makeChild(parent->concurrencyType(), parent);
}

std::shared_ptr<ObjectContext> CoreDataManager::temporaryContext() const { return temporaryContextWithParent(context_); }

std::shared_ptr<ObjectContext> CoreDataManager::temporaryBackgroundContext() const {
    return temporaryContextWithParent(backgroundContext_);
}

// Having no context or no changes counts as success, and the caller's error is cleared first so
// that no old one remains.
bool CoreDataManager::saveContextWithError(ErrorPtr* error) {
    if (error) *error = nullptr;
    if (!context_ || !context_->hasChanges()) return true;
    return context_->save(error);
}

void CoreDataManager::resetDisplayInfo() {
    if (!context_) return;
    auto context = context_;
    context->perform([this, context] {
        const auto& entities = store_->model().entities();
        for (const auto& entity : entities) {
            // Keeps only entities derived from DisplayInfo and passes over the base itself. A
            // failed delete is logged and the loop goes on to the next entity.
            if (entity.name == DisplayInfo::kEntity || !store_->model().isKindOf(entity.name, DisplayInfo::kEntity)) continue;
            ErrorPtr error;
            if (!context->executeBatchDelete(entity.name, {}, &error))
                platform::logWarning("An error occured while trying to reset DisplayInfo: " + error->localizedDescription());
        }
        ErrorPtr error;
        if (!saveContextWithError(&error))
            platform::logWarning("An error occured while trying to reset DisplayInfo: " + error->localizedDescription());
    });
}

}  // namespace lumigra
