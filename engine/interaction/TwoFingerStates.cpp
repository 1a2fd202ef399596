#include "engine/canvas/EngineCanvas.h"
#include "engine/interaction/InteractionStates.h"
#include "engine/interaction/TouchCopies.h"

namespace {

// Two fingers moving the view. This record follows the fingers and ends the gesture
// when the last one lifts; the transform each gesture applies arrives with the view
// gestures. Ending returns to idle with the undo lock, so the swipe that may follow the
// gesture's last motion is not taken for an undo.
struct TwoFingerState : EngineInteractionState {
    TwoFingerState(int32_t number, const EngineTouchEvent* a, const EngineTouchEvent* b)
        : touchA(copyTouch(a)), touchB(copyTouch(b)) {
        type = number;
    }

    void touch(EngineTouchEvent* event) override {
        if (event->kind == kTouchKindPencil || event->phase != kTouchEnded) return;
        if (touchA && eventIsSameTouch(event, touchA.get()))
            touchA.reset();
        else if (touchB && eventIsSameTouch(event, touchB.get()))
            touchB.reset();
        else
            return;
        if (!touchA && !touchB) canvasSetState(event->canvas, stateIdleCreate(true));
    }

    TouchCopy touchA, touchB;
};

}  // namespace

EngineInteractionState* stateTwoFingerCreate(int32_t type, const EngineTouchEvent* a, const EngineTouchEvent* b) {
    return new TwoFingerState(type, a, b);
}
