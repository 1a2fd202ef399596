#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>

// A named, thread-safe cache of objects with a total cost limit: when the costs held
// pass the limit, the objects stored longest ago are dropped first. A limit of 0 means
// no limit. Snapshots keep their in-memory copies here and fall back to disk when gone.
struct EngineObjectCache {
    std::string name;
    uint64_t totalCostLimit = 0;
    uint64_t totalCost = 0;
    std::mutex mutex;
    struct Entry {
        std::shared_ptr<void> object;
        uint64_t cost;
        std::list<std::string>::iterator age;
    };
    std::map<std::string, Entry> entries;
    std::list<std::string> ages;  // oldest first
};

EngineObjectCache* objectCacheCreate(const char* name, uint64_t totalCostLimit);
void objectCacheFree(EngineObjectCache* cache);
// Stores object under key with its cost; none removes the key.
void objectCacheSetObject(EngineObjectCache* cache, const char* key, std::shared_ptr<void> object, uint64_t cost);
void objectCacheRemoveObject(EngineObjectCache* cache, const char* key);
// The object, or none when it was never stored or has been dropped.
std::shared_ptr<void> objectCacheGetObject(EngineObjectCache* cache, const char* key);
