/*
 * Pairs a locked value store with a counting semaphore, and builds a task queue on top of it. Each
 * push stores under the mutex and then raises the count; each pop lowers the count before it takes
 * the mutex. The task functions pass heap-allocated EngineTask records through as words, so
 * whoever pops a record deletes it.
 */
#include "engine/containers/EngineQueue.h"

EngineQueue* queueCreate() {
    // The semaphore starts at 0 to match the empty stack.
    return new EngineQueue{stackCreate(1), mutexCreateRecursive(), semaphoreCreate(0)};
}

void queuePush(EngineQueue* queue, EngineWord value) {
    mutexLock(queue->mutex);
    stackPush(queue->stack, value);
    mutexUnlock(queue->mutex);
    // Signalled only after the value is stored, so a pop that wins a count finds a value behind
    // it.
    semaphoreSignal(queue->available);
}

EngineWord queueTryPop(EngineQueue* queue) {
    if (!semaphoreTryWait(queue->available)) return 0;
    mutexLock(queue->mutex);
    EngineWord value = stackPop(queue->stack);
    mutexUnlock(queue->mutex);
    return value;
}

bool queueIsEmpty(EngineQueue* queue) {
    mutexLock(queue->mutex);
    bool empty = stackCount(queue->stack) == 0;
    mutexUnlock(queue->mutex);
    return empty;
}

void queueFree(EngineQueue* queue) {
    if (!queue) return;
    while (queueTryPop(queue)) {
    }
    stackFree(queue->stack);
    mutexFree(queue->mutex);
    semaphoreFree(queue->available);
    delete queue;
}

EngineTaskQueue* taskQueueCreate() { return new EngineTaskQueue{queueCreate()}; }

void taskQueuePush(EngineTaskQueue* tasks, void* argument, EngineTaskFunction run, EngineTaskFunction cleanup) {
    queuePush(tasks->queue, engineWord(new EngineTask{argument, run, cleanup}));
}

void taskQueueRunAll(EngineTaskQueue* tasks) {
    // The pop has released the mutex by the time a task runs, so the task can push more work.
    while (auto* task = enginePointer<EngineTask>(queueTryPop(tasks->queue))) {
        if (task->run) task->run(task->argument);
        if (task->cleanup) task->cleanup(task->argument);
        delete task;
    }
}

void taskQueueDiscardAll(EngineTaskQueue* tasks) {
    while (auto* task = enginePointer<EngineTask>(queueTryPop(tasks->queue))) {
        if (task->cleanup) task->cleanup(task->argument);
        delete task;
    }
}

void taskQueueFree(EngineTaskQueue* tasks) {
    if (!tasks) return;
    // Must come before queueFree, which pops bare words and would neither clean up nor delete the
    // tasks.
    taskQueueDiscardAll(tasks);
    queueFree(tasks->queue);
    delete tasks;
}
