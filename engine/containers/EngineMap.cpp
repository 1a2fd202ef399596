/*
 * Builds string-keyed and integer-keyed maps on one ordered std::map, with function pointers set
 * at creation deciding how keys are copied, freed and compared. Lookups compare the caller's key
 * directly, and a copy is made only when a new entry is stored. Keys the map copied are freed on
 * removal and clearing, while values go back to the caller.
 */
#include "engine/containers/EngineMap.h"

#include "engine/containers/EngineStrings.h"

#include <cstring>

namespace {

EngineWord copyStringKey(EngineWord key) { return engineWord(stringDuplicate(enginePointer<const char>(key))); }
void freeStringKey(EngineWord key) { memoryFree(enginePointer<char>(key)); }

// Two absent keys are the same key; an absent key sorts before every string.
int compareStringKeys(EngineWord a, EngineWord b) {
    auto* left = enginePointer<const char>(a);
    auto* right = enginePointer<const char>(b);
    // With one key absent this gives -1 or 1, and with both absent 0, so strcmp never receives
    // null.
    if (!left || !right) return (left ? 1 : 0) - (right ? 1 : 0);
    return std::strcmp(left, right);
}

int compareIntegerKeys(EngineWord a, EngineWord b) {
    // Only the low 32 bits of each word take part. Subtracting unsigned avoids signed overflow: 3
    // against 5 gives 4294967294, which reads as -2, so 3 sorts first.
    return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}

EngineMap* makeMap(EngineKeyCopy copy, EngineKeyFree free, EngineKeyCompare compare) {
    auto* map = new EngineMap{copy, free, compare, std::map<EngineWord, EngineWord, EngineMapOrder>(EngineMapOrder{compare})};
    return map;
}

}  // namespace

EngineMap* mapCreateStringKeyed() { return makeMap(copyStringKey, freeStringKey, compareStringKeys); }
EngineMap* mapCreateIntegerKeyed() { return makeMap(nullptr, nullptr, compareIntegerKeys); }

void mapFree(EngineMap* map) {
    if (!map) return;
    // Clearing first frees the copied keys; deleting the std::map alone would drop only the words
    // that point to them.
    mapClear(map, nullptr);
    delete map;
}

void mapClear(EngineMap* map, EngineList* values) {
    if (!map || map->entries.empty()) return;
    if (values) listClear(values);
    for (auto& [key, value] : map->entries) {
        // Prepending reverses the order: keys 1, 2, 3 leave their values in the list as those of
        // 3, 2, 1.
        if (values) listPrepend(values, value);
        if (map->keyFree) map->keyFree(key);
    }
    // The entries still hold freed keys here, which is harmless because clearing compares none of
    // them.
    map->entries.clear();
}

int32_t mapCount(const EngineMap* map) { return map ? static_cast<int32_t>(map->entries.size()) : 0; }

// Replacing a value keeps the key already stored. The result is the previous value, or 0 for a new
// entry, so a replaced 0 looks like an insertion.
EngineWord mapSet(EngineMap* map, EngineWord key, EngineWord value) {
    auto found = map->entries.find(key);
    if (found != map->entries.end()) {
        EngineWord previous = found->second;
        found->second = value;
        return previous;
    }
    map->entries.emplace(map->keyCopy ? map->keyCopy(key) : key, value);
    return 0;
}

EngineWord mapGet(const EngineMap* map, EngineWord key) {
    if (!map) return 0;
    auto found = map->entries.find(key);
    return found == map->entries.end() ? 0 : found->second;
}

int mapContains(const EngineMap* map, EngineWord key) {
    return map && map->entries.count(key) ? 1 : 0;
}

EngineWord mapRemove(EngineMap* map, EngineWord key) {
    if (!map) return 0;
    auto found = map->entries.find(key);
    if (found == map->entries.end()) return 0;
    // Key and value are taken out first because erasing destroys the entry that holds them.
    EngineWord storedKey = found->first;
    EngineWord value = found->second;
    map->entries.erase(found);
    if (map->keyFree) map->keyFree(storedKey);
    return value;
}

// An empty map gives null, so a non-null iterator stands on an entry and can be read at once.
EngineMapIterator* mapIterate(const EngineMap* map) {
    if (!map || map->entries.empty()) return nullptr;
    return new EngineMapIterator{map, map->entries.begin()};
}

bool mapIteratorIsValid(const EngineMapIterator* iterator) { return iterator != nullptr; }
EngineWord mapIteratorKey(const EngineMapIterator* iterator) { return iterator ? iterator->position->first : 0; }
EngineWord mapIteratorValue(const EngineMapIterator* iterator) { return iterator ? iterator->position->second : 0; }

EngineMapIterator* mapIteratorNext(EngineMapIterator* iterator) {
    if (!iterator) return nullptr;
    if (++iterator->position == iterator->map->entries.end()) {
        delete iterator;
        return nullptr;
    }
    return iterator;
}
