/*
 * Draws a tap as one dab, finished within the call. The tap settings go into locals, random jitter
 * changes those locals, and the result becomes a quad that the canvas may copy for symmetry before
 * the batch is drawn. A jitter near zero makes no random draw, so the order of the jitter blocks
 * and their thresholds decide which random value each of them gets.
 */
#include "engine/brushes/BrushInternal.h"

#include <GLES2/gl2ext.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

using namespace brush_detail;

namespace {

}  // namespace

void Brush::drawTap(const EngineBrushTap& T)
{
    // A partial stroke batch is dropped: the tap replaces it.
    bound = 0;
    batchQuads = positionCount = colorCount = 0;

    const BrushTapSettings& settings = tap;
    // The width is floored at 0.5, so the radius is at least 0.25 before size jitter: a width of
    // 0.2 still gives 0.25.
    float r = std::max(settings.width, 0.5f) * 0.5f;
    float alpha = settings.color[3];
    float R[2] = {settings.rotation[0], settings.rotation[1]};
    float x = T.x, y = T.y;

    if (std::fabs(settings.angleJitter) >= 1e-5f) {
        float turned[2];
        turn(R, drawUniform(*this, -std::numbers::pi_v<float> * settings.angleJitter, std::numbers::pi_v<float> * settings.angleJitter), turned);
        R[0] = turned[0];
        R[1] = turned[1];
    }
    if (std::fabs(settings.positionJitter) >= 1e-5f) {
        x += r * drawUniform(*this, -settings.positionJitter, settings.positionJitter);
        y += r * drawUniform(*this, -settings.positionJitter, settings.positionJitter);
    }
    if (std::fabs(settings.opacityJitter) >= 1e-5f) {
        const float u = drawUniform(*this, 0, 1);
        // Jitter only takes opacity away: alpha 0.5 with jitter 0.4 gives 0.3 + 0.2 · u, so
        // between 0.3 and 0.5.
        alpha = alpha * (1 - settings.opacityJitter) + alpha * settings.opacityJitter * u;
    }
    float color[4] = {settings.color[0], settings.color[1], settings.color[2], alpha};
    if (colorJitterActive(settings.colorHueJitter, settings.colorSaturationJitter, settings.colorLuminosityJitter)) {
        const float hue = drawUniform(*this, -180 * settings.colorHueJitter, 180 * settings.colorHueJitter);
        const float saturation = drawUniform(*this, -settings.colorSaturationJitter, settings.colorSaturationJitter);
        const float lightness = drawUniform(*this, -settings.colorLuminosityJitter, settings.colorLuminosityJitter);
        jitteredColor(color, hue, saturation, lightness, color);
        // Only the hue, saturation and lightness change is wanted, so the alpha worked out above
        // is put back.
        color[3] = alpha;
    }
    // This comes after the position jitter, whose offsets therefore scale with the full radius. A
    // jitter of 0.3 scales the radius by 0.7 to 1.
    if (std::fabs(settings.sizeJitter) >= 1e-5f) r *= drawUniform(*this, 1 - settings.sizeJitter, 1);
    if (mixing.mixRateIn > 0 && mixing.mixWithTransparency) color[0] = color[1] = color[2] = 1;

    const float h = r * (settings.dabTextures.empty() ? dabRatio : settings.dabRatio);
    const float sx = 1, sy = settings.squash;
    const EngineBrushStamp stamp = makeStamp(x, y, h, sx, sy, R);
    EngineBrushStamp* copies = stampCopies.data();
    const int count = brushSymmetricDabs(canvas(), stamp, copies);
    float rect[4];
    brushRectSetEmpty(rect);
    // Taps always add: the main blend equation is set aside for this draw.
    const int32_t equation = blendEquation;
    blendEquation = GL_FUNC_ADD;
    for (int i = 0; i < count; ++i) {
        emitQuad(*this, copies[i], color, true);
        float box[4];
        stampBounds(copies[i], box);
        brushRectUnite(rect, box);
    }
    // The caller gets the union over all copies, or the empty rectangle when symmetry answers no
    // copies.
    if (T.rect) std::memcpy(T.rect, rect, sizeof rect);
    drawBatch(*this, true);
    unbind(*this);
    blendEquation = equation;
}
