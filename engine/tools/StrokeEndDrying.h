#pragma once

// While a stroke is drawn, a dry of the canvas or a release of its active tool (a tool
// load that finished, a save that waited too long) would cut the stroke off: it waits
// for the stroke's end instead, which calls this with the tool that painted the stroke
// still active.
struct EngineCanvas;

void canvasDryAfterStroke(EngineCanvas* canvas);
// A canvas going away has no stroke left to dry.
void canvasForgetDryAfterStroke(EngineCanvas* canvas);
