/*
 * Keeps entries in a list ordered by insertion, with a map from key to list position for direct
 * lookup. One mutex guards both and the running total; the private helpers expect it to be held
 * already.
 */
#include "engine/cache/SnapshotMemoryCache.h"

void SnapshotMemoryCache::setObject(const std::string& key, std::shared_ptr<PurgeableData> data, size_t cost)
{
    std::lock_guard lock(mutex_);
    // The old entry goes first, so its cost is not counted twice; null data therefore just removes
    // the key.
    if (auto found = index_.find(key); found != index_.end())
        eraseLocked(found->second);
    if (!data)
        return;
    order_.push_back({key, std::move(data), cost});
    index_[key] = std::prev(order_.end());
    totalCost_ += cost;
    trimLocked();
}

void SnapshotMemoryCache::removeObject(const std::string& key)
{
    std::lock_guard lock(mutex_);
    if (auto found = index_.find(key); found != index_.end())
        eraseLocked(found->second);
}

void SnapshotMemoryCache::trim()
{
    std::lock_guard lock(mutex_);
    trimLocked();
}

size_t SnapshotMemoryCache::purge()
{
    std::lock_guard lock(mutex_);
    size_t discarded = 0;
    for (auto entry = order_.begin(); entry != order_.end();) {
        // Taken before the erase, which invalidates entry.
        auto next = std::next(entry);
        if (entry->data->discardContentIfPossible()) {
            eraseLocked(entry);
            ++discarded;
        }
        entry = next;
    }
    return discarded;
}

void SnapshotMemoryCache::setTotalCostLimit(size_t limit)
{
    std::lock_guard lock(mutex_);
    limit_ = limit;
    trimLocked();
}

size_t SnapshotMemoryCache::totalCostLimit() const
{
    std::lock_guard lock(mutex_);
    return limit_;
}

size_t SnapshotMemoryCache::totalCost() const
{
    std::lock_guard lock(mutex_);
    return totalCost_;
}

size_t SnapshotMemoryCache::count() const
{
    std::lock_guard lock(mutex_);
    return order_.size();
}

void SnapshotMemoryCache::eraseLocked(Order::iterator entry)
{
    totalCost_ -= entry->cost;
    // The key lives in the list node, so the map entry must go before the node does.
    index_.erase(entry->key);
    order_.erase(entry);
}

void SnapshotMemoryCache::trimLocked()
{
    // With limit 100 and costs 60 (in use), 30 and 40, the 60 is skipped and dropping the 30
    // brings 130 to 100, which ends the loop.
    for (auto entry = order_.begin(); totalCost_ > limit_ && entry != order_.end();) {
        auto next = std::next(entry);
        if (entry->data->discardContentIfPossible())
            eraseLocked(entry);
        entry = next;
    }
}
