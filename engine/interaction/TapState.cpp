#include "engine/canvas/EngineCanvas.h"
#include "engine/interaction/InteractionStates.h"
#include "engine/interaction/TouchCopies.h"

namespace {

EngineToolTapFunction toolTap = nullptr;

// The tap waits one frame: the tool taps from the input queue of the next replay, so
// the current replay finishes (and drops the events after the ending one) first.
struct TapState : EngineInteractionState {
    explicit TapState(const EngineTouchEvent* ended) : ended(copyTouch(ended)) { type = kStateTap; }

    void enter(EngineCanvas* canvas) override { canvasQueueInput(canvas, canvas, performTap, nullptr); }

    static void performTap(void* argument) {
        auto* canvas = static_cast<EngineCanvas*>(argument);
        // A switch in between (a window refit, a vetoed host) leaves no tap to perform.
        auto* tap = dynamic_cast<TapState*>(canvas->state);
        if (!tap) return;
        if (tap->ended) {
            EnginePreset* tool = tap->ended->kind == kTouchKindPencil ? canvas->stylusTool : canvas->fingerTool;
            canvas->activeTool = tool;
            TouchCopy began = copyTouchWithPhase(tap->ended.get(), kTouchBegan);
            if (began && canvas->callbacks.transformPoint) {
                EnginePointTransform point{canvas->userData, &began->x, &began->y};
                canvas->callbacks.transformPoint(&point);
            }
            if (!tool || !toolTap)
                canvasReportNoTool(canvas);
            else if (began)
                toolTap(tool, began.get());
            canvas->activeTool = nullptr;
        }
        canvasSetState(canvas, stateIdleCreate(false));
    }

    TouchCopy ended;
};

}  // namespace

EngineInteractionState* stateTapCreate(const EngineTouchEvent* ended) { return new TapState(ended); }

EngineToolTapFunction interactionSetToolTap(EngineToolTapFunction tap) {
    EngineToolTapFunction previous = toolTap;
    toolTap = tap;
    return previous;
}
