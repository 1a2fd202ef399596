/*
 * Turns two moving fingers into a view transform. Touch events first update the finger copies in
 * the base class; a move then goes to scale, turn or pan, which compute from the base transform
 * rather than from the previous frame, so errors do not build up. Scaling and turning maintain two
 * results: the live transform, set on the canvas at once, and the target, kept until the last
 * finger lifts. At that point the view goes idle if it already rests on the target and settles
 * onto it otherwise. When one finger lifts, the base is retaken but the target stays.
 */
#include "engine/canvas/EngineCanvas.h"
#include "engine/gestures/TwoFingerBase.h"
#include "engine/gestures/ViewConstraints.h"
#include "engine/gestures/ViewGestures.h"
#include "engine/interaction/InteractionStates.h"
#include "engine/layers/EngineLayer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// One tolerance serves for view pixels and for radians alike.
constexpr double kSame = 1e-5;
// Fingers closer than this have no direction or scale between them to measure from.
constexpr double kMinimumSpread = 1e-3;

void rotate(double angle, const double v[2], double out[2]) {
    double c = std::cos(angle), s = std::sin(angle);
    out[0] = c * v[0] - s * v[1];
    out[1] = s * v[0] + c * v[1];
}

// A rotation snapped onto the nearest multiple of 45° when within threshold of it.
double snapToEighths(double rotation, double threshold) {
    // The signed offset from the nearest multiple: 50° gives 5° and 40° gives -5°, so both land on
    // 45° when the threshold is larger than 5°.
    double r = std::remainder(rotation, std::numbers::pi / 4);
    return std::fabs(r) < threshold ? normaliseAngle(rotation - r) : rotation;
}

struct ViewTransform {
    float centre[2] = {0, 0}, size[2] = {0, 0}, rotation = 0;
};

// The two-finger view gestures. Pinch (12) scales, rotate (13) turns, pinch-rotate-pan
// (11) does both, and each also pans with the fingers' midpoint; pan (14) only pans.
// While the fingers move the view follows them within interactive limits; when the last
// lifts, the view settles onto a target inside the stricter resting limits.
struct ViewGestureState : TwoFingerBase {
    ViewGestureState(int32_t number, const EngineTouchEvent* a, const EngineTouchEvent* b)
        : TwoFingerBase(number, a, b) {}

    void enter(EngineCanvas* canvas) override {
        reset(canvas);
        if (type == kStatePan) return;
        gestureStart = canvas->clockTime;
        zoomedIn = quickPinchIn = false;
        // Starting with the target equal to the base lets a gesture that never changes the view
        // end without a settle animation.
        target.centre[0] = baseCentre[0], target.centre[1] = baseCentre[1];
        target.size[0] = baseSize[0], target.size[1] = baseSize[1];
        target.rotation = baseRotation;
        measureBase();
    }

    void measureBase() {
        baseDistance = distance();
        baseAngle = angle();
    }

    void touch(EngineTouchEvent* event) override {
        if (!followFingers(event)) return;
        EngineCanvas* canvas = event->canvas;
        switch (event->phase) {
        case kTouchBegan:
            // The base class has just taken the new midpoint; distance and angle complete the base
            // for the pair of fingers now down.
            if (type != kStatePan) measureBase();
            return;
        case kTouchMoved:
            if (canvas->paperLayer) moved(canvas);
            return;
        case kTouchEnded:
            baseDistance = baseAngle = 0;
            // A remaining finger is always moved into touchA, so this is true only after the last
            // one lifts.
            if (!touchA) lifted(canvas);
            return;
        default:
            return;
        }
    }

    void moved(EngineCanvas* canvas) {
        if (type == kStatePan) {
            canvasBeginPatternOffset(canvas);
            if (bothDown()) pan(canvas);
            return;
        }
        if (!bothDown()) return;
        // Scaling and turning divide by the base distance, so they are not reached until it is
        // large enough.
        if (baseDistance < kMinimumSpread) {
            // Both fingers came down on one point: the gesture starts where they part.
            if (distance() < kMinimumSpread) return;
            reset(canvas);
            double mid[2];
            midpoint(mid);
            baseMid[0] = static_cast<float>(mid[0]), baseMid[1] = static_cast<float>(mid[1]);
            measureBase();
            return;
        }
        if (type == kStatePinch && angleDistance(angle(), baseAngle) > settingRadians(canvas, "AngleLimitAfterPinch")) {
            switchTo(canvas, true);
            return;
        }
        if (type == kStateRotate) {
            double e = distance() / baseDistance;
            double limit = canvasGetFloatParameter(canvas, "ScaleLimitAfterRotation");
            // The reciprocal makes the test symmetric: a limit of 1.25 is passed by spreading
            // beyond 1.25 times the base distance or closing below 0.8 times.
            if (e > limit || e < 1 / limit) {
                switchTo(canvas, false);
                return;
            }
            turn(canvas);
            return;
        }
        scale(canvas);
    }

    // Hands the fingers to pinch-rotate-pan; a pinch keeps its history of the gesture.
    void switchTo(EngineCanvas* canvas, bool keepFlags) {
        float start = gestureStart;
        bool zoomed = zoomedIn, quick = quickPinchIn;
        // The new state is built, with its own copies of both touches, before canvasSetState runs,
        // so this state's copies are still valid when they are read.
        canvasSetState(canvas, stateViewGestureCreate(kStatePinchRotatePan, touchA.get(), touchB.get()));
        // This state is gone now; only the locals remain.
        auto* next = dynamic_cast<ViewGestureState*>(canvas->state);
        if (keepFlags && next && next->type == kStatePinchRotatePan) {
            next->gestureStart = start;
            next->zoomedIn = zoomed;
            next->quickPinchIn = quick;
        }
    }

    double currentRotation(EngineCanvas* canvas) const {
        // Only the change of the finger angle counts, so the paper does not jump to the direction
        // in which the fingers happened to land.
        double rot = normaliseAngle(baseRotation + (angle() - baseAngle));
        return snapToEighths(rot, settingRadians(canvas, "SnapAngle"));
    }

    void scale(EngineCanvas* canvas) {
        double rot = type == kStatePinch ? baseRotation : currentRotation(canvas);
        // Tiny turns become exactly 0, which the comparison with 0 below relies on. It also covers
        // angles on either side of the 0 to 2π seam, whose plain difference would be nearly a full
        // turn.
        double dRot = angleDistance(rot, baseRotation) < kSame ? 0 : rot - baseRotation;
        double t = distance() / baseDistance;
        ViewFitAxis fit = canvasFitAxis(canvas);
        double b0 = baseSize[fit.axis], E = fit.along();
        if (b0 <= 0 || E <= 0) return;

        if (!zoomedIn) {
            // The size relative to the fit: a base of 800 in a fit of 1000, spread 1.5 times,
            // gives 1.2. Once above 1, zoomedIn stays set for the rest of the gesture, even if the
            // view shrinks again.
            double v = t * b0 / E;
            if (v > 1) {
                zoomedIn = true;
                quickPinchIn = false;
            } else if (v < 1) {
                // Evaluated anew on moves below the fit, so it turns false when the pinch lasts
                // longer than the delay.
                quickPinchIn = canvas->clockTime - gestureStart < canvasGetFloatParameter(canvas, "PinchInDelay");
            }
        }
        const char* limitName = "MinInteractiveScale";
        bool interactive = true;
        // Without a turn, a gesture that zoomed in earlier or is still quick is held to MinScale.
        // The flag stays false only if the size is below that limit; the branches below set it
        // again in the other cases.
        if ((zoomedIn || quickPinchIn) && dRot == 0) limitName = "MinScale", interactive = false;

        // C scales the target and t the live view, which may overshoot. With b0 and E both 1000, a
        // MaxScale of 8 and a MaxInteractiveScale of 10, a spread of 12 is shown at 10 and rests
        // at 8.
        double C = t;
        double maxScale = canvasGetFloatParameter(canvas, "MaxScale");
        if (t * b0 < E * canvasGetScaleLimit(canvas, limitName)) {
            C = E * canvasGetScaleLimit(canvas, limitName) / b0;
            t = std::max(t, E * canvasGetScaleLimit(canvas, "MinInteractiveScale") / b0);
        } else if (t * b0 > E * maxScale) {
            C = E * maxScale / b0;
            interactive = true;
            t = std::min(t, E * canvasGetFloatParameter(canvas, "MaxInteractiveScale") / b0);
        } else {
            interactive = true;
        }

        double mid[2];
        midpoint(mid);
        // The paper point that was under the base midpoint stays under the current one. With a
        // base centre of 500, a base midpoint of 300, t = 1.5 and the fingers now at 320, the
        // centre goes to 320 + 1.5 × 200 = 620.
        const double offset[2] = {static_cast<double>(baseCentre[0]) - baseMid[0],
                                  static_cast<double>(baseCentre[1]) - baseMid[1]};
        const double u[2] = {t * offset[0], t * offset[1]};
        double turned[2];
        rotate(dRot, u, turned);
        float live[2] = {static_cast<float>(mid[0] + turned[0]), static_cast<float>(mid[1] + turned[1])};
        float liveSize[2] = {static_cast<float>(t * baseSize[0]), static_cast<float>(t * baseSize[1])};

        target.size[0] = static_cast<float>(C * baseSize[0]);
        target.size[1] = static_cast<float>(C * baseSize[1]);
        if (interactive) {
            // The resting rotation has its own threshold, so the paper can follow the fingers at
            // an angle that it leaves for a multiple of 45° on release.
            double targetRotation =
                type == kStatePinch ? rot : snapToEighths(rot, settingRadians(canvas, "AngleThreshold"));
            double targetTurn = angleDistance(targetRotation, rot) < kSame ? dRot : targetRotation - baseRotation;
            const double scaled[2] = {C * offset[0], C * offset[1]};
            rotate(targetTurn, scaled, turned);
            target.centre[0] = static_cast<float>(mid[0] + turned[0]);
            target.centre[1] = static_cast<float>(mid[1] + turned[1]);
            target.rotation = static_cast<float>(targetRotation);
            canvasKeepViewInMargin(canvas, target.centre, target.size, target.rotation);
        } else {
            // Below MinScale the view comes to rest on the computed fit instead of a clamped size
            // around the fingers.
            canvasComputeFit(canvas, target.centre, target.size, &target.rotation);
        }

        float shown = type == kStatePinch ? canvas->paperLayer->rotation : static_cast<float>(rot);
        // Runs after the target is complete, so this snap changes only what is shown during the
        // gesture.
        canvasSnapViewToFit(canvas, live, liveSize, shown);
        canvasSetTransform(canvas, live[0], live[1], liveSize[0], liveSize[1], shown);
    }

    void turn(EngineCanvas* canvas) {
        double rot = currentRotation(canvas);
        double mid[2];
        midpoint(mid);
        const double offset[2] = {static_cast<double>(baseCentre[0]) - baseMid[0],
                                  static_cast<double>(baseCentre[1]) - baseMid[1]};
        double turned[2];
        rotate(rot - baseRotation, offset, turned);
        float live[2] = {static_cast<float>(mid[0] + turned[0]), static_cast<float>(mid[1] + turned[1])};

        double targetRotation = snapToEighths(rot, settingRadians(canvas, "AngleThreshold"));
        target.rotation = static_cast<float>(targetRotation);
        target.size[0] = baseSize[0], target.size[1] = baseSize[1];
        if (angleDistance(targetRotation, rot) < kSame) {
            // Taken before live is snapped below, so the target keeps the centre that follows from
            // the fingers alone.
            target.centre[0] = live[0], target.centre[1] = live[1];
        } else {
            rotate(targetRotation - baseRotation, offset, turned);
            target.centre[0] = static_cast<float>(mid[0] + turned[0]);
            target.centre[1] = static_cast<float>(mid[1] + turned[1]);
        }
        canvasKeepViewInMargin(canvas, target.centre, target.size, target.rotation);

        float size[2] = {baseSize[0], baseSize[1]};
        canvasSnapViewToFit(canvas, live, size, static_cast<float>(rot));
        // The size the snap may have changed is dropped: turning keeps the size the paper shows
        // now and takes over only the centre.
        const float* current = canvas->paperLayer->size;
        canvasSetTransform(canvas, live[0], live[1], current[0], current[1], static_cast<float>(rot));
    }

    void pan(EngineCanvas* canvas) {
        double mid[2];
        midpoint(mid);
        // The view moves by the midpoint's travel since the base, so spreading the fingers evenly
        // around their midpoint does not move it.
        float live[2] = {static_cast<float>(baseCentre[0] + (mid[0] - baseMid[0])),
                         static_cast<float>(baseCentre[1] + (mid[1] - baseMid[1]))};
        float size[2] = {baseSize[0], baseSize[1]};
        float rotation = canvas->paperLayer->rotation;
        canvasSnapViewToFit(canvas, live, size, rotation);
        canvasSetTransform(canvas, live[0], live[1], size[0], size[1], rotation);
    }

    // The last finger is up and the base holds the view as the gesture left it.
    void lifted(EngineCanvas* canvas) {
        // A pan never changes target, so there is nothing to settle onto.
        if (type == kStatePan) {
            canvasApplyPatternOffset(canvas);
            canvasSetState(canvas, stateIdleCreate(true));
            return;
        }
        // The base was retaken as this finger lifted, so these comparisons use the view now
        // displayed, not the one the gesture began with.
        bool onTarget = std::fabs(baseCentre[0] - target.centre[0]) < kSame &&
                        std::fabs(baseCentre[1] - target.centre[1]) < kSame &&
                        std::fabs(baseSize[0] - target.size[0]) < kSame &&
                        std::fabs(baseSize[1] - target.size[1]) < kSame &&
                        angleDistance(baseRotation, target.rotation) < kSame;
        if (onTarget) {
            canvasSetState(canvas, stateIdleCreate(true));
            return;
        }
        canvasSetState(canvas, stateSettleCreate(target.centre[0], target.centre[1], target.size[0], target.size[1],
                                                 target.rotation, kSettleDuration));
    }

    double baseDistance = 0, baseAngle = 0;
    float gestureStart = 0;
    bool zoomedIn = false, quickPinchIn = false;
    ViewTransform target;
};

}  // namespace

EngineInteractionState* stateViewGestureCreate(int32_t type, const EngineTouchEvent* a, const EngineTouchEvent* b) {
    return new ViewGestureState(type, a, b);
}

EngineInteractionState* stateTwoFingerCreate(int32_t type, const EngineTouchEvent* a, const EngineTouchEvent* b) {
    return stateViewGestureCreate(type, a, b);
}
