#pragma once

#include "engine/containers/EnginePointerStack.h"
#include "engine/containers/EngineThreading.h"
#include "engine/containers/EngineWord.h"

// A thread-safe first-in-first-out queue: one thread may push while another drains.
// No operation ever waits; the semaphore's count mirrors the number of queued values.
struct EngineQueue {
    EnginePointerStack* stack;
    EngineMutex* mutex;
    EngineSemaphore* available;
};

EngineQueue* queueCreate();
void queuePush(EngineQueue* queue, EngineWord value);
EngineWord queueTryPop(EngineQueue* queue);
bool queueIsEmpty(EngineQueue* queue);
void queueFree(EngineQueue* queue);

// A queue of deferred tasks: run(argument) then cleanup(argument), either may be none.
using EngineTaskFunction = void (*)(void* argument);

struct EngineTask {
    void* argument;
    EngineTaskFunction run;
    EngineTaskFunction cleanup;
};

struct EngineTaskQueue {
    EngineQueue* queue;
};

EngineTaskQueue* taskQueueCreate();
void taskQueuePush(EngineTaskQueue* tasks, void* argument, EngineTaskFunction run, EngineTaskFunction cleanup);
// Runs tasks until none is left, including tasks pushed by the running ones.
void taskQueueRunAll(EngineTaskQueue* tasks);
// Pops every task and only cleans it up.
void taskQueueDiscardAll(EngineTaskQueue* tasks);
void taskQueueFree(EngineTaskQueue* tasks);
