#pragma once

// How an entity class of the app's store makes its objects: into the shared persistent
// context (saved with it later) or into a given scratch context, and whether an object
// lives in the persistent context. Each entity class names its entity as `kEntity`. The
// per-entity start-up hook is the `setupForManager` given to
// CoreDataManager::registerEntity.

#include "app/coredata/CoreDataManager.h"

#include <memory>

namespace lumigra::library {

template <class T>
std::shared_ptr<T> persistentObject() {
    auto context = CoreDataManager::sharedManager().persistentContext();
    return context ? context->template insert<T>(T::kEntity) : nullptr;
}

template <class T>
std::shared_ptr<T> temporaryObjectWithContext(const std::shared_ptr<platform::ObjectContext>& context) {
    return context ? context->template insert<T>(T::kEntity) : nullptr;
}

inline bool isPersistent(const platform::ManagedObject& object) {
    const auto context = object.context();
    return context && context == CoreDataManager::sharedManager().persistentContext();
}

}  // namespace lumigra::library
