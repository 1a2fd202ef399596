/*
 * Keeps shared objects by key and drops the oldest stored when their costs pass the limit. The
 * map, the age list and the cost sum change together under the mutex.
 */
#include "engine/resources/EngineObjectCache.h"

namespace {

// The caller holds the mutex. key may refer to the front of ages, so it is not read after that
// element is erased.
void removeLocked(EngineObjectCache* cache, const std::string& key) {
    auto found = cache->entries.find(key);
    if (found == cache->entries.end()) return;
    cache->totalCost -= found->second.cost;
    cache->ages.erase(found->second.age);
    cache->entries.erase(found);
}

}  // namespace

EngineObjectCache* objectCacheCreate(const char* name, uint64_t totalCostLimit) {
    auto* cache = new EngineObjectCache;
    cache->name = name ? name : "";
    cache->totalCostLimit = totalCostLimit;
    return cache;
}

void objectCacheFree(EngineObjectCache* cache) { delete cache; }

void objectCacheSetObject(EngineObjectCache* cache, const char* key, std::shared_ptr<void> object, uint64_t cost) {
    if (!cache || !key) return;
    std::lock_guard lock(cache->mutex);
    // Removing first keeps a replaced key's cost from counting twice.
    removeLocked(cache, key);
    if (!object) return;
    cache->ages.push_back(key);
    cache->entries[key] = {std::move(object), cost, std::prev(cache->ages.end())};
    cache->totalCost += cost;
    // The newest entry stays even if it alone exceeds the limit.
    while (cache->totalCostLimit && cache->totalCost > cache->totalCostLimit && cache->ages.size() > 1)
        removeLocked(cache, cache->ages.front());
}

void objectCacheRemoveObject(EngineObjectCache* cache, const char* key) {
    if (!cache || !key) return;
    std::lock_guard lock(cache->mutex);
    removeLocked(cache, key);
}

// A lookup does not renew the entry's age.
std::shared_ptr<void> objectCacheGetObject(EngineObjectCache* cache, const char* key) {
    if (!cache || !key) return nullptr;
    std::lock_guard lock(cache->mutex);
    auto found = cache->entries.find(key);
    return found == cache->entries.end() ? nullptr : found->second.object;
}
