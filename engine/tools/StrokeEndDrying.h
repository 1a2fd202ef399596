#pragma once

// Drying while a stroke is drawn would cut the stroke off at the samples painted so far.
// The host's own reasons to dry (a tool load that finished, a save that waited too long)
// wait for the stroke's end instead; a dry that must happen at once (a ruler mask taken
// away) uses canvasDry.
struct EngineCanvas;

// Dries the wet paint now, or when the stroke being drawn ends.
void canvasDryWhenStrokeEnds(EngineCanvas* canvas);
// Dries and releases the active tool now, or dries the stroke being drawn when it ends.
void canvasReleaseActiveToolWhenStrokeEnds(EngineCanvas* canvas);
// Called by the stroke's end with its tool still active: the dry asked for meanwhile.
void canvasDryAfterStroke(EngineCanvas* canvas);
