#include "engine/canvas/EngineCanvas.h"
#include "engine/canvas/EngineStrokePass.h"
#include "engine/drawstate/StrokeConstraints.h"
#include "engine/interaction/IdleState.h"
#include "engine/interaction/InteractionStates.h"
#include "engine/interaction/TouchCopies.h"
#include "engine/passes/StrokePasses.h"
#include "engine/presets/PresetStroke.h"
#include "engine/sound/Sound.h"
#include "engine/sticker/CanvasSticker.h"
#include "engine/tools/StrokeEndDrying.h"
#include "engine/undo/EngineUndo.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Turns one held touch into a stroke of the finger or stylus tool. Samples pass the
// stroke constraints first; a stroke that rests long enough, or any stroke while the
// straight-line ruler is on, becomes a straight line from its start.
struct DrawingState : EngineInteractionState {
    explicit DrawingState(std::vector<TouchCopy> samples) : samples(std::move(samples)) { type = kStateDrawing; }

    void enter(EngineCanvas* canvas) override
    {
        // A stroke lands in the layer, so a floating sticker goes down first.
        if (EngineSticker* sticker = canvas->sticker) {
            canvasPutDownSticker(canvas);
            canvasReportStickerDeleted(canvas, sticker);
        }
        std::vector<TouchCopy> held = std::move(samples);
        for (TouchCopy& sample : held) {
            if (canvas->straightLine && !straightLineMode &&
                presetAllowsStraightLine(toolFor(canvas, sample.get())))
                straightLineMode = true;
            touch(sample.get());
            if (canvas->state != this)
                return;
        }
    }

    void touch(EngineTouchEvent* event) override
    {
        if (straightLineMode)
            straightLineTouch(event);
        else
            freeHandTouch(event);
    }

    void update(const EngineStateUpdate& step) override
    {
        EngineCanvas* canvas = step.canvas;
        const float time = step.time;
        if (straightLineMode || !tracked)
            return;
        resample(canvas, time);
        // The pen is known to have rested only until the input was last replayed: a frame
        // that came late steps the clock over a pause whose samples arrive next frame,
        // and a stroke drawn on a busy machine would turn into a straight line (which
        // also dries wet paint at once).
        const float restedUntil = std::min(time, canvas->replayClockTime);
        if (anchorTime > 0 && presetAllowsStraightLine(canvas->activeTool) &&
            canvasGetBoolParameter(canvas, "AutoStraightLineEnabled") &&
            restedUntil - anchorTime > canvasGetFloatParameter(canvas, "AutoStraightLineDelay") && anchor) {
            presetRedrawLine(canvas->activeTool, tracked.get(), anchor.get());
            straightLineMode = true;
        }
    }

    static EnginePreset* toolFor(EngineCanvas* canvas, const EngineTouchEvent* event)
    {
        return event->kind == kTouchKindFinger ? canvas->fingerTool : canvas->stylusTool;
    }

    void activate(EngineCanvas* canvas, const EngineTouchEvent* event)
    {
        presetRelease(canvas->activeTool);
        canvas->activeTool = toolFor(canvas, event);
        presetRetain(canvas->activeTool);
    }

    void deactivate(EngineCanvas* canvas)
    {
        presetRelease(canvas->activeTool);
        canvas->activeTool = nullptr;
    }

    bool isTracked(const EngineTouchEvent* event) const { return tracked && eventIsSameTouch(event, tracked.get()); }

    static bool isLastQueued(EngineCanvas* canvas)
    {
        return canvas->inputReplay == nullptr || queueIsEmpty(canvas->inputReplay->queue);
    }

    // Replaces the anchor when the sample left the tolerance around it.
    bool updateAnchor(EngineCanvas* canvas, const EngineTouchEvent* event, float tolerance)
    {
        if (anchor && std::hypot(event->x - anchor->x, event->y - anchor->y) <= tolerance)
            return false;
        anchor = copyTouch(event);
        anchorTime = sampleClockTime(canvas, event);
        return true;
    }

    // The canvas time at which the sample was taken. Input is replayed before the clock
    // steps, so after a frame that came late (a busy main thread) the canvas time still
    // stands before the pause while the samples replayed were taken after it: counting
    // from the canvas time would turn a pen that kept moving into one that rested. The
    // sample's own time (same time line as the canvas clock) is used, held between the
    // canvas time and now, so a host whose times follow another clock changes nothing.
    static float sampleClockTime(EngineCanvas* canvas, const EngineTouchEvent* event)
    {
        if (!canvas->now)
            return canvas->clockTime;
        const auto sample = static_cast<int64_t>(event->timestamp);
        const int64_t now = canvas->now();
        if (sample <= canvas->lastTickMicros || sample > now)
            return canvas->clockTime;
        return canvas->clockTime +
               static_cast<float>(static_cast<double>(sample - canvas->lastTickMicros) / 1000000.0);
    }

    // A began sample starts the stroke unless one is already tracked.
    bool track(EngineTouchEvent* event)
    {
        if (tracked)
            return false;
        tracked = copyTouch(event);
        activate(event->canvas, event);
        return true;
    }

    void freeHandTouch(EngineTouchEvent* event)
    {
        EngineCanvas* canvas = event->canvas;
        if (event->phase == kTouchBegan) {
            if (!track(event))
                return;
            canvasApplyStrokeConstraints(canvas, event);
            if (offerOverride(canvas, event))
                return;
            sound = event->kind == kTouchKindFinger ? canvas->fingerSound : canvas->stylusSound;
            soundRetain(sound);
            presetBeginStroke(canvas->activeTool, event);
            if (sound != nullptr) {
                soundDeviceSetVolume(canvas->soundDevice, canvasGetFloatParameter(canvas, "SoundVolume"));
                soundBegin(sound, static_cast<int64_t>(event->timestamp), event->x, event->y);
            }
            return;
        }
        if (!isTracked(event))
            return;
        if (overriding(canvas)) {
            overrideTouch(canvas, event);
            return;
        }
        if (event->phase == kTouchMoved) {
            if (presetDefersRendering(canvas->activeTool) && !isLastQueued(canvas))
                return;
            if (presetAllowsStraightLine(canvas->activeTool) && canvasGetBoolParameter(canvas, "AutoStraightLineEnabled"))
                updateAnchor(canvas, event, canvasGetFloatParameter(canvas, "AutoStraightLineTolerance"));
            canvasApplyStrokeConstraints(canvas, event);
            send(canvas, event);
            if (sound != nullptr)
                soundMove(sound, static_cast<int64_t>(event->timestamp), event->x, event->y);
            return;
        }
        canvasApplyStrokeConstraints(canvas, event);
        presetEndStroke(canvas->activeTool, event);
        finish(canvas);
    }

    // The host may paint a stroke itself (pattern editing): asked at the first sample with
    // the mode and opacity it may change, it then gets every sample in paper pixels and
    // the engine shows its drawing through the override-draw pass. A declined offer
    // leaves the stroke to the tool.
    static bool offerOverride(EngineCanvas* canvas, const EngineTouchEvent* event)
    {
        if (canvas->callbacks.overrideDraw == nullptr)
            return false;
        float opacity = 1.0f;
        int32_t mode = 0;
        EngineOverrideDraw request{canvas->userData, 0, 0, 1, &opacity, &mode};
        canvasViewToPaper(canvas, event->x, event->y, &request.x, &request.y);
        if (canvas->callbacks.overrideDraw(&request) == 0)
            return false;
        canvasSetStrokePass(canvas, strokePassCreateOverride(mode, opacity));
        return true;
    }

    static bool overriding(const EngineCanvas* canvas) { return canvas->strokePass != nullptr && canvas->strokePass->type == 1; }

    void overrideTouch(EngineCanvas* canvas, EngineTouchEvent* event)
    {
        if (event->phase == kTouchMoved && !isLastQueued(canvas))
            return;
        canvasApplyStrokeConstraints(canvas, event);
        EngineOverrideDraw request{canvas->userData, 0, 0, 0, nullptr, nullptr};
        canvasViewToPaper(canvas, event->x, event->y, &request.x, &request.y);
        if (canvas->callbacks.overrideDraw != nullptr)
            canvas->callbacks.overrideDraw(&request);
        canvasUnionDirtyRect(canvas, 0, 0, -1, -1);
        if (event->phase != kTouchEnded)
            return;
        if (!canvasStrokePassCommit(canvas, 1, 0, 0, -1, -1))
            canvasSetStrokePass(canvas, strokePassCreateEmpty());
        finish(canvas);
    }

    // A finger sample with adaptive smoothing on is held as the pending sample, so a
    // resting finger keeps feeding the filter at the frame period.
    void send(EngineCanvas* canvas, EngineTouchEvent* event)
    {
        if (event->kind != kTouchKindFinger || !canvasGetBoolParameter(canvas, "PT1Adaptive")) {
            presetMoveStroke(canvas->activeTool, event);
            return;
        }
        if (pending && pending->timestamp > event->timestamp)
            event->timestamp = pending->timestamp; // an earlier sample continues from the later time
        else
            presetMoveStroke(canvas->activeTool, event);
        pending = copyTouch(event);
        pendingTime = canvas->clockTime;
    }

    void resample(EngineCanvas* canvas, float time)
    {
        if (!pending)
            return;
        auto behind = static_cast<int64_t>(static_cast<double>(time - pendingTime) * 1000000.0);
        const auto period = static_cast<int64_t>(canvas->framePeriodMicros);
        if (period <= 0)
            return;
        while (behind > period) {
            pending->timestamp += static_cast<uint64_t>(period);
            pendingTime += static_cast<float>(period) / 1000000.0f;
            presetMoveStroke(canvas->activeTool, pending.get());
            behind -= period;
        }
    }

    void straightLineTouch(EngineTouchEvent* event)
    {
        EngineCanvas* canvas = event->canvas;
        if (event->phase == kTouchBegan) {
            track(event);
            return;
        }
        if (!isTracked(event))
            return;
        if (event->phase == kTouchMoved) {
            if (presetDefersRendering(canvas->activeTool) && !isLastQueued(canvas))
                return;
            if (updateAnchor(canvas, event, canvasGetFloatParameter(canvas, "StraightLineTolerance")))
                presetRedrawLine(canvas->activeTool, tracked.get(), anchor.get());
            return;
        }
        // The line ends where the touch lifts, also when the moves that led there were
        // dropped as not the last queued (they came in one replay with the lift).
        if (!anchor)
            anchor = copyTouch(event);
        else
            updateAnchor(canvas, event, canvasGetFloatParameter(canvas, "StraightLineTolerance"));
        presetRedrawLine(canvas->activeTool, tracked.get(), anchor.get());
        presetFinishLine(canvas->activeTool, tracked.get(), anchor.get());
        finish(canvas);
    }

    void finish(EngineCanvas* canvas)
    {
        // A dry asked for while the stroke was drawn (a tool load that finished, a save
        // that waited too long) happens now, with the tool that painted it.
        canvasDryAfterStroke(canvas);
        deactivate(canvas);
        if (sound != nullptr) {
            soundEnd(sound);
            soundRelease(sound);
            sound = nullptr;
            soundDeviceSetVolume(canvas->soundDevice, 0.0f);
        }
        pending.reset();
        tracked.reset();
        canvasSetState(canvas, stateIdleCreate(false));
    }

    std::vector<TouchCopy> samples;
    TouchCopy tracked;
    TouchCopy anchor;
    float anchorTime = -1;
    TouchCopy pending;
    float pendingTime = 0;
    EngineSound* sound = nullptr;
    bool straightLineMode = false;
};

} // namespace

EngineInteractionState* stateDrawingCreate(EngineCanvas* canvas)
{
    std::vector<TouchCopy> samples;
    if (auto* idle = dynamic_cast<IdleState*>(canvas->state))
        samples = std::move(idle->touches);
    return new DrawingState(std::move(samples));
}
