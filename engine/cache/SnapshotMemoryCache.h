#pragma once

// The in-memory share of the snapshots: named PurgeableData with a cost (its length),
// held up to a total cost limit. Over the limit the oldest entries not in use are
// discarded and dropped; purge does the same to every entry not in use, as under memory
// pressure. Entries in use stay, so the total may run over the limit for a while.
// Thread-safe.

#include "engine/cache/PurgeableData.h"

#include <cstddef>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

class SnapshotMemoryCache {
public:
    explicit SnapshotMemoryCache(size_t totalCostLimit) : limit_(totalCostLimit) {}

    // Stores data under key as the newest entry (replacing an entry of that key), then
    // trims.
    void setObject(const std::string& key, std::shared_ptr<PurgeableData> data, size_t cost);
    void removeObject(const std::string& key);

    // Discards the oldest entries not in use until the total is within the limit.
    void trim();
    // Discards every entry not in use; returns how many.
    size_t purge();

    void setTotalCostLimit(size_t limit);
    size_t totalCostLimit() const;
    size_t totalCost() const;
    size_t count() const;

private:
    struct Entry {
        std::string key;
        std::shared_ptr<PurgeableData> data;
        size_t cost;
    };
    using Order = std::list<Entry>;

    void eraseLocked(Order::iterator entry);
    void trimLocked();

    mutable std::mutex mutex_;
    Order order_; // oldest first
    std::unordered_map<std::string, Order::iterator> index_;
    size_t totalCost_ = 0;
    size_t limit_;
};
