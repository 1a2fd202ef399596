#pragma once

// Pixel snapshots for undo, the colour map and the sticker. Each snapshot is a cache
// block: its bytes live in a process-wide memory cache with a total cost limit of
// 256 MiB, and a gzip copy goes to a file in a private temporary folder, written on a
// thread of its own as soon as the creator has filled the bytes. When the memory copy has
// been dropped (over the limit, or a purge under memory pressure), the next access reads
// the file back.
//
// A block's bytes are only ever dropped once its file is complete; when the file cannot
// be written the bytes stay in memory. An access that cannot restore the bytes (file
// missing, short or damaged) fails, says so in the engine log and hands out nothing.

#include <cstddef>
#include <cstdint>
#include <filesystem>

struct CacheBlock;

// A block of length bytes, returned locked with its bytes (uninitialised) through
// bytes: fill them, then call cacheBlockEndAccess. None when memory runs out.
CacheBlock* cacheBlockCreate(size_t length, uint8_t** bytes);

// The block's bytes, locked until cacheBlockEndAccess; restored from the file when the
// memory copy was dropped. None when they cannot be restored (logged); the block is then
// not locked and cacheBlockEndAccess must not be called.
uint8_t* cacheBlockBeginAccess(CacheBlock* block);
void cacheBlockEndAccess(CacheBlock* block);

// Waits for the block's file to be complete, then drops the block, its memory copy and
// its file.
void cacheBlockFree(CacheBlock* block);

size_t cacheBlockLength(const CacheBlock* block);
// The block's name: an upper-case UUID, also its file name.
const char* cacheBlockName(const CacheBlock* block);
// Waits until the writer is done; true when the file is complete.
bool cacheBlockWaitUntilWritten(CacheBlock* block);

// Drops the memory copy of every block not in use and whose file is complete, as under
// memory pressure; returns how many were dropped.
size_t cacheDataPurge();
void cacheDataSetTotalCostLimit(size_t bytes);
size_t cacheDataTotalCostLimit();
// Bytes currently held in memory by the cache.
size_t cacheDataTotalCost();
// The private folder of this process's snapshot files (empty when it could not be made).
std::filesystem::path cacheDataDirectory();

// Brackets one access for C++ callers: ends it on destruction.
class CacheBlockAccess {
public:
    explicit CacheBlockAccess(CacheBlock* block)
        : block_(block), bytes_(block != nullptr ? cacheBlockBeginAccess(block) : nullptr) {}
    ~CacheBlockAccess()
    {
        if (bytes_ != nullptr)
            cacheBlockEndAccess(block_);
    }
    CacheBlockAccess(const CacheBlockAccess&) = delete;
    CacheBlockAccess& operator=(const CacheBlockAccess&) = delete;

    explicit operator bool() const { return bytes_ != nullptr; }
    uint8_t* bytes() const { return bytes_; }
    size_t length() const { return bytes_ != nullptr ? cacheBlockLength(block_) : 0; }

private:
    CacheBlock* block_;
    uint8_t* bytes_;
};
