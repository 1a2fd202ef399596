/*
 * Counts the accesses open on one byte buffer and frees the buffer only while that count is zero.
 * Each operation takes the mutex, so opening an access and discarding cannot overlap.
 */
#include "engine/cache/PurgeableData.h"

#include <algorithm>
#include <new>

std::shared_ptr<PurgeableData> PurgeableData::create(size_t length)
{
    // A zero length still allocates one byte.
    std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[std::max<size_t>(length, 1)]);
    if (!bytes)
        return nullptr;
    return std::shared_ptr<PurgeableData>(new (std::nothrow) PurgeableData(std::move(bytes), length));
}

bool PurgeableData::beginContentAccess()
{
    std::lock_guard lock(mutex_);
    if (discarded_)
        return false;
    ++accessCount_;
    return true;
}

void PurgeableData::endContentAccess()
{
    std::lock_guard lock(mutex_);
    if (accessCount_ > 0)
        --accessCount_;
}

bool PurgeableData::discardContentIfPossible()
{
    std::lock_guard lock(mutex_);
    if (discarded_)
        return true;
    // The creator's own access counts too, so new bytes survive until it is ended.
    if (accessCount_ > 0)
        return false;
    bytes_.reset();
    discarded_ = true;
    return true;
}

bool PurgeableData::isContentDiscarded() const
{
    std::lock_guard lock(mutex_);
    return discarded_;
}
