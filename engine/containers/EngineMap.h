#pragma once

#include "engine/containers/EngineList.h"
#include "engine/containers/EngineWord.h"

#include <cstdint>
#include <map>

// An ordered map of words. String-keyed maps copy their keys (and free the copies);
// integer-keyed maps store the keys as they are. Values are never freed by the map:
// mapSet and mapRemove hand the previous value back for the caller to dispose of.
using EngineKeyCopy = EngineWord (*)(EngineWord key);
using EngineKeyFree = void (*)(EngineWord key);
using EngineKeyCompare = int (*)(EngineWord a, EngineWord b);

struct EngineMapOrder {
    EngineKeyCompare compare;
    bool operator()(EngineWord a, EngineWord b) const { return compare(a, b) < 0; }
};

struct EngineMap {
    EngineKeyCopy keyCopy = nullptr;
    EngineKeyFree keyFree = nullptr;
    EngineKeyCompare compare = nullptr;
    std::map<EngineWord, EngineWord, EngineMapOrder> entries;
};

struct EngineMapIterator {
    const EngineMap* map;
    std::map<EngineWord, EngineWord, EngineMapOrder>::const_iterator position;
};

EngineMap* mapCreateStringKeyed();
EngineMap* mapCreateIntegerKeyed();
void mapFree(EngineMap* map);
// Removes every entry; when a list is given it is emptied first and receives the values.
void mapClear(EngineMap* map, EngineList* values);
int32_t mapCount(const EngineMap* map);
EngineWord mapSet(EngineMap* map, EngineWord key, EngineWord value);
EngineWord mapGet(const EngineMap* map, EngineWord key);
int mapContains(const EngineMap* map, EngineWord key);
EngineWord mapRemove(EngineMap* map, EngineWord key);

// Iteration runs from the smallest key up; mapIteratorNext frees the iterator after the
// largest key and returns none. The map must not change while an iteration runs.
EngineMapIterator* mapIterate(const EngineMap* map);
bool mapIteratorIsValid(const EngineMapIterator* iterator);
EngineWord mapIteratorKey(const EngineMapIterator* iterator);
EngineWord mapIteratorValue(const EngineMapIterator* iterator);
EngineMapIterator* mapIteratorNext(EngineMapIterator* iterator);

// Typed conveniences for string-keyed maps.
inline EngineWord mapStringKey(const char* key) { return engineWord(key); }
