#pragma once

#include <cstdint>

// The canvas's current interaction state (idle, drawing, zooming …). The state machine
// subclasses this; the canvas only asks for the state's number and steps it once per
// clock step.
struct EngineCanvas;

enum : int32_t {
    kStateIdle = 0,
    kStateSettle = 15,
};

struct EngineInteractionState {
    virtual ~EngineInteractionState() = default;
    virtual int32_t number() const { return kStateIdle; }
    virtual void update(EngineCanvas*) {}
};

EngineInteractionState* stateCreateIdle();
