/*
 * Wraps the standard mutex, condition variable and thread behind functions that take pointers,
 * with a semaphore built from a count guarded by its own mutex.
 */
#include "engine/containers/EngineThreading.h"

#include <new>
#include <thread>

EngineMutex* mutexCreateRecursive() { return new (std::nothrow) EngineMutex; }
void mutexFree(EngineMutex* mutex) { delete mutex; }
void mutexLock(EngineMutex* mutex) {
    if (mutex) mutex->lock();
}
void mutexUnlock(EngineMutex* mutex) {
    if (mutex) mutex->unlock();
}

EngineSemaphore* semaphoreCreate(int32_t initialCount) {
    auto* semaphore = new EngineSemaphore;
    semaphore->count = initialCount;
    return semaphore;
}

void semaphoreFree(EngineSemaphore* semaphore) { delete semaphore; }

void semaphoreWait(EngineSemaphore* semaphore) {
    if (!semaphore) return;
    std::unique_lock lock(semaphore->mutex);
    // The predicate is checked again after each wake-up, so a spurious one does not take a count
    // that is not there.
    semaphore->condition.wait(lock, [semaphore] { return semaphore->count > 0; });
    --semaphore->count;
}

int semaphoreTryWait(EngineSemaphore* semaphore) {
    if (!semaphore) return 0;
    std::lock_guard lock(semaphore->mutex);
    if (semaphore->count <= 0) return 0;
    --semaphore->count;
    return 1;
}

void semaphoreSignal(EngineSemaphore* semaphore) {
    if (!semaphore) return;
    std::lock_guard lock(semaphore->mutex);
    // Tests the count before the increment: going from -1 to 0 still lets no waiter through, while
    // going from 0 to 1 wakes one.
    if (semaphore->count++ >= 0) semaphore->condition.notify_one();
}

void threadStartDetached(void (*function)(void*), void* argument) {
    try {
        // Detaching is required, since destroying a joinable std::thread ends the program.
        std::thread(function, argument).detach();
    } catch (const std::system_error&) {
        // The caller has no use for the failure: the work simply does not run.
    }
}
