#include "engine/canvas/EngineCanvas.h"
#include "engine/interaction/IdleState.h"
#include "engine/interaction/InteractionStates.h"
#include "engine/interaction/TouchCopies.h"
#include "engine/layers/EngineLayer.h"
#include "engine/overlays/CanvasCursor.h"
#include "engine/overlays/Cursor.h"
#include "engine/presets/PresetCursor.h"

#include <algorithm>

namespace {

// The hover cursor: a pencil resting lightly on the screen or hovering above it. A
// touch that presses (or a finger, for a hover that is not a pencil's) starts over in
// idle as a new touch. The brush cursor shows the stylus tool's dab under the pencil.
struct HoverState : EngineInteractionState {
    HoverState(const EngineTouchEvent* touchEvent, const EngineHoverEvent* hoverEvent)
        : fromTouch(touchEvent != nullptr), pendingTouch(copyTouch(touchEvent)) {
        type = kStateHoverCursor;
        if (hoverEvent) pendingHover = *hoverEvent;
    }

    void enter(EngineCanvas* canvas) override {
        showBrushCursor(canvas);
        if (fromTouch) {
            pencil = true;
            TouchCopy event = std::move(pendingTouch);
            if (event) touch(event.get());
        } else {
            pencil = pendingHover.pencil != 0;
            EngineHoverEvent event = pendingHover;
            hover(&event);
        }
    }

    void hover(EngineHoverEvent* event) override {
        if (fromTouch) return;
        EngineCanvas* canvas = event->canvas;
        if (!pencil || event->z > 0) {
            lastHoverTime = canvas->clockTime;
            presetSetCursorAt(canvas->stylusTool, nullptr);
            canvasMoveCursor(canvas, event->x, event->y);
        } else
            canvasSetState(canvas, stateIdleCreate(false));
    }

    void update(const EngineStateUpdate& step) override {
        if (lastHoverTime >= 0 &&
            step.time - lastHoverTime > canvasGetFloatParameter(step.canvas, "DisableHoverGestureDelay"))
            canvasSetState(step.canvas, stateIdleCreate(false));
    }

    void key(EngineKeyEvent* event) override {
        // Keys act as in idle: a fresh idle state handles them.
        IdleState idle(false);
        idle.key(event);
    }

    void touch(EngineTouchEvent* event) override {
        EngineCanvas* canvas = event->canvas;
        if (fromTouch) {
            if (!tracked) {
                tracked = copyTouch(event);
                followPencil(event);
                return;
            }
            if (!eventIsSameTouch(event, tracked.get())) return;
            if (event->phase == kTouchMoved) {
                if (event->force <= canvasGetFloatParameter(canvas, "MinimumPressure")) {
                    followPencil(event);
                    return;
                }
                tracked.reset();
                handOver(event);
            } else if (event->phase == kTouchEnded) {
                bool beyond = touchBeyondTolerance(canvas, event, tracked->x, tracked->y);
                tracked.reset();
                canvasSetState(canvas, beyond ? stateIdleCreate(false) : stateTapCreate(event));
            }
            return;
        }
        handOver(event);
    }

    void exit(EngineCanvas* canvas) override { canvasFreeCursorOfMode(canvas, kCursorBrush); }

    // A brush cursor at the zoom the paper is shown at, shaped by the stylus tool.
    static void showBrushCursor(EngineCanvas* canvas) {
        EngineCursor* cursor = canvasReplaceCursor(canvas, kCursorBrush);
        if (canvas->paperLayer && canvas->paperWidth > 0 && canvas->paperHeight > 0) {
            const float* shown = layerGetSize(canvas->paperLayer);
            cursorSetViewScale(cursor, std::max(shown[0] / static_cast<float>(canvas->paperWidth),
                                                shown[1] / static_cast<float>(canvas->paperHeight)));
        }
        presetUpdateCursor(canvas->stylusTool);
    }

    static void followPencil(EngineTouchEvent* event) {
        presetSetCursorAt(event->canvas->stylusTool, event);
        canvasMoveCursor(event->canvas, event->x, event->y);
    }

    // Starts the touch over in idle: its current sample as a began one, then the ended
    // one when the touch already ended.
    void handOver(EngineTouchEvent* event) {
        if (pencil && event->kind == kTouchKindFinger) return;
        EngineCanvas* canvas = event->canvas;
        TouchCopy began = copyTouchWithPhase(event, kTouchBegan);
        TouchCopy ended = event->phase == kTouchEnded ? copyTouch(event) : nullptr;
        canvasSetState(canvas, stateIdleCreate(false));
        if (began && canvas->state) canvas->state->touch(began.get());
        if (ended && canvas->state) canvas->state->touch(ended.get());
    }

    bool fromTouch;
    bool pencil = false;
    TouchCopy pendingTouch;
    EngineHoverEvent pendingHover{};
    TouchCopy tracked;
    float lastHoverTime = -1;
};

}  // namespace

EngineInteractionState* stateHoverFromTouchCreate(const EngineTouchEvent* pending) {
    return new HoverState(pending, nullptr);
}

EngineInteractionState* stateHoverCreate(const EngineHoverEvent* pending) { return new HoverState(nullptr, pending); }
