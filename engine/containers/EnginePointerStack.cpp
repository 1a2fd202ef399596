/*
 * Stores words oldest first in a vector, and the fifo flag set at creation picks which end pop and
 * peek use. Iteration ignores that flag and runs from oldest to newest.
 */
#include "engine/containers/EnginePointerStack.h"

#include <cstddef>

EnginePointerStack* stackCreate(int32_t fifo) {
    auto* stack = new EnginePointerStack{};
    stack->fifo = fifo;
    stack->items.reserve(static_cast<std::size_t>(stack->capacity));
    return stack;
}

void stackFree(EnginePointerStack* stack) { delete stack; }

int32_t stackCount(const EnginePointerStack* stack) { return stack ? static_cast<int32_t>(stack->items.size()) : 0; }

void stackPush(EnginePointerStack* stack, EngineWord value) {
    stack->items.push_back(value);
    // Grows as soon as the reserve is full: the 2048th element raises the capacity to 4096, ready
    // for the next push.
    if (static_cast<int32_t>(stack->items.size()) >= stack->capacity) {
        stack->capacity *= 2;
        stack->items.reserve(static_cast<std::size_t>(stack->capacity));
    }
}

EngineWord stackPop(EnginePointerStack* stack) {
    if (!stack || stack->items.empty()) return 0;
    EngineWord value;
    if (stack->fifo) {
        value = stack->items.front();
        // Taking the oldest shifts the remaining elements down, so a fifo pop costs time in
        // proportion to the count.
        stack->items.erase(stack->items.begin());
    } else {
        value = stack->items.back();
        stack->items.pop_back();
    }
    return value;
}

EngineWord stackPeek(const EnginePointerStack* stack) {
    if (!stack || stack->items.empty()) return 0;
    return stack->fifo ? stack->items.front() : stack->items.back();
}

EnginePointerStackIterator* stackIterate(const EnginePointerStack* stack) {
    if (!stack || stack->items.empty()) return nullptr;
    return new EnginePointerStackIterator{stack, 0};
}

EnginePointerStackIterator* stackIteratorNext(EnginePointerStackIterator* iterator) {
    if (!iterator) return nullptr;
    // The iterator is deleted on stepping past the newest element, so callers must continue with
    // the returned pointer and not the one they passed in.
    if (++iterator->index >= static_cast<int32_t>(iterator->stack->items.size())) {
        delete iterator;
        return nullptr;
    }
    return iterator;
}

EngineWord stackIteratorValue(const EnginePointerStackIterator* iterator) {
    return iterator ? iterator->stack->items[static_cast<std::size_t>(iterator->index)] : 0;
}

bool stackIteratorIsValid(const EnginePointerStackIterator* iterator) { return iterator != nullptr; }
