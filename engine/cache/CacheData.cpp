#include "engine/cache/CacheData.h"

#include "engine/cache/PurgeableData.h"
#include "engine/cache/SnapshotDirectory.h"
#include "engine/cache/SnapshotFile.h"
#include "engine/cache/SnapshotMemoryCache.h"
#include "engine/cache/SnapshotName.h"
#include "engine/resources/EngineLog.h"

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace {

constexpr const char* kTag = "CACHE DATA";
constexpr size_t kDefaultTotalCostLimit = 268435456; // 256 MiB
// How long the exit clean-up waits for writers still running before removing the folder.
constexpr std::chrono::seconds kExitWriterGrace{5};

enum class WriteState { Writing, Written, Failed };

struct ProcessState {
    SnapshotMemoryCache cache{kDefaultTotalCostLimit};

    std::once_flag directoryOnce;
    std::unique_ptr<SnapshotDirectory> directory;

    std::mutex writersMutex;
    std::condition_variable writersChanged;
    int writersRunning = 0;
};

// Lives until the process ends: writer threads may still be finishing while static
// objects are destroyed.
ProcessState& process()
{
    static ProcessState* state = new ProcessState();
    return *state;
}

void removeDirectoryAtExit()
{
    ProcessState& state = process();
    {
        std::unique_lock lock(state.writersMutex);
        state.writersChanged.wait_for(lock, kExitWriterGrace, [&] { return state.writersRunning == 0; });
    }
    if (state.directory)
        state.directory->removeAll();
}

const SnapshotDirectory* snapshotDirectory()
{
    ProcessState& state = process();
    std::call_once(state.directoryOnce, [&] {
        state.directory = SnapshotDirectory::create(SnapshotDirectory::temporaryRoot());
        if (state.directory)
            std::atexit(removeDirectoryAtExit);
        else
            engineLog(1, kTag, "Snapshots will stay in memory.\n");
    });
    return state.directory.get();
}

} // namespace

struct CacheBlock {
    std::string name;
    size_t length = 0;
    std::filesystem::path file; // empty without a snapshot folder

    // Held from begin to end of every access, and by the writer while it reads the bytes.
    std::recursive_mutex mutex;
    std::shared_ptr<PurgeableData> data; // replaced when restored from the file

    std::mutex stateMutex;
    std::condition_variable stateChanged;
    WriteState state = WriteState::Writing;
};

namespace {

void finishWriting(CacheBlock* block, WriteState outcome)
{
    // Notified under the lock: a waiter that frees the block cannot get past its wait
    // (and destroy the condition) before the notification is done.
    std::lock_guard lock(block->stateMutex);
    block->state = outcome;
    block->stateChanged.notify_all();
    // The block may be freed once the lock is released.
}

void writerStarted()
{
    std::lock_guard lock(process().writersMutex);
    ++process().writersRunning;
}

void writerFinished()
{
    ProcessState& state = process();
    {
        std::lock_guard lock(state.writersMutex);
        --state.writersRunning;
    }
    state.writersChanged.notify_all();
}

void writeSnapshotBlock(CacheBlock* block)
{
    std::shared_ptr<PurgeableData> data;
    bool written = false;
    {
        // Waits for the creator to finish filling the bytes.
        std::lock_guard lock(block->mutex);
        data = block->data;
        written = !block->file.empty() && cacheFileWrite({data->bytes(), block->length}, block->file);
    }
    if (written)
        data->endContentAccess(); // the file holds the bytes now: they may be dropped
    else
        engineLog(1, kTag, "Snapshot %s is kept in memory.\n", block->name.c_str());
    finishWriting(block, written ? WriteState::Written : WriteState::Failed);
    if (written)
        process().cache.trim();
    writerFinished();
}

WriteState waitForWriter(CacheBlock* block)
{
    std::unique_lock lock(block->stateMutex);
    block->stateChanged.wait(lock, [&] { return block->state != WriteState::Writing; });
    return block->state;
}

} // namespace

CacheBlock* cacheBlockCreate(size_t length, uint8_t** bytes)
{
    if (bytes != nullptr)
        *bytes = nullptr;
    auto* block = new (std::nothrow) CacheBlock();
    if (block == nullptr)
        return nullptr;
    block->data = PurgeableData::create(length); // open for the creator
    if (!block->data) {
        delete block;
        return nullptr;
    }
    // A second access on behalf of the writer, closed only once the file is complete:
    // until then the bytes exist nowhere else and must not be dropped.
    block->data->beginContentAccess();
    block->mutex.lock();
    block->name = snapshotNameCreate();
    block->length = length;
    if (const SnapshotDirectory* directory = snapshotDirectory())
        block->file = directory->fileFor(block->name);
    process().cache.setObject(block->name, block->data, length);

    writerStarted();
    try {
        std::thread(writeSnapshotBlock, block).detach();
    } catch (const std::system_error& error) {
        engineLog(1, kTag, "Cannot start the writer of snapshot %s (%s); it is kept in memory.\n",
                      block->name.c_str(), error.what());
        finishWriting(block, WriteState::Failed);
        writerFinished();
    }
    if (bytes != nullptr)
        *bytes = block->data->bytes();
    return block;
}

uint8_t* cacheBlockBeginAccess(CacheBlock* block)
{
    if (block == nullptr)
        return nullptr;
    block->mutex.lock();
    if (block->data->beginContentAccess())
        return block->data->bytes();

    // Dropped bytes always have a complete file: the writer's access kept them until then.
    // The writer lets the bytes go a moment before it says the file is written (it holds
    // no lock of the block by then), so the reader waits for its word.
    std::shared_ptr<PurgeableData> restored = PurgeableData::create(block->length);
    if (waitForWriter(block) != WriteState::Written || !restored ||
        !cacheFileRead(block->file, {restored->bytes(), block->length})) {
        engineLog(1, kTag, "Snapshot %s cannot be restored.\n", block->name.c_str());
        block->mutex.unlock();
        return nullptr;
    }
    block->data = restored;
    process().cache.setObject(block->name, restored, block->length);
    return restored->bytes();
}

void cacheBlockEndAccess(CacheBlock* block)
{
    if (block == nullptr)
        return;
    std::shared_ptr<PurgeableData> data = block->data;
    block->mutex.unlock();
    data->endContentAccess();
    process().cache.trim();
}

void cacheBlockFree(CacheBlock* block)
{
    if (block == nullptr)
        return;
    const WriteState outcome = waitForWriter(block);
    {
        std::lock_guard lock(block->mutex);
        process().cache.removeObject(block->name);
        if (outcome == WriteState::Written)
            ::unlink(block->file.c_str());
    }
    delete block;
}

size_t cacheBlockLength(const CacheBlock* block)
{
    return block != nullptr ? block->length : 0;
}

const char* cacheBlockName(const CacheBlock* block)
{
    return block != nullptr ? block->name.c_str() : nullptr;
}

bool cacheBlockWaitUntilWritten(CacheBlock* block)
{
    return block != nullptr && waitForWriter(block) == WriteState::Written;
}

size_t cacheDataPurge()
{
    return process().cache.purge();
}

void cacheDataSetTotalCostLimit(size_t bytes)
{
    process().cache.setTotalCostLimit(bytes);
}

size_t cacheDataTotalCostLimit()
{
    return process().cache.totalCostLimit();
}

size_t cacheDataTotalCost()
{
    return process().cache.totalCost();
}

std::filesystem::path cacheDataDirectory()
{
    const SnapshotDirectory* directory = snapshotDirectory();
    return directory != nullptr ? directory->path() : std::filesystem::path();
}
