/*
 * Keeps copies of up to two touches current as events arrive and derives distance, angle and
 * midpoint from them. The first slot is filled before the second throughout, so an empty touchA
 * means that no finger is left. The base transform is retaken when a finger lifts, the base
 * midpoint when a second one lands.
 */
#include "engine/gestures/TwoFingerBase.h"

#include "engine/canvas/EngineCanvas.h"

#include <cmath>

TwoFingerBase::TwoFingerBase(int32_t number, const EngineTouchEvent* a, const EngineTouchEvent* b)
    : touchA(copyTouch(a)), touchB(copyTouch(b)) {
    type = number;
    if (!touchA) touchA = std::move(touchB);
    if (bothDown()) baseMid[0] = (touchA->x + touchB->x) / 2, baseMid[1] = (touchA->y + touchB->y) / 2;
}

void TwoFingerBase::reset(EngineCanvas* canvas) {
    if (canvas->paperLayer) canvasReadPaperTransform(canvas, baseCentre, baseSize, &baseRotation);
}

bool TwoFingerBase::followFingers(EngineTouchEvent* event) {
    if (event->kind == kTouchKindPencil) return false;
    bool isA = touchA && eventIsSameTouch(event, touchA.get());
    bool isB = touchB && eventIsSameTouch(event, touchB.get());
    switch (event->phase) {
    case kTouchBegan:
        // Only a finger joining a single remaining one is accepted; once none is left, the gesture
        // cannot be resumed.
        if (touchB || !touchA || isA) return false;
        touchB = copyTouch(event);
        baseMid[0] = (touchA->x + event->x) / 2, baseMid[1] = (touchA->y + event->y) / 2;
        return true;
    case kTouchMoved:
        if (isA) touchA = copyTouch(event);
        if (isB) touchB = copyTouch(event);
        return isA || isB;
    case kTouchEnded:
        if (!isA && !isB) return false;
        if (isA) touchA = std::move(touchB);
        touchB.reset();
        // The base becomes the view as it is now, so a finger put back continues from there.
        reset(event->canvas);
        baseMid[0] = baseMid[1] = 0;
        return true;
    default:
        return false;
    }
}

double TwoFingerBase::distance() const {
    if (!bothDown()) return 0;
    return std::hypot(static_cast<double>(touchA->x) - touchB->x, static_cast<double>(touchA->y) - touchB->y);
}

double TwoFingerBase::angle() const {
    if (!bothDown()) return 0;
    return std::atan2(static_cast<double>(touchA->y) - touchB->y, static_cast<double>(touchA->x) - touchB->x);
}

// Needs both fingers down; unlike distance() and angle(), it does not test for them.
void TwoFingerBase::midpoint(double mid[2]) const {
    mid[0] = (static_cast<double>(touchA->x) + touchB->x) / 2;
    mid[1] = (static_cast<double>(touchA->y) + touchB->y) / 2;
}
