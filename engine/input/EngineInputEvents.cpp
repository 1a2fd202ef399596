/*
 * Turns each input call of the host into a heap record and queues it on the canvas together with a
 * dispatch function and a free function. At frame time canvasReplayInput swaps the two queues and
 * runs the collected tasks, and the dispatchers hand each record to the interaction state current
 * at that moment. Tasks carry their record as a plain void pointer, so a record must be queued
 * with the dispatch and free pair of its own type. Touch records own a copy of their uuid; key,
 * scroll and hover records hold plain values and need only a delete.
 */
#include "engine/input/EngineInputEvents.h"

#include "engine/canvas/EngineCanvas.h"
#include "engine/canvas/EngineInteractionState.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace {

// The copy comes from malloc and has to be given back with std::free, as eventTouchFree does. A
// null text and a failed allocation both give null, so a caller that must tell them apart tests
// its input first. The length includes the terminator: "abc" takes 4 bytes.
char* duplicate(const char* text) {
    if (!text) return nullptr;
    size_t length = std::strlen(text) + 1;
    auto* copy = static_cast<char*>(std::malloc(length));
    if (copy) std::memcpy(copy, text, length);
    return copy;
}

// The state is read at delivery, not when the event was queued, because an earlier event of the
// same replay may have switched it. With no state the event has no effect. The record is not freed
// here; that is left to the free function queued beside it.
void dispatchTouch(void* argument) {
    auto* event = static_cast<EngineTouchEvent*>(argument);
    if (EngineInteractionState* state = event->canvas->state) state->touch(event);
}
void dispatchKey(void* argument) {
    auto* event = static_cast<EngineKeyEvent*>(argument);
    if (EngineInteractionState* state = event->canvas->state) state->key(event);
}
void dispatchScroll(void* argument) {
    auto* event = static_cast<EngineScrollEvent*>(argument);
    if (EngineInteractionState* state = event->canvas->state) state->scroll(event);
}
void dispatchHover(void* argument) {
    auto* event = static_cast<EngineHoverEvent*>(argument);
    if (EngineInteractionState* state = event->canvas->state) state->hover(event);
}

// Adapters from the queue's void pointer to the typed free functions.
void freeTouch(void* argument) { eventTouchFree(static_cast<EngineTouchEvent*>(argument)); }
void freeKey(void* argument) { eventKeyFree(static_cast<EngineKeyEvent*>(argument)); }
void freeScroll(void* argument) { eventScrollFree(static_cast<EngineScrollEvent*>(argument)); }
void freeHover(void* argument) { eventHoverFree(static_cast<EngineHoverEvent*>(argument)); }

// A null event means its allocation failed. The test has to come first because the canvas is read
// from the event itself.
void pushTouch(EngineTouchEvent* event) {
    if (event) canvasQueueInput(event->canvas, event, dispatchTouch, freeTouch);
}

}  // namespace

EngineTouchEvent* eventTouchCreate(EngineCanvas* canvas, const char* uuid, int32_t kind, int32_t phase,
                                   uint64_t timestamp, float x, float y, float force, float altitude, float azimuthX,
                                   float azimuthY) {
    // The initialisers follow the field order of EngineTouchEvent. The trailing values are all
    // floats, so reordering those fields would shift values without a compile error. The uuid
    // starts null until its copy succeeds.
    auto* event = new (std::nothrow) EngineTouchEvent{canvas, nullptr, kind, phase, timestamp, x, y,
                                                      force,  altitude, azimuthX, azimuthY};
    if (!event) return nullptr;
    if (uuid) {
        event->uuid = duplicate(uuid);
        // A uuid that cannot be copied fails the whole record. Left null, it would make this touch
        // compare equal to every touch that came without a uuid.
        if (!event->uuid) {
            delete event;
            return nullptr;
        }
    }
    return event;
}

// Fingers carry zero force, altitude and azimuth, so code that compares force against a threshold
// has to check the kind as well.
EngineTouchEvent* eventFingerTouchCreate(EngineCanvas* canvas, const char* uuid, int32_t phase, uint64_t timestamp,
                                         float x, float y) {
    return eventTouchCreate(canvas, uuid, kTouchKindFinger, phase, timestamp, x, y, 0, 0, 0, 0);
}

EngineTouchEvent* eventPencilTouchCreate(EngineCanvas* canvas, const char* uuid, int32_t phase, uint64_t timestamp,
                                         float x, float y, float force, float altitude, float azimuthX,
                                         float azimuthY) {
    return eventTouchCreate(canvas, uuid, kTouchKindPencil, phase, timestamp, x, y, force, altitude, azimuthX,
                            azimuthY);
}

// A deep copy with a uuid of its own, so the copy and the source are freed independently and in
// either order. A null result means either a null source or a failed allocation.
EngineTouchEvent* eventTouchCopy(const EngineTouchEvent* event) {
    if (!event) return nullptr;
    return eventTouchCreate(event->canvas, event->uuid, event->kind, event->phase, event->timestamp, event->x,
                            event->y, event->force, event->altitude, event->azimuthX, event->azimuthY);
}

EngineKeyEvent* eventKeyCreate(EngineCanvas* canvas, int32_t state, uint64_t timestamp, uint64_t usage) {
    return new (std::nothrow) EngineKeyEvent{canvas, state, timestamp, usage};
}

EngineScrollEvent* eventScrollCreate(EngineCanvas* canvas, float x, float y, float dx, float dy) {
    return new (std::nothrow) EngineScrollEvent{canvas, x, y, dx, dy};
}

EngineHoverEvent* eventHoverCreate(EngineCanvas* canvas, int32_t pencil, float x, float y, float z) {
    // The pencil flag is the struct's last field, though it is the second parameter.
    return new (std::nothrow) EngineHoverEvent{canvas, x, y, z, pencil};
}

void eventTouchFree(EngineTouchEvent* event) {
    if (!event) return;
    // The uuid was allocated with malloc and the record with new, so each needs its matching
    // release. A null uuid is fine for free.
    std::free(event->uuid);
    delete event;
}
void eventKeyFree(EngineKeyEvent* event) { delete event; }
void eventScrollFree(EngineScrollEvent* event) { delete event; }
void eventHoverFree(EngineHoverEvent* event) { delete event; }

bool eventIsSameTouch(const EngineTouchEvent* a, const EngineTouchEvent* b) {
    if (!a || !b) return false;
    // Reached with at least one uuid missing, so the result is true only if both are: null against
    // null matches, null against "a" does not. A missing record, by contrast, matches nothing, not
    // even another missing one.
    if (!a->uuid || !b->uuid) return !a->uuid && !b->uuid;
    return std::strcmp(a->uuid, b->uuid) == 0;
}

void canvasTouchBegan(EngineCanvas* canvas, const char* uuid, uint64_t timestamp, float x, float y) {
    pushTouch(eventFingerTouchCreate(canvas, uuid, kTouchBegan, timestamp, x, y));
}
void canvasTouchMoved(EngineCanvas* canvas, const char* uuid, uint64_t timestamp, float x, float y) {
    pushTouch(eventFingerTouchCreate(canvas, uuid, kTouchMoved, timestamp, x, y));
}
void canvasTouchEnded(EngineCanvas* canvas, const char* uuid, uint64_t timestamp, float x, float y) {
    pushTouch(eventFingerTouchCreate(canvas, uuid, kTouchEnded, timestamp, x, y));
}

void canvasPencilTouchBegan(EngineCanvas* canvas, const char* uuid, uint64_t timestamp, float x, float y, float force,
                            float altitude, float azimuthX, float azimuthY) {
    pushTouch(eventPencilTouchCreate(canvas, uuid, kTouchBegan, timestamp, x, y, force, altitude, azimuthX, azimuthY));
}
void canvasPencilTouchMoved(EngineCanvas* canvas, const char* uuid, uint64_t timestamp, float x, float y, float force,
                            float altitude, float azimuthX, float azimuthY) {
    pushTouch(eventPencilTouchCreate(canvas, uuid, kTouchMoved, timestamp, x, y, force, altitude, azimuthX, azimuthY));
}
void canvasPencilTouchEnded(EngineCanvas* canvas, const char* uuid, uint64_t timestamp, float x, float y, float force,
                            float altitude, float azimuthX, float azimuthY) {
    pushTouch(eventPencilTouchCreate(canvas, uuid, kTouchEnded, timestamp, x, y, force, altitude, azimuthX, azimuthY));
}

// The record is owned by this call until it is queued with freeKey; when creation fails, nothing
// is queued.
void canvasKeyPressed(EngineCanvas* canvas, uint64_t timestamp, uint64_t usage) {
    if (auto* event = eventKeyCreate(canvas, kKeyPressed, timestamp, usage))
        canvasQueueInput(canvas, event, dispatchKey, freeKey);
}
void canvasKeyReleased(EngineCanvas* canvas, uint64_t timestamp, uint64_t usage) {
    if (auto* event = eventKeyCreate(canvas, kKeyReleased, timestamp, usage))
        canvasQueueInput(canvas, event, dispatchKey, freeKey);
}
void canvasScroll(EngineCanvas* canvas, float x, float y, float dx, float dy) {
    if (auto* event = eventScrollCreate(canvas, x, y, dx, dy)) canvasQueueInput(canvas, event, dispatchScroll, freeScroll);
}
void canvasHover(EngineCanvas* canvas, int32_t pencil, float x, float y, float z) {
    if (auto* event = eventHoverCreate(canvas, pencil, x, y, z)) canvasQueueInput(canvas, event, dispatchHover, freeHover);
}

void canvasReplayInput(EngineCanvas* canvas) {
    // New pushes (the tap state's deferred task among them) land in the emptied queue
    // and wait for the next frame.
    std::swap(canvas->inputIncoming, canvas->inputReplay);
    taskQueueRunAll(canvas->inputReplay);
}

// The state gets its canvas and both time values in one step record, and a canvas without a state
// skips the step.
void canvasUpdateState(EngineCanvas* canvas, float time, float dt) {
    if (canvas->state) canvas->state->update(EngineStateUpdate{canvas, time, dt});
}

// Looks at the replay queue, which during a replay holds what is left of this frame's input;
// events pushed meanwhile go to the incoming queue and do not count. With three moves of the
// tracked touch queued, the answer is false for the first two and true for the third. A key or
// scroll event still waiting behind a touch also makes it false.
bool canvasIsLastQueuedTouch(EngineCanvas* canvas, const EngineTouchEvent* event, const EngineTouchEvent* tracked) {
    return queueIsEmpty(canvas->inputReplay->queue) && eventIsSameTouch(event, tracked);
}
