#pragma once

#include "engine/canvas/EngineInteractionState.h"
#include "engine/interaction/TouchCopies.h"

// What every two-finger state shares: copies that follow the two fingers, the transform
// the gesture started from and the fingers' midpoint when the second one came down. A
// gesture continues with one finger, and a finger put back starts a new base.
struct TwoFingerBase : EngineInteractionState {
    TwoFingerBase(int32_t number, const EngineTouchEvent* a, const EngineTouchEvent* b);

    // Captures the base transform afresh; the view states take the paper's.
    virtual void reset(EngineCanvas* canvas);
    // Follows the fingers. Answers false for events the gesture does not track
    // (pencils, other touches, a third finger).
    bool followFingers(EngineTouchEvent* event);
    bool bothDown() const { return touchA && touchB; }
    double distance() const;
    double angle() const;      // of the vector from touchB to touchA
    void midpoint(double mid[2]) const;

    TouchCopy touchA, touchB;
    float baseCentre[2] = {0, 0}, baseSize[2] = {0, 0}, baseRotation = 0;
    float baseMid[2] = {0, 0};
};
