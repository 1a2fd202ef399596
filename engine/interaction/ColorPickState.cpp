/*
 * Follows a single touch and reports the colour sampled near it to the host's callback, then
 * returns to idle when that touch ends. The touch that opened the state is kept as a copy and
 * replayed through the normal touch path on entry, which makes it the tracked one.
 */
#include "engine/canvas/EngineCanvas.h"
#include "engine/interaction/InteractionStates.h"
#include "engine/interaction/TouchCopies.h"
#include "engine/layers/EngineLayer.h"

#include <algorithm>
#include <cmath>

namespace {

// A finger held still picks the composed colour under a point offset from it (so the
// finger does not hide what it picks), once on entry, on every move and on release.
struct ColorPickState : EngineInteractionState {
    // Copied because the caller's record may not outlive the switch: idle passes one from its own
    // sample list, which its exit clears.
    explicit ColorPickState(const EngineTouchEvent* pending) : pending(copyTouch(pending)) { type = kStateColorPick; }

    void enter(EngineCanvas*) override {
        TouchCopy event = std::move(pending);
        if (event) touch(event.get());
    }

    void touch(EngineTouchEvent* event) override {
        // The first event becomes the tracked touch whatever its phase; after that, other touches
        // are ignored.
        if (!tracked) {
            tracked = copyTouch(event);
            pick(event, 0);
            return;
        }
        if (!eventIsSameTouch(event, tracked.get())) return;
        if (event->phase == kTouchMoved) {
            pick(event, 1);
        } else if (event->phase == kTouchEnded) {
            pick(event, 0);
            tracked.reset();
            canvasSetState(event->canvas, stateIdleCreate(false));
        }
    }

    static void pick(const EngineTouchEvent* event, uint8_t continuously) {
        EngineCanvas* canvas = event->canvas;
        if (!canvas->callbacks.colorWasPicked || !canvas->paperLayer) return;
        // The offset is scaled to view pixels, so 10 at a scale of 2 moves the point by 20. The
        // callback receives this shifted point, not the finger's position.
        float qx = event->x + canvas->scale * canvasGetFloatParameter(canvas, "LongPressOffsetX");
        float qy = event->y + canvas->scale * canvasGetFloatParameter(canvas, "LongPressOffsetY");
        float paperX = 0, paperY = 0;
        canvasViewToPaper(canvas, qx, qy, &paperX, &paperY);
        int width = canvas->paperWidth, height = canvas->paperHeight;
        // A point off the paper picks the nearest edge pixel. The row is also flipped: with a
        // height of 100, paper y 0 samples row 99 and y 99.5 samples row 0.
        int px = std::clamp(static_cast<int>(std::floor(paperX)), 0, width - 1);
        int py = (height - 1) - std::clamp(static_cast<int>(std::floor(paperY)), 0, height - 1);
        float rgba[4] = {0, 0, 0, 0};
        layerSampleColor(canvas->paperLayer, px, py, rgba);
        EngineColorPicked picked{canvas->userData, qx, qy, rgba[0], rgba[1], rgba[2], rgba[3], continuously};
        canvas->callbacks.colorWasPicked(&picked);
    }

    TouchCopy pending;
    TouchCopy tracked;
};

}  // namespace

EngineInteractionState* stateColorPickCreate(const EngineTouchEvent* pending) { return new ColorPickState(pending); }
