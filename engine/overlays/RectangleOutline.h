#pragma once

// A rectangle's outline (the pattern frame): a closed 5-point line strip of a
// width × height rectangle centred at (cx, cy) and turned by rotation, drawn in the
// premultiplied colour over the viewport (x, y, w, h; y down).

struct EngineProgram;

void drawRectangleOutline(EngineProgram* program, const float color[4], float x, float y, float w, float h, float cx,
                          float cy, float width, float height, float rotation, float lineWidth);
