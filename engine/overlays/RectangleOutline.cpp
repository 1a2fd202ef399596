/*
 * Describes the rectangle around the origin and leaves its place and turn to the matrix, so the
 * corner points depend on width and height alone.
 */
#include "engine/overlays/RectangleOutline.h"

#include "engine/gl/EngineGLState.h"

void drawRectangleOutline(EngineProgram* program, const float color[4], float x, float y, float w, float h, float cx,
                          float cy, float width, float height, float rotation, float lineWidth) {
    if (!program) return;
    const float hw = width / 2, hh = height / 2;
    const float points[10] = {-hw, -hh, hw, -hh, hw, hh, -hw, hh, -hw, -hh};
    glStateSetRectangleProjection(x, y, w, h);
    matrixIdentity();
    // Translating before rotating makes the corners turn about the rectangle's own centre, not the
    // viewport's origin.
    matrixTranslate(cx, cy, -1);
    matrixRotate(0, 0, 1, rotation);
    glStateSetBlend(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glStateSetLineWidth(lineWidth);
    glStateSetColor(color, 0, program);
    glStateSetPositionArray(points, 0, program);
    glStateDrawArrays(GL_LINE_STRIP, 0, 5, program);
    glStateSetPositionArray(nullptr, 0, program);
    glStateSelectNone();
}
