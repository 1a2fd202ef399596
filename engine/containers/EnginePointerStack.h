#pragma once

#include "engine/containers/EngineWord.h"

#include <cstdint>
#include <vector>

// A growable array of words that pops its newest element, or its oldest in fifo mode.
// Room for 2048 elements is reserved up front so flood fills and state stacks rarely
// grow; the capacity doubles when it fills.
struct EnginePointerStack {
    int32_t fifo = 0;
    int32_t capacity = 2048;
    std::vector<EngineWord> items;  // oldest first
};

struct EnginePointerStackIterator {
    const EnginePointerStack* stack;
    int32_t index;
};

EnginePointerStack* stackCreate(int32_t fifo);
void stackFree(EnginePointerStack* stack);
int32_t stackCount(const EnginePointerStack* stack);
void stackPush(EnginePointerStack* stack, EngineWord value);
EngineWord stackPop(EnginePointerStack* stack);
EngineWord stackPeek(const EnginePointerStack* stack);
EnginePointerStackIterator* stackIterate(const EnginePointerStack* stack);
EnginePointerStackIterator* stackIteratorNext(EnginePointerStackIterator* iterator);
EngineWord stackIteratorValue(const EnginePointerStackIterator* iterator);
bool stackIteratorIsValid(const EnginePointerStackIterator* iterator);
