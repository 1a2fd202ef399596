/*
 * Keeps a chain of heap nodes with the head, tail and count updated together, so adding at either
 * end takes constant time while reaching an index walks from the head. Clearing and removing
 * delete the nodes but leave whatever the stored words refer to untouched. Lookups on a null list
 * answer 0, -1 or null.
 */
#include "engine/containers/EngineList.h"

EngineList* listCreate() { return new EngineList{}; }

void listFree(EngineList* list) {
    if (!list) return;
    listClear(list);
    delete list;
}

void listClear(EngineList* list) {
    if (!list) return;
    // The next pointer is read before the delete, since the node's memory is gone afterwards.
    for (EngineListNode* node = list->head; node;) {
        EngineListNode* next = node->next;
        delete node;
        node = next;
    }
    *list = EngineList{};
}

uint32_t listCount(const EngineList* list) { return list ? list->count : 0; }

EngineListNode* listAppend(EngineList* list, EngineWord value) {
    auto* node = new EngineListNode{value, nullptr};
    // A null tail means the list is empty, so the new node becomes the head as well.
    if (list->tail) list->tail->next = node;
    else list->head = node;
    list->tail = node;
    ++list->count;
    return node;
}

EngineListNode* listPrepend(EngineList* list, EngineWord value) {
    auto* node = new EngineListNode{value, list->head};
    list->head = node;
    // In an empty list the prepended node is also the last one, and a later append relies on tail
    // pointing to it.
    if (!list->tail) list->tail = node;
    ++list->count;
    return node;
}

void listInsert(EngineList* list, EngineWord value, uint32_t index) {
    if (index > list->count) return;
    if (index == 0) {
        listPrepend(list, value);
        return;
    }
    if (index == list->count) {
        listAppend(list, value);
        return;
    }
    EngineListNode* before = list->head;
    // Stops at the node before the insertion point: for index 2 the loop runs once and ends on
    // node 1. Both ends were handled above, so head and tail stay as they are.
    for (uint32_t i = 1; i < index; ++i) before = before->next;
    before->next = new EngineListNode{value, before->next};
    ++list->count;
}

void listRemoveAt(EngineList* list, uint32_t index) {
    if (index >= list->count) return;
    EngineListNode* previous = nullptr;
    EngineListNode* node = list->head;
    for (uint32_t i = 0; i < index; ++i) {
        previous = node;
        node = node->next;
    }
    if (previous) previous->next = node->next;
    else list->head = node->next;
    // Removing the last node moves tail back to its predecessor, or to null when it was the only
    // node.
    if (list->tail == node) list->tail = previous;
    delete node;
    --list->count;
}

void listReplaceAt(EngineList* list, EngineWord value, uint32_t index) {
    if (index >= list->count) return;
    EngineListNode* node = list->head;
    for (uint32_t i = 0; i < index; ++i) node = node->next;
    node->value = value;
}

// Relinks the nodes of other instead of copying them, in constant time. The other list ends up
// empty but still allocated, so its owner can go on using it or free it.
void listAppendList(EngineList* list, EngineList* other) {
    if (!other || other->count == 0) return;
    if (list->tail) list->tail->next = other->head;
    else list->head = other->head;
    list->tail = other->tail;
    list->count += other->count;
    *other = EngineList{};
}

EngineWord listFirstValue(const EngineList* list) { return list && list->head ? list->head->value : 0; }
EngineWord listLastValue(const EngineList* list) { return list && list->tail ? list->tail->value : 0; }

// Returns 0 for an index past the end, which looks the same as a stored 0; compare with listCount
// where that matters.
EngineWord listGet(const EngineList* list, uint32_t index) {
    if (!list || index >= list->count) return 0;
    EngineListNode* node = list->head;
    for (uint32_t i = 0; i < index; ++i) node = node->next;
    return node->value;
}

// Finds the first match only, so later duplicates are not reported.
int32_t listIndexOf(const EngineList* list, EngineWord value) {
    if (!list) return -1;
    int32_t index = 0;
    for (EngineListNode* node = list->head; node; node = node->next, ++index)
        if (node->value == value) return index;
    return -1;
}

EngineListNode* listFirstNode(const EngineList* list) { return list ? list->head : nullptr; }
bool listNodeIsValid(const EngineListNode* node) { return node != nullptr; }
EngineWord listNodeValue(const EngineListNode* node) { return node ? node->value : 0; }
EngineListNode* listNodeNext(const EngineListNode* node) { return node ? node->next : nullptr; }
