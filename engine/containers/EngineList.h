/*
 * Declares a list of plain words that owns its nodes but not what the words refer to. Callers
 * either address elements by index or walk them from listFirstNode with listNodeNext until it
 * gives null.
 */
#pragma once

#include "engine/containers/EngineWord.h"

#include <cstdint>

// A singly linked list of words. Indexes are unsigned: a negative index converted to
// unsigned lies past the end and is treated as such.
struct EngineListNode {
    EngineWord value;
    EngineListNode* next;
};

// An empty list has count 0 and both pointers null; otherwise tail is the node whose next is null.
struct EngineList {
    uint32_t count = 0;
    EngineListNode* head = nullptr;
    EngineListNode* tail = nullptr;
};

EngineList* listCreate();
void listFree(EngineList* list);
void listClear(EngineList* list);
uint32_t listCount(const EngineList* list);
EngineListNode* listAppend(EngineList* list, EngineWord value);
EngineListNode* listPrepend(EngineList* list, EngineWord value);
// An index equal to the count appends; a larger one changes nothing.
void listInsert(EngineList* list, EngineWord value, uint32_t index);
void listRemoveAt(EngineList* list, uint32_t index);
void listReplaceAt(EngineList* list, EngineWord value, uint32_t index);
void listAppendList(EngineList* list, EngineList* other);
EngineWord listFirstValue(const EngineList* list);
EngineWord listLastValue(const EngineList* list);
EngineWord listGet(const EngineList* list, uint32_t index);
int32_t listIndexOf(const EngineList* list, EngineWord value);

EngineListNode* listFirstNode(const EngineList* list);
bool listNodeIsValid(const EngineListNode* node);
EngineWord listNodeValue(const EngineListNode* node);
EngineListNode* listNodeNext(const EngineListNode* node);
