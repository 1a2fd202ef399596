#include "engine/canvas/EngineCanvas.h"
#include "engine/interaction/IdleState.h"
#include "engine/interaction/InteractionStates.h"
#include "engine/interaction/TouchCopies.h"

#include <vector>

namespace {

// A stroke in progress. It takes over the samples idle collected and ends with the
// stroke's touch; painting the samples arrives with the stroke pipeline.
struct DrawingState : EngineInteractionState {
    explicit DrawingState(std::vector<TouchCopy> samples) : samples(std::move(samples)) { type = kStateDrawing; }

    void touch(EngineTouchEvent* event) override {
        if (samples.empty() || !eventIsSameTouch(event, samples.front().get())) return;
        if (event->phase == kTouchEnded) {
            canvasSetState(event->canvas, stateIdleCreate(false));
            return;
        }
        if (TouchCopy copy = copyTouch(event)) samples.push_back(std::move(copy));
    }

    std::vector<TouchCopy> samples;
};

}  // namespace

EngineInteractionState* stateDrawingCreate(EngineCanvas* canvas) {
    std::vector<TouchCopy> samples;
    if (auto* idle = dynamic_cast<IdleState*>(canvas->state)) samples = std::move(idle->touches);
    return new DrawingState(std::move(samples));
}
