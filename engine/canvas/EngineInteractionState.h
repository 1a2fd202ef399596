#pragma once

#include <cstdint>

// The canvas's current interaction state. Each state interprets the replayed input
// itself and decides when to hand over to another; a handler a state lacks is the base
// class's, which ignores the event. The canvas holds exactly one state at a time.
struct EngineCanvas;
struct EngineTouchEvent;
struct EngineKeyEvent;
struct EngineScrollEvent;
struct EngineHoverEvent;

enum : int32_t {
    kStateIdle = 0,
    kStateZoomInKeys = 1,
    kStateZoomOutKeys = 2,
    kStateHandKeys = 3,
    kStateZoomRectangle = 4,
    kStateHandDrag = 5,
    kStateHoverCursor = 6,
    kStateDrawing = 7,
    kStateTap = 8,
    kStateColorPick = 9,
    kStateMultiFinger = 10,
    kStatePinchRotatePan = 11,
    kStatePinch = 12,
    kStateRotate = 13,
    kStatePan = 14,
    kStateSettle = 15,
    kStateStickerDrag = 16,
    kStateStickerCopyDrag = 17,
    kStateStickerPinchRotate = 18,
};

struct EngineStateUpdate {
    EngineCanvas* canvas;
    float time;  // the canvas clock after this step, seconds
    float dt;    // the fixed frame period, seconds
};

struct EngineInteractionState {
    int32_t type = kStateIdle;
    virtual ~EngineInteractionState() = default;
    int32_t number() const { return type; }
    virtual void enter(EngineCanvas*) {}
    virtual void touch(EngineTouchEvent*) {}
    virtual void key(EngineKeyEvent*) {}
    virtual void scroll(EngineScrollEvent*) {}
    virtual void hover(EngineHoverEvent*) {}
    virtual void update(const EngineStateUpdate&) {}
    // Whether the state must see the clock move while no input arrives (a long press to
    // time, a gesture or animation under way). A host may stop drawing frames while the
    // canvas's state answers no; a state that does not say wants them.
    virtual bool needsFrames() const { return true; }
    // Runs just before the state is freed, after its successor has entered.
    virtual void exit(EngineCanvas*) {}
};

// A fresh idle state; with undoLock the continuous undo swipes stay off for a while
// after the gesture that led back to idle.
EngineInteractionState* stateIdleCreate(bool undoLock = false);
inline EngineInteractionState* stateCreateIdle() { return stateIdleCreate(false); }
// Runs the state's exit, then frees it.
void stateFree(EngineCanvas* canvas, EngineInteractionState* state);
// The only way to switch states: asks the host, reports the switch, enters the new
// state and frees the old one last (so the new state's enter can still read it).
void canvasSetState(EngineCanvas* canvas, EngineInteractionState* state);
// The states the host counts as idle: the canvas is in no gesture.
bool stateIsIdleForHost(int32_t type);
