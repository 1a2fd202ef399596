/*
 * Replaces the canvas's interaction state, which the canvas owns, and reports the change to the
 * host. The host may refuse the new state first; the successor is then installed and entered
 * before the old one exits and is deleted, so an exit can see what follows it.
 */
#include "engine/canvas/EngineCanvas.h"
#include "engine/canvas/EngineInteractionState.h"
#include "engine/input/EngineInputEvents.h"
#include "engine/interaction/InteractionStates.h"

namespace {

struct StateReport {
    EngineStateChange change;
    EngineStateChangeReport report;
};

void runReport(void* argument) {
    auto* report = static_cast<StateReport*>(argument);
    canvasReportStateChanged(&report->report);
}

void freeReport(void* argument) { delete static_cast<StateReport*>(argument); }

}  // namespace

void stateFree(EngineCanvas* canvas, EngineInteractionState* state) {
    if (!state) return;
    state->exit(canvas);
    delete state;
}

bool stateIsIdleForHost(int32_t type) {
    return type == kStateIdle || type == kStateZoomInKeys || type == kStateZoomOutKeys || type == kStateHandKeys ||
           type == kStateHoverCursor;
}

void canvasSetState(EngineCanvas* canvas, EngineInteractionState* state) {
    if (!state) state = stateIdleCreate(false);
    auto* report = new StateReport{};
    report->change = {canvas->userData, canvas->state ? canvas->state->number() : kStateIdle, state->number()};
    // Points into the same allocation, so a StateReport must not be copied or moved.
    report->report = {canvas, &report->change};
    if (canvas->callbacks.canvasStateShouldChange && !canvas->callbacks.canvasStateShouldChange(&report->change)) {
        // The refused state gets exit without ever having had enter.
        stateFree(canvas, state);
        state = stateIdleCreate(false);
        report->change.to = kStateIdle;
    }
    // Kept locally because enter may switch again, and that inner call frees the state installed
    // here.
    EngineInteractionState* old = canvas->state;
    canvas->state = state;
    canvasRequestFrame(canvas);
    taskQueuePush(canvas->stateChangeTasks, report, runReport, freeReport);
    state->enter(canvas);
    taskQueueRunAll(canvas->stateChangeTasks);
    stateFree(canvas, old);
}

bool touchBeyondTolerance(EngineCanvas* canvas, const EngineTouchEvent* event, float fromX, float fromY) {
    float tolerance = canvasGetFloatParameter(canvas, event->kind == kTouchKindPencil ? "StylusTolerance"
                                                                                       : "FingerTolerance") *
                      canvas->scale;
    float dx = event->x - fromX, dy = event->y - fromY;
    // With a scaled tolerance of 8, an offset of (6, 6) is beyond it, 72 against 64.
    return dx * dx + dy * dy > tolerance * tolerance;
}
