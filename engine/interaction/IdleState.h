#pragma once

#include "engine/canvas/EngineInteractionState.h"
#include "engine/interaction/TouchCopies.h"

#include <vector>

// Idle: collects the first touch until it becomes a stroke, a tap, a long press or a
// two-finger gesture; keys, scroll and hover start the view and cursor modes.
struct IdleState : EngineInteractionState {
    explicit IdleState(bool undoLock) : undoLock(undoLock) { type = kStateIdle; }
    void enter(EngineCanvas* canvas) override;
    void touch(EngineTouchEvent* event) override;
    void key(EngineKeyEvent* event) override;
    void scroll(EngineScrollEvent* event) override;
    void hover(EngineHoverEvent* event) override;
    void update(const EngineStateUpdate& step) override;
    void exit(EngineCanvas* canvas) override;
    // Only a held touch waits on the clock (a long press); the undo lock's delay is
    // measured whenever the clock next moves.
    bool needsFrames() const override { return !touches.empty(); }

    // Samples of the first held touch, began first; the drawing state takes them over.
    std::vector<TouchCopy> touches;
    float pressTime = -1;
    float undoLockTime = -1;
    bool undoLock;
};
