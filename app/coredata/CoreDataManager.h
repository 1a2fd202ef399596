#pragma once

// The app's one object store ("Lumigra.sqlite" in the data folder): a main-queue context
// for the app's records, a background context, and scratch child contexts. Parts that
// keep records register their entities (with an optional set-up run once the store is
// loaded) before the first sharedManager() call.

#include "platform/foundation/Error.h"
#include "platform/store/ObjectContext.h"

#include <functional>
#include <memory>
#include <string>

namespace lumigra {

class CoreDataManager {
public:
    static std::string modelName() { return "Lumigra"; }

    // Adds an entity to the model; `setupForManager` runs after the store has loaded.
    static void registerEntity(platform::EntityDescription entity,
                               std::function<void(CoreDataManager&)> setupForManager = nullptr);
    static const platform::ObjectModel& model();

    static CoreDataManager& sharedManager();
    // Closes the shared stack so the next sharedManager() opens it again (tests, and a
    // second process's view of the same file).
    static void resetSharedManager();

    // nullptr when the store could not be loaded.
    std::shared_ptr<platform::PersistentStore> persistentContainer() const { return store_; }
    std::shared_ptr<platform::ObjectContext> persistentContext() const { return context_; }
    std::shared_ptr<platform::ObjectContext> persistentBackgroundContext() const { return backgroundContext_; }

    std::shared_ptr<platform::ObjectContext> temporaryContextWithParent(const std::shared_ptr<platform::ObjectContext>& parent) const;
    std::shared_ptr<platform::ObjectContext> temporaryContext() const;
    std::shared_ptr<platform::ObjectContext> temporaryBackgroundContext() const;

    // Saves the persistent context when it has changes.
    bool saveContextWithError(platform::ErrorPtr* error = nullptr);

    // Every display counter back to "never shown": deletes the records of every kind of
    // DisplayInfo (not the base entity) on the persistent context's queue.
    void resetDisplayInfo();

    std::string storePath() const;

private:
    CoreDataManager();
    void setup();

    std::shared_ptr<platform::PersistentStore> store_;
    std::shared_ptr<platform::ObjectContext> context_;
    std::shared_ptr<platform::ObjectContext> backgroundContext_;
};

}  // namespace lumigra
