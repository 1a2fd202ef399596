#include "engine/canvas/EngineCanvas.h"
#include "engine/interaction/InteractionStates.h"
#include "engine/interaction/TouchCopies.h"
#include "engine/gestures/ViewConstraints.h"
#include "engine/overlays/CanvasCursor.h"
#include "engine/overlays/Cursor.h"
#include "engine/selection/Selection.h"

#include <algorithm>

namespace {

bool isCommand(uint64_t usage) { return usage == kKeyLeftCommand || usage == kKeyRightCommand; }
bool isAlt(uint64_t usage) { return usage == kKeyLeftAlt || usage == kKeyRightAlt; }

bool isKeyState(int32_t state) { return state >= kStateZoomInKeys && state <= kStateHandDrag; }

void goIdle(EngineCanvas* canvas) { canvasSetState(canvas, stateIdleCreate(false)); }

// The tool cursor belongs to the keyboard modes and their drags: whatever ends them (the
// key's release, a view change that settles the paper, another gesture) takes it away.
// The state that follows has entered already and may have put up a cursor of its own.
void dropToolCursor(EngineCanvas* canvas) {
    if (canvas->state && isKeyState(canvas->state->number())) return;
    for (uint32_t mode : {kCursorZoomIn, kCursorZoomOut, kCursorHand}) canvasFreeCursorOfMode(canvas, mode);
}

uint32_t cursorModeOf(int32_t state) {
    if (state == kStateZoomInKeys) return kCursorZoomIn;
    if (state == kStateZoomOutKeys) return kCursorZoomOut;
    return kCursorHand;
}

// The keyboard view modes: Command held zooms in (with Alt, out), space held pans. A
// click zooms by a step at its point, scrolling zooms or pans, and a touch moved beyond
// tolerance starts the mode's drag.
struct KeyModeState : EngineInteractionState {
    explicit KeyModeState(int32_t number) { type = number; }

    void enter(EngineCanvas* canvas) override { canvasReplaceCursor(canvas, cursorModeOf(type)); }
    // A held key only waits for input.
    bool needsFrames() const override { return false; }

    void exit(EngineCanvas* canvas) override { dropToolCursor(canvas); }

    void hover(EngineHoverEvent* event) override { canvasMoveCursor(event->canvas, event->x, event->y); }

    void key(EngineKeyEvent* event) override {
        EngineCanvas* canvas = event->canvas;
        if (type == kStateHandKeys) {
            if (event->state == kKeyReleased && event->usage == kKeySpace) goIdle(canvas);
            return;
        }
        if (event->state == kKeyReleased && isCommand(event->usage))
            goIdle(canvas);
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
            if (event->phase == kTouchEnded) {
                float x = start->x, y = start->y;
                start.reset();
                canvasZoomAtPoint(event->canvas, type == kStateZoomInKeys ? 1.25 : 0.8, x, y);
            } else if (touchBeyondTolerance(event->canvas, event, start->x, start->y))
                canvasSetState(event->canvas, stateKeyDragCreate(kStateZoomRectangle, start.get()));
        }
    }

    void scroll(EngineScrollEvent* event) override {
        if (type == kStateHandKeys)
            canvasPanView(event->canvas, event->dx, event->dy);
        else
            canvasZoomAtPoint(event->canvas, 1 + static_cast<double>(event->dy) / 100, event->x, event->y);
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
        if (!tracked || !eventIsSameTouch(event, tracked.get())) return;
        EngineCanvas* canvas = event->canvas;
        canvasMoveCursor(canvas, event->x, event->y);
        if (type == kStateHandDrag) {
            canvasPanView(canvas, event->x - tracked->x, event->y - tracked->y);
            if (event->phase != kTouchEnded) {
                tracked = copyTouch(event);
                return;
            }
        } else if (event->phase != kTouchEnded) {
            outline(canvas, event);
            return;
        } else {
            zoomToRectangle(canvas, event);
        }
        tracked.reset();
        if (type == kStateHandDrag && spaceHeld)
            canvasSetState(canvas, stateKeyModeCreate(kStateHandKeys));
        else if (type == kStateHandDrag)
            goIdle(canvas);
        else if (commandHeld)
            canvasSetState(canvas, stateKeyModeCreate(altHeld ? kStateZoomOutKeys : kStateZoomInKeys));
        else
            goIdle(canvas);
    }

    void exit(EngineCanvas* canvas) override {
        restoreLasso(canvas);
        dropToolCursor(canvas);
    }

    // The rectangle between the press and the touch, as a marching-ants outline. It
    // stands in for the user's lasso, which comes back when the drag ends.
    void outline(EngineCanvas* canvas, const EngineTouchEvent* event) {
        float x0 = std::min(tracked->x, event->x), x1 = std::max(tracked->x, event->x);
        float y0 = std::min(tracked->y, event->y), y1 = std::max(tracked->y, event->y);
        const float corners[5][2] = {{x0, y0}, {x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}};
        EngineSelection* lasso = selectionCreate(1, canvas->scale);
        selectionBegin(lasso, corners[0], 1);
        for (int i = 1; i < 5; ++i) selectionAddPoints(lasso, corners[i], 1);
        if (!rectangle) kept = canvas->selection;
        selectionFree(rectangle);
        canvas->selection = rectangle = lasso;
    }

    void restoreLasso(EngineCanvas* canvas) {
        if (!rectangle) return;
        if (canvas->selection == rectangle) canvas->selection = kept;
        selectionFree(rectangle);
        rectangle = kept = nullptr;
    }

    void zoomToRectangle(EngineCanvas* canvas, const EngineTouchEvent* event) {
        restoreLasso(canvas);
        double x0 = std::min(tracked->x, event->x), x1 = std::max(tracked->x, event->x);
        double y0 = std::min(tracked->y, event->y), y1 = std::max(tracked->y, event->y);
        double factor = x1 > x0 ? canvas->windowWidth / (x1 - x0) : 1;
        if (y1 > y0) factor = std::min(factor, canvas->windowHeight / (y1 - y0));
        canvasZoomAtPoint(canvas, factor, static_cast<float>((x0 + x1) / 2), static_cast<float>((y0 + y1) / 2));
    }

    TouchCopy tracked;
    EngineSelection* rectangle = nullptr;
    EngineSelection* kept = nullptr;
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
