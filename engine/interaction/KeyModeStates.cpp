#include "engine/canvas/EngineCanvas.h"
#include "engine/interaction/InteractionStates.h"
#include "engine/interaction/TouchCopies.h"

namespace {

bool isCommand(uint64_t usage) { return usage == kKeyLeftCommand || usage == kKeyRightCommand; }
bool isAlt(uint64_t usage) { return usage == kKeyLeftAlt || usage == kKeyRightAlt; }

// The keyboard view modes: Command held zooms in (with Alt, out), space held pans. A
// touch in a mode starts its drag; the zoom and pan each drag applies arrive with the
// view gestures.
struct KeyModeState : EngineInteractionState {
    explicit KeyModeState(int32_t number) { type = number; }

    void key(EngineKeyEvent* event) override {
        EngineCanvas* canvas = event->canvas;
        if (type == kStateHandKeys) {
            if (event->state == kKeyReleased && event->usage == kKeySpace)
                canvasSetState(canvas, stateIdleCreate(false));
            return;
        }
        if (event->state == kKeyReleased && isCommand(event->usage))
            canvasSetState(canvas, stateIdleCreate(false));
        else if (type == kStateZoomInKeys && event->state == kKeyPressed && isAlt(event->usage))
            canvasSetState(canvas, stateKeyModeCreate(kStateZoomOutKeys));
        else if (type == kStateZoomOutKeys && event->state == kKeyReleased && isAlt(event->usage))
            canvasSetState(canvas, stateKeyModeCreate(kStateZoomInKeys));
    }

    void touch(EngineTouchEvent* event) override {
        if (type == kStateHandKeys) {
            if (event->phase == kTouchBegan) canvasSetState(event->canvas, stateKeyDragCreate(kStateHandDrag, event));
            return;
        }
        if (event->phase == kTouchBegan && !start) {
            start = copyTouch(event);
        } else if (start && eventIsSameTouch(event, start.get())) {
            if (event->phase == kTouchEnded)
                start.reset();
            else if (touchBeyondTolerance(event->canvas, event, start->x, start->y))
                canvasSetState(event->canvas, stateKeyDragCreate(kStateZoomRectangle, start.get()));
        }
    }

    TouchCopy start;
};

// A drag started from a keyboard mode; it returns to the mode whose keys are still
// held when its touch ends.
struct KeyDragState : EngineInteractionState {
    KeyDragState(int32_t number, const EngineTouchEvent* pending) : tracked(copyTouch(pending)) { type = number; }

    void key(EngineKeyEvent* event) override {
        bool pressed = event->state == kKeyPressed;
        if (isCommand(event->usage)) commandHeld = pressed;
        if (isAlt(event->usage)) altHeld = pressed;
        if (event->usage == kKeySpace) spaceHeld = pressed;
    }

    void touch(EngineTouchEvent* event) override {
        if (!tracked || !eventIsSameTouch(event, tracked.get()) || event->phase != kTouchEnded) return;
        EngineCanvas* canvas = event->canvas;
        if (type == kStateHandDrag)
            canvasSetState(canvas, spaceHeld ? stateKeyModeCreate(kStateHandKeys) : stateIdleCreate(false));
        else if (commandHeld)
            canvasSetState(canvas, stateKeyModeCreate(altHeld ? kStateZoomOutKeys : kStateZoomInKeys));
        else
            canvasSetState(canvas, stateIdleCreate(false));
    }

    TouchCopy tracked;
    // The drag starts from a mode whose keys are down.
    bool commandHeld = true, altHeld = false, spaceHeld = true;
};

}  // namespace

EngineInteractionState* stateKeyModeCreate(int32_t type) { return new KeyModeState(type); }

EngineInteractionState* stateKeyDragCreate(int32_t type, const EngineTouchEvent* pending) {
    auto* drag = new KeyDragState(type, pending);
    EngineInteractionState* from = pending ? pending->canvas->state : nullptr;
    drag->altHeld = from && from->number() == kStateZoomOutKeys;
    return drag;
}
