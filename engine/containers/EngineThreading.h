#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

// The engine's threading primitives. Every operation accepts none and then does nothing
// (a try-wait on none answers 0).
using EngineMutex = std::recursive_mutex;

EngineMutex* mutexCreateRecursive();
void mutexFree(EngineMutex* mutex);
void mutexLock(EngineMutex* mutex);
void mutexUnlock(EngineMutex* mutex);

struct EngineSemaphore {
    int32_t count = 0;
    std::mutex mutex;
    std::condition_variable condition;
};

EngineSemaphore* semaphoreCreate(int32_t initialCount);
void semaphoreFree(EngineSemaphore* semaphore);
void semaphoreWait(EngineSemaphore* semaphore);
int semaphoreTryWait(EngineSemaphore* semaphore);
void semaphoreSignal(EngineSemaphore* semaphore);

// Runs function(argument) on a new detached thread; a thread that cannot be started is
// not reported.
void threadStartDetached(void (*function)(void*), void* argument);
