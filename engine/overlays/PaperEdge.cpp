#include "engine/overlays/PaperEdge.h"

#include "engine/gl/EngineGLState.h"

#include <cmath>

namespace {
// Bands of the shade, each reaching a step further out; where they overlap the shade
// is darker, so it fades from the edge outward.
constexpr int kBands = 4;
}  // namespace

void drawPaperEdge(EngineProgram* program, const float color[4], float x, float y, float w, float h, float cx, float cy,
                   float width, float height, float rotation, float reach) {
    if (!program || color[3] <= 0 || width <= 0 || height <= 0 || reach <= 0) return;
    // One band's share: kBands of them stacked at the edge give the colour's own alpha.
    const float share = 1 - std::pow(1 - std::fmin(color[3], 0.999f), 1.0f / kBands);
    const float scale = share / color[3];
    const float band[4] = {color[0] * scale, color[1] * scale, color[2] * scale, share};
    glStateSetRectangleProjection(x, y, w, h);
    matrixIdentity();
    matrixTranslate(cx, cy, -1);
    matrixRotate(0, 0, 1, rotation);
    glStateSetBlend(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glStateSetColor(band, 0, program);
    // The bands' strips turn both ways; layer drawing may have left culling on.
    const GLboolean culling = glIsEnabled(GL_CULL_FACE);
    if (culling) glDisable(GL_CULL_FACE);
    const float iw = width / 2, ih = height / 2;
    for (int k = 1; k <= kBands; ++k) {
        const float grow = reach * static_cast<float>(k) / kBands;
        const float ow = iw + grow, oh = ih + grow;
        // A frame between the paper's outline and the grown one, as one strip.
        const float strip[20] = {-iw, -ih, -ow, -oh, iw, -ih, ow, -oh, iw, ih, ow, oh, -iw, ih, -ow, oh, -iw, -ih, -ow, -oh};
        glStateSetPositionArray(strip, 0, program);
        glStateDrawArrays(GL_TRIANGLE_STRIP, 0, 10, program);
    }
    glStateSetPositionArray(nullptr, 0, program);
    glStateSelectNone();
    if (culling) glEnable(GL_CULL_FACE);
}
