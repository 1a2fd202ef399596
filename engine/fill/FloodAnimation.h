#pragma once
// The bucket fill's reveal: after a fill the new pixels spread over a few frames as a disc
// growing from the tap point, and outside the disc the layer still shows what it held
// before. The canvas keeps the reveal in fillAnimationState (0 none, 1 started, 2 filled)
// and fillAnimationLayer: a copy of the current layer from before the fill whose backdrop
// slot is the current layer itself, drawn in that layer's place while the reveal runs.

#include <cstdint>

struct EngineCanvas;
struct EngineLayer;

// Starts a reveal at (x, y), paper pixels top-down, just before a fill changes the current
// layer: only with "FloodAnimationEnabled" on and a current layer that is neither hidden
// nor grouped. A reveal whose fill has landed ends first; one still starting is kept.
void canvasStartFloodAnimation(EngineCanvas* canvas, float x, float y);
// The fill has landed: a started reveal runs from the beginning.
void canvasFloodAnimationFilled(EngineCanvas* canvas);
// Ends a reveal whose fill has landed (state 2): its layer goes, the state returns to 0
// and the whole paper is recomposed. Idle's exit and the reveal's own end call it.
void canvasEndFloodAnimation(EngineCanvas* canvas);
// Drops any reveal at once, whatever its state (a fill that could not be made, a layer
// that changed under it).
void canvasCancelFloodAnimation(EngineCanvas* canvas);

// For the paper's composition, at the current layer: steps a running reveal and answers
// the layer to draw in the current layer's place (with its own blending, over the target's
// pixels), or none when no reveal is to be shown. The reveal ends when it is done, and is
// dropped when the layer it reveals is no longer the current one, is flagged grouped (as
// at the start), or was changed since the fill (an undo, a stroke), so nothing stale is
// ever drawn.
EngineLayer* canvasFloodAnimationStep(EngineCanvas* canvas, EngineLayer* current);

// The GL blend factors the reveal draws with, by the current layer's compositing mode:
// the nearest fixed-function blend to that mode.
void floodAnimationBlending(uint32_t compositingMode, uint32_t* source, uint32_t* destination);
