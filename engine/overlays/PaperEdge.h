#pragma once

// The paper's edge against the window around it: a soft shade just outside the paper
// (width × height centred at (cx, cy), turned by rotation), darkest at the edge and
// fading outward over `reach` pixels, in the premultiplied colour over the viewport
// (x, y, w, h; y down). It never covers the paper, so a transparent or textured paper
// shows as before and only the window around it changes.

struct EngineProgram;

void drawPaperEdge(EngineProgram* program, const float color[4], float x, float y, float w, float h, float cx, float cy,
                   float width, float height, float rotation, float reach);
