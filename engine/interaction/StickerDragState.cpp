#include "engine/canvas/EngineCanvas.h"
#include "engine/interaction/InteractionStates.h"
#include "engine/interaction/TouchCopies.h"
#include "engine/sticker/EngineSticker.h"
#include "engine/undo/EngineUndo.h"

namespace {

// One finger moving the floating sticker: its centre follows the finger from where the
// touch began. The placement before the drag is one undo step.
struct StickerDragState : EngineInteractionState {
    explicit StickerDragState(const EngineTouchEvent* began) : tracked(copyTouch(began)) { type = kStateStickerDrag; }

    void enter(EngineCanvas* canvas) override {
        EngineSticker* sticker = canvas->sticker;
        if (!sticker || !tracked) {
            canvasSetState(canvas, stateIdleCreate(false));
            return;
        }
        canvasRegisterTransformStickerUndo(canvas);
        stickerGetCenter(sticker, &startCentre[0], &startCentre[1]);
        startPoint[0] = tracked->x, startPoint[1] = tracked->y;
        stickerSetModified(sticker, true);
    }

    void touch(EngineTouchEvent* event) override {
        EngineCanvas* canvas = event->canvas;
        if (!tracked) return;
        if (event->phase == kTouchBegan && event->kind == kTouchKindFinger && !eventIsSameTouch(event, tracked.get())) {
            // A second finger turns the drag into a pinch and turn of the sticker.
            TouchCopy first = std::move(tracked);
            canvasSetState(canvas, stateStickerPinchRotateCreate(first.get(), event));
            return;
        }
        if (!eventIsSameTouch(event, tracked.get())) return;
        if (event->phase == kTouchMoved) {
            if (EngineSticker* sticker = canvas->sticker)
                stickerSetCenter(sticker, startCentre[0] + event->x - startPoint[0], startCentre[1] + event->y - startPoint[1]);
            tracked = copyTouch(event);
        } else if (event->phase == kTouchEnded) {
            canvasSetState(canvas, stateIdleCreate(false));
        }
    }

    TouchCopy tracked;
    float startCentre[2] = {0, 0};
    float startPoint[2] = {0, 0};
};

}  // namespace

EngineInteractionState* stateStickerDragCreate(const EngineTouchEvent* began) { return new StickerDragState(began); }
