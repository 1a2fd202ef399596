#pragma once

#include "engine/canvas/EngineInteractionState.h"

#include <cstdint>

// Constructors of the interaction states. Each answers a fresh state for
// canvasSetState; states that take events copy what they keep.
struct EngineCanvas;
struct EnginePreset;
struct EngineTouchEvent;
struct EngineHoverEvent;

// The multi-finger recogniser over the first held finger and the one just put down.
EngineInteractionState* stateMultiFingerCreate(EngineCanvas* canvas, const EngineTouchEvent* first,
                                               const EngineTouchEvent* second, bool continuousUndo);
// A deferred tool tap at the ended event's point.
EngineInteractionState* stateTapCreate(const EngineTouchEvent* ended);
// The long-press colour pick; the pending sample is delivered on entry.
EngineInteractionState* stateColorPickCreate(const EngineTouchEvent* pending);
// The hover cursor, entered from a lightly resting pencil or from a hover.
EngineInteractionState* stateHoverFromTouchCreate(const EngineTouchEvent* pending);
EngineInteractionState* stateHoverCreate(const EngineHoverEvent* pending);
// A stroke over the touches idle collected.
EngineInteractionState* stateDrawingCreate(EngineCanvas* canvas);
// Keyboard view modes and the drags they start.
EngineInteractionState* stateKeyModeCreate(int32_t type);
EngineInteractionState* stateKeyDragCreate(int32_t type, const EngineTouchEvent* pending);
// The two-finger view gestures (pinch, rotate, pan) over the recogniser's touches.
EngineInteractionState* stateTwoFingerCreate(int32_t type, const EngineTouchEvent* a, const EngineTouchEvent* b);

// A finger dragging the floating sticker, from the touch's began sample.
EngineInteractionState* stateStickerDragCreate(const EngineTouchEvent* began);
// Two fingers on the floating sticker: a copy stamped and dragged, or the sticker pinched
// and turned.
EngineInteractionState* stateStickerCopyDragCreate(const EngineTouchEvent* a, const EngineTouchEvent* b);
EngineInteractionState* stateStickerPinchRotateCreate(const EngineTouchEvent* a, const EngineTouchEvent* b);

// How a tool performs a tap. Tools install it; without one a tap warns the host that
// no tool is set. Answers the one it replaces, so a stand-in can put it back.
using EngineToolTapFunction = void (*)(EnginePreset* tool, EngineTouchEvent* event);
EngineToolTapFunction interactionSetToolTap(EngineToolTapFunction tap);

// A touch has moved beyond tolerance when its distance from the reference point
// exceeds the finger's or the pencil's tolerance in view pixels.
bool touchBeyondTolerance(EngineCanvas* canvas, const EngineTouchEvent* event, float fromX, float fromY);
