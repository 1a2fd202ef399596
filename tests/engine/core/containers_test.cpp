/*
 * Exercises the engine's list, map, stack, queues, string splitting and locks directly, without a
 * canvas. Containers carry plain EngineWord values, and several calls answer 0 for "nothing
 * there", which is why the tests store nonzero values where that answer matters. Each test creates
 * its own objects and frees them at the end. The task queue test also shares a file-level pointer
 * with its callbacks, which must be set before any task runs.
 */
#include "engine/containers/EngineList.h"
#include "engine/containers/EngineMap.h"
#include "engine/containers/EnginePointerStack.h"
#include "engine/containers/EngineQueue.h"
#include "engine/containers/EngineStrings.h"
#include "engine/containers/EngineThreading.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

// Follows the node links from the head, so comparing the result checks the chain itself and not
// just the count.
std::vector<EngineWord> values(const EngineList* list) {
    std::vector<EngineWord> out;
    for (auto* node = listFirstNode(list); listNodeIsValid(node); node = listNodeNext(node)) out.push_back(listNodeValue(node));
    return out;
}

TEST(EngineList, InsertAndRemoveKeepCountHeadAndTail) {
    EngineList* list = listCreate();
    listAppend(list, 1);
    listAppend(list, 3);
    listInsert(list, 2, 1);
    listInsert(list, 4, 3);   // at count: appends
    listInsert(list, 99, 5);  // past count: nothing
    EXPECT_EQ(values(list), (std::vector<EngineWord>{1, 2, 3, 4}));
    listRemoveAt(list, 3);  // the last: the one before becomes the tail
    EXPECT_EQ(listLastValue(list), 3u);
    listRemoveAt(list, static_cast<uint32_t>(-1));  // negative counts as past the end
    EXPECT_EQ(listCount(list), 3u);
    // Indices start at 0, and -1 reports a value that is not in the list.
    EXPECT_EQ(listIndexOf(list, 3), 2);
    EXPECT_EQ(listIndexOf(list, 7), -1);
    listClear(list);
    listAppend(list, 5);
    // Removing the only node must reset both ends; a stale tail would make a later append link
    // onto a freed node.
    listRemoveAt(list, 0);
    EXPECT_EQ(list->head, nullptr);
    EXPECT_EQ(list->tail, nullptr);

    EngineList* other = listCreate();
    listAppend(other, 8);
    listAppend(other, 9);
    listAppend(list, 7);
    // Moves the nodes instead of copying the values. The other list is left empty but still
    // exists, so it is freed separately below.
    listAppendList(list, other);
    EXPECT_EQ(values(list), (std::vector<EngineWord>{7, 8, 9}));
    EXPECT_EQ(listCount(other), 0u);
    listAppend(list, 10);  // the tail moved with the other list's nodes
    EXPECT_EQ(listLastValue(list), 10u);
    listFree(other);
    listFree(list);
}

TEST(EngineMap, StringKeysAreCopiedOrderedAndAbsentSortsFirst) {
    EngineMap* map = mapCreateStringKeyed();
    std::string key = "b";
    mapSet(map, mapStringKey(key.c_str()), 2);
    key = "zzz";  // the map holds its own copy of "b"
    EXPECT_EQ(mapGet(map, mapStringKey("b")), 2u);
    mapSet(map, mapStringKey("a"), 1);
    mapSet(map, mapStringKey("c"), 3);
    mapSet(map, 0, 100);  // an absent key
    EXPECT_EQ(mapSet(map, mapStringKey("a"), 11), 1u) << "the previous value comes back";
    // A missing key reads as 0, the same answer a stored 0 would give.
    EXPECT_EQ(mapGet(map, mapStringKey("missing")), 0u);
    EXPECT_EQ(mapGet(map, 0), 100u) << "two absent keys are the same key";

    std::vector<EngineWord> order;
    for (auto* it = mapIterate(map); mapIteratorIsValid(it); it = mapIteratorNext(it)) order.push_back(mapIteratorValue(it));
    // The absent key's 100 comes first, then a, b and c by key, although b was set first; a shows
    // its replaced value 11.
    EXPECT_EQ(order, (std::vector<EngineWord>{100, 11, 2, 3}));

    EXPECT_EQ(mapRemove(map, mapStringKey("b")), 2u);
    EXPECT_EQ(mapContains(map, mapStringKey("b")), 0);
    EngineList* drained = listCreate();
    // A leftover to be discarded: after b is removed the map holds 100, 11 and 3, so a count of 4
    // would mean that 42 had survived.
    listAppend(drained, 42);
    mapClear(map, drained);
    EXPECT_EQ(listCount(drained), 3u) << "the list is emptied first and receives every value";
    EXPECT_EQ(mapCount(map), 0);
    EXPECT_EQ(mapIterate(map), nullptr);
    listFree(drained);
    mapFree(map);
    EXPECT_EQ(mapGet(nullptr, 1), 0u);
}

TEST(EngineMap, IntegerKeysKeepNumericOrder) {
    EngineMap* map = mapCreateIntegerKeyed();
    for (EngineWord key : {5u, 1u, 3u}) mapSet(map, key, key * 10);
    std::vector<EngineWord> keys;
    // The loop ends on a null iterator, which is also what iterating an empty map returns.
    for (auto* it = mapIterate(map); it; it = mapIteratorNext(it)) keys.push_back(mapIteratorKey(it));
    EXPECT_EQ(keys, (std::vector<EngineWord>{1, 3, 5}));
    mapFree(map);
}

// The argument of stackCreate() picks the order: 1 pops the oldest value first, 0 the newest.
TEST(EnginePointerStack, FifoLifoAndGrowth) {
    EnginePointerStack* fifo = stackCreate(1);
    EnginePointerStack* lifo = stackCreate(0);
    for (EngineWord v : {1u, 2u, 3u}) stackPush(fifo, v), stackPush(lifo, v);
    EXPECT_EQ(stackPeek(fifo), 1u);
    EXPECT_EQ(stackPop(fifo), 1u);
    EXPECT_EQ(stackPop(fifo), 2u);
    EXPECT_EQ(stackPop(lifo), 3u);
    std::vector<EngineWord> iterated;
    for (auto* it = stackIterate(lifo); stackIteratorIsValid(it); it = stackIteratorNext(it))
        iterated.push_back(stackIteratorValue(it));
    // Iteration runs from the oldest value to the newest even here, the opposite of the order in
    // which this stack pops.
    EXPECT_EQ(iterated, (std::vector<EngineWord>{1, 2}));
    stackPop(lifo);
    stackPop(lifo);
    // The stack is empty by now, and popping it gives 0.
    EXPECT_EQ(stackPop(lifo), 0u);

    EXPECT_EQ(lifo->capacity, 2048);
    // One push more than the 2048 places available, starting from an empty stack, so the last push
    // has to double the capacity.
    for (int i = 0; i < 2049; ++i) stackPush(lifo, static_cast<EngineWord>(i));
    EXPECT_EQ(lifo->capacity, 4096);
    stackFree(fifo);
    stackFree(lifo);
}

struct TaskLog {
    EngineTaskQueue* queue;
    std::vector<int> log;
};
// Task callbacks receive only one argument, which already carries the task's number, so they reach
// the log through this pointer. It points at a local of the running test and is valid only during
// it.
TaskLog* taskLog = nullptr;

// The pointer is the number itself in disguise and must not be dereferenced.
int taskValue(void* argument) { return static_cast<int>(reinterpret_cast<intptr_t>(argument)); }

void runTask(void* argument) {
    taskLog->log.push_back(taskValue(argument));
    // Only task 1 pushes a further task, so the run is certain to end.
    if (taskValue(argument) == 1) taskQueuePush(taskLog->queue, reinterpret_cast<void*>(3), runTask, nullptr);
}

// Logged as a negative number so that a cleanup can be told from a run of the same task.
void cleanUpTask(void* argument) { taskLog->log.push_back(-taskValue(argument)); }

TEST(EngineTaskQueue, RunsInOrderIncludingTasksPushedWhileRunning) {
    TaskLog context{taskQueueCreate(), {}};
    taskLog = &context;
    EXPECT_EQ(queueTryPop(context.queue->queue), 0u) << "an empty queue answers at once";
    taskQueuePush(context.queue, reinterpret_cast<void*>(1), runTask, cleanUpTask);
    taskQueuePush(context.queue, reinterpret_cast<void*>(2), runTask, nullptr);
    taskQueueRunAll(context.queue);
    // Task 1 queues 3 behind the waiting 2, and its own cleanup runs before 2 starts. The single
    // run call also picks up the task added meanwhile.
    EXPECT_EQ(context.log, (std::vector<int>{1, -1, 2, 3}));

    context.log.clear();
    taskQueuePush(context.queue, reinterpret_cast<void*>(4), runTask, cleanUpTask);
    taskQueueFree(context.queue);  // discards: cleanup only
    EXPECT_EQ(context.log, (std::vector<int>{-4}));
}

TEST(EngineQueue, CarriesValuesAcrossThreads) {
    EngineQueue* queue = queueCreate();
    std::thread producer([queue] {
        // Starts at 1 because queueTryPop() returns 0 for an empty queue, so a 0 sent through
        // would look like no value.
        for (EngineWord v = 1; v <= 1000; ++v) queuePush(queue, v);
    });
    std::vector<EngineWord> received;
    // Polls without blocking until all values have arrived; a lost one would keep this loop
    // running.
    while (received.size() < 1000)
        if (EngineWord v = queueTryPop(queue)) received.push_back(v);
    producer.join();
    for (size_t i = 0; i < received.size(); ++i) ASSERT_EQ(received[i], i + 1);
    EXPECT_TRUE(queueIsEmpty(queue));
    queueFree(queue);
}

TEST(EngineStrings, SplitKeepsEmptyElements) {
    struct Case {
        const char* text;
        std::vector<std::string> parts;
    };
    // The number of parts is one more than the number of separators, so empty text still gives one
    // empty part.
    for (const Case& c : {Case{"a,,b", {"a", "", "b"}}, Case{"", {""}}, Case{"a,", {"a", ""}}, Case{"abc", {"abc"}}}) {
        EngineList* parts = stringSplit(c.text, ',');
        std::vector<std::string> got;
        for (auto* node = listFirstNode(parts); node; node = listNodeNext(node))
            got.emplace_back(enginePointer<const char>(listNodeValue(node)));
        EXPECT_EQ(got, c.parts) << c.text;
        // The parts were copied into std::string above, so the comparison does not depend on the
        // list's memory.
        stringSplitFree(parts);
    }
    EXPECT_EQ(stringDuplicate(nullptr), nullptr);
}

TEST(EngineSemaphore, GrantsOnePassPerSignal) {
    EngineSemaphore* semaphore = semaphoreCreate(0);
    EXPECT_EQ(semaphoreTryWait(semaphore), 0);
    semaphoreSignal(semaphore);
    EXPECT_EQ(semaphoreTryWait(semaphore), 1);
    EXPECT_EQ(semaphoreTryWait(semaphore), 0);
    std::thread waiter([semaphore] { semaphoreWait(semaphore); });
    // The order of signal and wait does not matter: a signal sent first is kept until the waiter
    // takes it.
    semaphoreSignal(semaphore);
    waiter.join();
    EXPECT_EQ(semaphoreTryWait(nullptr), 0);
    semaphoreFree(semaphore);

    EngineMutex* mutex = mutexCreateRecursive();
    mutexLock(mutex);
    // Locking twice on one thread would hang with an ordinary mutex; here each lock needs its own
    // unlock.
    mutexLock(mutex);
    mutexUnlock(mutex);
    mutexUnlock(mutex);
    mutexFree(mutex);
    // A null mutex is accepted; the check is that the call returns.
    mutexLock(nullptr);
}

}  // namespace
