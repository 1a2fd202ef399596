#include "engine/canvas/EngineCanvas.h"
#include "engine/gestures/TwoFingerBase.h"
#include "engine/layers/EngineLayer.h"
#include "engine/interaction/InteractionStates.h"
#include "engine/selection/Placement.h"
#include "engine/sticker/CanvasSticker.h"
#include "engine/sticker/EngineSticker.h"
#include "engine/undo/EngineUndo.h"

#include <cmath>
#include <numbers>

namespace {

// Two fingers on the floating sticker. The base is the sticker's placement when the
// gesture (or its latest finger) began; one finger left continues as a drag.
struct StickerTwoFingerState : TwoFingerBase {
    StickerTwoFingerState(int32_t number, const EngineTouchEvent* a, const EngineTouchEvent* b)
        : TwoFingerBase(number, a, b) {}

    void reset(EngineCanvas* canvas) override {
        if (canvas->sticker) canvasReadStickerTransform(canvas, baseCentre, baseSize, &baseRotation);
        if (bothDown()) {
            baseDistance = distance();
            baseAngle = angle();
            baseMid[0] = (touchA->x + touchB->x) / 2, baseMid[1] = (touchA->y + touchB->y) / 2;
        }
    }

    void enter(EngineCanvas* canvas) override {
        if (!canvas->sticker) {
            canvasSetState(canvas, stateIdleCreate(true));
            return;
        }
        canvasRegisterTransformStickerUndo(canvas);
        reset(canvas);
    }

    void touch(EngineTouchEvent* event) override {
        EngineCanvas* canvas = event->canvas;
        const bool began = event->phase == kTouchBegan;
        if (!followFingers(event)) return;
        if (began && bothDown()) {
            reset(canvas);
            return;
        }
        if (event->phase == kTouchEnded) {
            if (touchA) canvasSetState(canvas, stateStickerDragCreate(touchA.get()));
            else canvasSetState(canvas, stateIdleCreate(true));
            return;
        }
        if (event->phase == kTouchMoved && bothDown() && canvas->sticker) move(canvas);
    }

    virtual void move(EngineCanvas* canvas) = 0;

    double baseDistance = 0, baseAngle = 0;
};

// 17: a copy is stamped where the sticker was, then the sticker follows the fingers' midpoint.
struct StickerCopyDragState : StickerTwoFingerState {
    StickerCopyDragState(const EngineTouchEvent* a, const EngineTouchEvent* b)
        : StickerTwoFingerState(kStateStickerCopyDrag, a, b) {}

    void enter(EngineCanvas* canvas) override {
        if (canvas->sticker) canvasStampSticker(canvas);
        StickerTwoFingerState::enter(canvas);
    }

    void move(EngineCanvas* canvas) override {
        double mid[2];
        midpoint(mid);
        stickerSetCenter(canvas->sticker, static_cast<float>(baseCentre[0] + mid[0] - baseMid[0]),
                         static_cast<float>(baseCentre[1] + mid[1] - baseMid[1]));
    }
};

// 18: the sticker turns, scales and moves with the fingers; its angle to the screen snaps to
// multiples of 45° within "SnapAngle".
struct StickerPinchRotateState : StickerTwoFingerState {
    StickerPinchRotateState(const EngineTouchEvent* a, const EngineTouchEvent* b)
        : StickerTwoFingerState(kStateStickerPinchRotate, a, b) {}

    void move(EngineCanvas* canvas) override {
        if (baseDistance <= 0) return;
        const double rho = canvas->paperLayer ? canvas->paperLayer->rotation : 0;
        const double f = placementNormalizeAngle(static_cast<float>(angle() - baseAngle + baseRotation - rho));
        const double r = std::remainder(f, std::numbers::pi / 4);
        const double snap = canvasGetFloatParameter(canvas, "SnapAngle") * std::numbers::pi / 180;
        const double theta = std::fabs(r) < snap ? rho + (f - r) : rho + f;
        const double t = distance() / baseDistance;
        double mid[2];
        midpoint(mid);
        // The point under the fingers stays under them: the base offset from the fingers'
        // first midpoint, scaled and turned with them.
        const double dx = (baseCentre[0] - baseMid[0]) * t, dy = (baseCentre[1] - baseMid[1]) * t;
        const double turn = theta - baseRotation, c = std::cos(turn), s = std::sin(turn);
        EngineSticker* sticker = canvas->sticker;
        stickerSetCenter(sticker, static_cast<float>(mid[0] + c * dx - s * dy), static_cast<float>(mid[1] + s * dx + c * dy));
        stickerSetSize(sticker, static_cast<float>(t * baseSize[0]), static_cast<float>(t * baseSize[1]));
        stickerSetRotation(sticker, static_cast<float>(theta));
    }
};

}  // namespace

EngineInteractionState* stateStickerCopyDragCreate(const EngineTouchEvent* a, const EngineTouchEvent* b) {
    return new StickerCopyDragState(a, b);
}

EngineInteractionState* stateStickerPinchRotateCreate(const EngineTouchEvent* a, const EngineTouchEvent* b) {
    return new StickerPinchRotateState(a, b);
}
