#pragma once

#include <cstdint>

// The view states: two-finger pinch, rotate and pan, and the settle animation that
// carries the view onto where a gesture wants it to rest.
struct EngineCanvas;
struct EngineInteractionState;
struct EngineTouchEvent;

// Pinch-rotate-pan, pinch, rotate or pan over two fingers already down.
EngineInteractionState* stateViewGestureCreate(int32_t type, const EngineTouchEvent* a, const EngineTouchEvent* b);
// Animates the view to the given transform over duration seconds, then goes idle.
EngineInteractionState* stateSettleCreate(float centreX, float centreY, float width, float height, float rotation,
                                          float duration);
// The transform a settle animation is heading for; false for any other state.
bool stateSettleTarget(const EngineInteractionState* state, float centre[2], float size[2], float* rotation);

// The seconds the view takes to settle after a gesture or a window refit.
inline constexpr float kSettleDuration = 0.25f;
