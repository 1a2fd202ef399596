/*
 * Decides what a new touch is going to be. Samples of the first touch are collected until it ends
 * (a tap), moves beyond the tolerance (a stroke or sticker drag), stays long enough (a colour
 * pick) or is joined by a second finger. Keys and hovering lead to states of their own, while
 * scrolling pans the view directly.
 */
#include "engine/interaction/IdleState.h"

#include "engine/canvas/EngineCanvas.h"
#include "engine/fill/FloodAnimation.h"
#include "engine/gestures/ViewConstraints.h"
#include "engine/interaction/InteractionStates.h"
#include "engine/interaction/TouchCopies.h"
#include "engine/sticker/EngineSticker.h"

EngineInteractionState* stateIdleCreate(bool undoLock) { return new IdleState(undoLock); }

// A negative undoLockTime means no lock. While the lock runs, a two-finger gesture is created
// without continuous undo; update lifts it after the delay.
void IdleState::enter(EngineCanvas* canvas) {
    if (undoLock) undoLockTime = canvas->clockTime;
}

void IdleState::touch(EngineTouchEvent* event) {
    EngineCanvas* canvas = event->canvas;
    // Borrowed from the sample list, which exit clears, so it must not be used after a state
    // switch.
    const EngineTouchEvent* first = touches.empty() ? nullptr : touches.front().get();
    switch (event->phase) {
    case kTouchBegan:
        if (!first) {
            // A pencil touching more lightly than the minimum pressure moves the cursor instead of
            // starting a stroke. The kind test keeps fingers out, as their force is 0.
            if (canvasGetBoolParameter(canvas, "CursorEnabled") && event->kind == kTouchKindPencil &&
                event->force < canvasGetFloatParameter(canvas, "MinimumPressure")) {
                canvasSetState(canvas, stateHoverFromTouchCreate(event));
                return;
            }
            if (TouchCopy copy = copyTouch(event)) {
                touches.push_back(std::move(copy));
                pressTime = canvas->clockTime;
            }
        } else if (first->kind == kTouchKindFinger && event->kind == kTouchKindFinger) {
            bool continuous = undoLockTime < 0 && canvasGetBoolParameter(canvas, "UndoContinuousGesturesEnabled");
            canvasSetState(canvas, stateMultiFingerCreate(canvas, first, event, continuous));
        }
        return;
    case kTouchMoved:
        if (!first || !eventIsSameTouch(event, first)) return;
        // Stored before the tolerance test so that a stroke starting now includes this sample.
        if (TouchCopy copy = copyTouch(event)) touches.push_back(std::move(copy));
        if (touchBeyondTolerance(canvas, event, first->x, first->y)) {
            // A finger that began on the floating sticker drags it; anything else strokes.
            if (canvas->sticker && first->kind == kTouchKindFinger && stickerHitTest(canvas->sticker, first->x, first->y)) {
                // Copied before the switch, because exit would free the original. The move that
                // crossed the tolerance is then passed on, provided the drag state is still the
                // current one.
                TouchCopy began = copyTouch(first);
                canvasSetState(canvas, stateStickerDragCreate(began.get()));
                if (canvas->state && canvas->state->type == kStateStickerDrag) canvas->state->touch(event);
                return;
            }
            // The argument is evaluated while this idle state is still current, which lets
            // stateDrawingCreate move the collected samples out of it.
            canvasSetState(canvas, stateDrawingCreate(canvas));
        }
        return;
    case kTouchEnded:
        if (first && eventIsSameTouch(event, first)) canvasSetState(canvas, stateTapCreate(event));
        return;
    default:
        return;
    }
}

// HoverState calls this on a temporary IdleState, so it works from the event alone and not from
// the members.
void IdleState::key(EngineKeyEvent* event) {
    if (event->state != kKeyPressed) return;
    if (event->usage == kKeySpace)
        canvasSetState(event->canvas, stateKeyModeCreate(kStateHandKeys));
    else if (event->usage == kKeyLeftCommand || event->usage == kKeyRightCommand)
        canvasSetState(event->canvas, stateKeyModeCreate(kStateZoomInKeys));
}

void IdleState::scroll(EngineScrollEvent* event) {
    EngineCanvas* canvas = event->canvas;
    if (!canvas->paperLayer) return;
    canvasPanView(canvas, event->dx, event->dy);
}

void IdleState::hover(EngineHoverEvent* event) {
    if (canvasGetBoolParameter(event->canvas, "CursorEnabled") && touches.empty())
        canvasSetState(event->canvas, stateHoverCreate(event));
}

void IdleState::update(const EngineStateUpdate& step) {
    EngineCanvas* canvas = step.canvas;
    if (undoLockTime >= 0 && step.time - undoLockTime > canvasGetFloatParameter(canvas, "EnableUndoGesturesDelay"))
        undoLockTime = -1;
    // The long press is timed from the first sample but picks at the latest one, so small
    // movements within the tolerance are followed.
    if (pressTime >= 0 && !touches.empty() &&
        step.time - pressTime > canvasGetFloatParameter(canvas, "LongPressDelay"))
        canvasSetState(canvas, stateColorPickCreate(touches.back().get()));
}

void IdleState::exit(EngineCanvas* canvas) {
    // Whatever comes next (a stroke, a gesture) shows the layer as it is.
    canvasEndFloodAnimation(canvas);
    touches.clear();
    // Disarms the long press along with the samples it would have used.
    pressTime = -1;
}
