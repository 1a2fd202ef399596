/*
 * Sorts a multi-finger touch into a gesture, then installs the state that carries it on or asks
 * the host for undo or redo. Up to two fingers are tracked, with their offsets from where they
 * went down; moves reclassify those offsets, and a run of equal results decides. An undecided
 * gesture can also leave through the clock in update, or through the lift of the last tracked
 * finger. canvasSetState deletes this state, so members must not be used after a switch.
 */
#include "engine/canvas/EngineCanvas.h"
#include "engine/sticker/EngineSticker.h"
#include "engine/interaction/InteractionStates.h"
#include "engine/interaction/TouchCopies.h"

#include <cmath>

namespace {

enum GestureClass : int32_t { kNoClass = 0, kPinch = 1, kRotate = 2, kPan = 3, kSwipeLeft = 4, kSwipeRight = 5 };

double radians(float degrees) { return static_cast<double>(degrees) * 3.14159265358979323846 / 180.0; }

// The difference of two angles folded into [0, π]: a vector pointing left sits at +π
// or −π by a hair's breadth, which is no rotation at all.
double angleDistance(double a, double b) {
    // Angles 3.1 and -3.1 differ by 6.2, which is past π, so the result is 2π - 6.2, about 0.08.
    double d = std::fmod(std::fabs(a - b), 2 * 3.14159265358979323846);
    return d > 3.14159265358979323846 ? 2 * 3.14159265358979323846 - d : d;
}

// Two or more fingers down: watches how the first two move until their motion has the
// same class often enough, then hands over to pinch, rotate or pan, or calls undo or
// redo for a horizontal swipe. Fingers lifted without moving are a two- or
// three-finger tap.
struct MultiFingerState : EngineInteractionState {
    MultiFingerState(EngineCanvas* canvas, const EngineTouchEvent* first, const EngineTouchEvent* second,
                     bool continuousUndo)
        : touchA(copyTouch(first)), touchB(copyTouch(second)), startTime(canvas->clockTime),
          continuousUndo(continuousUndo) {
        type = kStateMultiFinger;
    }

    void touch(EngineTouchEvent* event) override {
        // A pencil neither takes a finger's slot nor adds to the count.
        if (event->kind == kTouchKindPencil) return;
        switch (event->phase) {
        case kTouchBegan:
            // Refills the slot left by a lifted finger; with both slots taken, a further finger is
            // only counted.
            if (!touchB) touchB = copyTouch(event);
            ++count;
            return;
        case kTouchMoved: moved(event); return;
        case kTouchEnded: ended(event); return;
        default: return;
        }
    }

    int32_t limit(EngineCanvas* canvas) const {
        return canvasGetIntParameter(canvas, "GestureRecognizerRecognitionLimit");
    }

    void moved(EngineTouchEvent* event) {
        EngineCanvas* canvas = event->canvas;
        // After a swipe this state stays installed, and this check keeps the rest of the movement
        // from calling undo or redo again.
        if (repeats >= limit(canvas)) return;
        if (touchA && eventIsSameTouch(event, touchA.get())) {
            deltaA[0] = event->x - touchA->x, deltaA[1] = event->y - touchA->y;
            if (touchB) classify(canvas);
        } else if (touchB && eventIsSameTouch(event, touchB.get())) {
            deltaB[0] = event->x - touchB->x, deltaB[1] = event->y - touchB->y;
            classify(canvas);
        }
    }

    void classify(EngineCanvas* canvas) {
        // The sign of the dot product compares directions: (10, 0) with (-8, 1) gives -80,
        // opposed, and with (8, 1) gives 80, alongside. It is 0 while one finger has not moved,
        // which yields no class and leaves the run as it was.
        float d = deltaA[0] * deltaB[0] + deltaA[1] * deltaB[1];
        int32_t found = kNoClass;
        if (d < 0) {
            double a1 = std::atan2(static_cast<double>(touchB->y + deltaB[1]) - (touchA->y + deltaA[1]),
                                   static_cast<double>(touchB->x + deltaB[0]) - (touchA->x + deltaA[0]));
            double a0 = std::atan2(static_cast<double>(touchB->y) - touchA->y, static_cast<double>(touchB->x) - touchA->x);
            found = angleDistance(a1, a0) > radians(canvasGetFloatParameter(canvas, "AngleLimit")) ? kRotate : kPinch;
        } else if (d > 0) {
            float sx = deltaA[0] + deltaB[0], sy = deltaA[1] + deltaB[1];
            // The summed offset must be wider than tall: (-30, 5) is a left swipe, (20, 20) a pan.
            if (continuousUndo && std::fabs(sx) > std::fabs(sy))
                found = sx < 0 ? kSwipeLeft : kSwipeRight;
            else
                found = kPan;
        }
        if (found == kNoClass) return;
        // Another class restarts the run at 1: with a limit of 3, pinch, pinch, rotate still needs
        // two more rotates.
        repeats = found == lastClass ? repeats + 1 : 1;
        lastClass = found;
        if (repeats < limit(canvas)) return;
        // Two fingers over the floating sticker act on it; elsewhere they move the view.
        EngineSticker* sticker = canvas->sticker;
        // Tested where the fingers went down, not where they are now; one finger on the sticker is
        // enough.
        const bool onSticker = sticker && (stickerHitTest(sticker, touchA->x, touchA->y) ||
                                           (touchB && stickerHitTest(sticker, touchB->x, touchB->y)));
        switch (found) {
        case kPinch:
        case kRotate:
            if (onSticker) canvasSetState(canvas, stateStickerPinchRotateCreate(touchA.get(), touchB.get()));
            else canvasSetState(canvas, stateTwoFingerCreate(found == kPinch ? kStatePinch : kStateRotate, touchA.get(), touchB.get()));
            return;
        case kPan:
            // Over a sticker that cannot be copied, the pan moves the view instead.
            if (onSticker && stickerIsCopyable(sticker)) canvasSetState(canvas, stateStickerCopyDragCreate(touchA.get(), touchB.get()));
            else canvasSetState(canvas, stateTwoFingerCreate(kStatePan, touchA.get(), touchB.get()));
            return;
        case kSwipeLeft:
            if (canvas->callbacks.undo) canvas->callbacks.undo(canvas->userData);
            return;
        case kSwipeRight:
            if (canvas->callbacks.redo) canvas->callbacks.redo(canvas->userData);
            return;
        default: return;
        }
    }

    void ended(EngineTouchEvent* event) {
        EngineCanvas* canvas = event->canvas;
        if (touchA && eventIsSameTouch(event, touchA.get())) {
            // The remaining finger moves into the first slot with its offset, leaving the second
            // free for a new finger.
            touchA = std::move(touchB);
            deltaA[0] = deltaB[0], deltaA[1] = deltaB[1];
            deltaB[0] = deltaB[1] = 0;
        } else if (touchB && eventIsSameTouch(event, touchB.get())) {
            touchB.reset();
            deltaB[0] = deltaB[1] = 0;
        } else {
            return;
        }
        if (touchA || touchB) return;
        // Any class found, even in a run too short to decide, rules out the tap.
        if (lastClass == kNoClass && canvasGetBoolParameter(canvas, "UndoDiscreteGesturesEnabled")) {
            if (count == 2 && canvas->callbacks.undo) canvas->callbacks.undo(canvas->userData);
            if (count == 3 && canvas->callbacks.redo) canvas->callbacks.redo(canvas->userData);
        }
        canvasSetState(canvas, stateIdleCreate(false));
    }

    void update(const EngineStateUpdate& step) override {
        // A decided swipe has reached the limit, so holding the fingers down afterwards does not
        // turn it into a pan.
        if (repeats < limit(step.canvas) && step.time - startTime > canvasGetFloatParameter(step.canvas, "MoveDelay"))
            canvasSetState(step.canvas, stateTwoFingerCreate(kStatePan, touchA.get(), touchB.get()));
    }

    TouchCopy touchA, touchB;
    float deltaA[2] = {0, 0}, deltaB[2] = {0, 0};
    float startTime;
    // Begins with the constructor's two fingers and is not lowered on a lift, so fingers of a tap
    // may rise one by one.
    int32_t count = 2;
    int32_t lastClass = kNoClass;
    int32_t repeats = 0;
    bool continuousUndo;
};

}  // namespace

EngineInteractionState* stateMultiFingerCreate(EngineCanvas* canvas, const EngineTouchEvent* first,
                                               const EngineTouchEvent* second, bool continuousUndo) {
    return new MultiFingerState(canvas, first, second, continuousUndo);
}
