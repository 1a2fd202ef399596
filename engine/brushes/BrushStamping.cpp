/*
 * Turns stroke segments into rows of stamps and the stamps into batches of quads.
 * Brush::drawSegment steps along a segment by the current spacing; layStamp applies jitter, tilt
 * and colour mixing to each stamp and passes its symmetric copies to emitQuad, which fills the
 * brush's vertex arrays. drawBatch binds the brush when it has something to draw, then sends the
 * batch to GL or to the draw list. unbind ends the binding with the segment, while distance, width
 * and orientation stay in the brush for the next one.
 */
#include "engine/brushes/BrushInternal.h"
#include "engine/brushes/BrushDrawList.h"
#include "engine/brushes/BrushRandom.h"

#include "engine/gl/EngineGLState.h"
#include "engine/gl/EngineProgram.h"

#include <GLES2/gl2ext.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <numbers>

using namespace brush_detail;

namespace {

// Two triangles per quad, corners 0-1-2 and 1-3-2; byte indices suffice for 64 quads.
constexpr std::array<uint8_t, kBrushBatchQuads * 6> makeIndexTable()
{
    std::array<uint8_t, kBrushBatchQuads * 6> table{};
    for (int q = 0; q < kBrushBatchQuads; ++q) {
        // The last of 64 quads has base 252 and so reaches index 255, the most a byte holds.
        const uint8_t base = static_cast<uint8_t>(4 * q);
        const uint8_t quad[6] = {base, static_cast<uint8_t>(base + 1), static_cast<uint8_t>(base + 2),
                                 static_cast<uint8_t>(base + 1), static_cast<uint8_t>(base + 3),
                                 static_cast<uint8_t>(base + 2)};
        for (int i = 0; i < 6; ++i) table[q * 6 + i] = quad[i];
    }
    return table;
}
constexpr auto kIndexTable = makeIndexTable();

// Spacing as a fraction of the stamp diameter, stretched for squashed stamps moving
// across their long side.
float effectiveFlow(const Brush& brush, const float direction[2], const float rotation[2])
{
    float flow = brush.flow;
    if (std::fabs(brush.squash - 1) >= 1e-5f) {
        float theta = signedAngle(rotation[0], rotation[1]);
        // With flow 0.1 and squash 3, moving along the stamp's first axis keeps 0.1, and moving at
        // right angles to it gives 0.1 * (1 + 2) = 0.3.
        flow = brush.flow * (1 + std::fabs(std::sin(std::atan2(direction[1], direction[0]) - theta)) * (brush.squash - 1));
    }
    return flow;
}

// Borrows the segment and the rectangle from drawSegment, so it must not outlive that call. The
// rectangle grows by the bounds of each copy laid.
struct StampInput {
    const EngineBrushSegment* segment;
    float direction[2];
    float rotation[2];
    float* rect;
};

// Writes three components; the caller adds the alpha. Jitter is applied before mixing, so the
// mixed share of the colour is not jittered.
void stampColor(Brush& brush, float w0, float w1, float out[4])
{
    float jittered[4];
    if (colorJitterActive(brush.colorHueJitter, brush.colorSaturationJitter, brush.colorLuminosityJitter)) {
        const BrushJitterState& j = brush.jitter;
        jitteredColor(brush.color, w0 * j.huePrevious + w1 * j.hueNext, w0 * j.saturationPrevious + w1 * j.saturationNext,
                      w0 * j.lightnessPrevious + w1 * j.lightnessNext, jittered);
    } else {
        std::memcpy(jittered, brush.color, sizeof jittered);
    }
    const BrushMixing& mix = brush.mixing;
    if (mix.mixRateIn > 0) {
        float base[3] = {jittered[0], jittered[1], jittered[2]};
        if (mix.mixWithTransparency) base[0] = base[1] = base[2] = 1;
        if (mixingActive(brush)) {
            // The brush's own share is squared: mixColor 0.5 leaves a quarter of it and takes
            // three quarters from the mixed colour.
            float m = mix.mixColor * mix.mixColor;
            for (int i = 0; i < 3; ++i) out[i] = base[i] * m + mix.mixedColor[i] * (1 - m);
        } else {
            for (int i = 0; i < 3; ++i) out[i] = base[i];
        }
    } else {
        for (int i = 0; i < 3; ++i) out[i] = jittered[i];
    }
}

// The random draws come in a set order: jitter state, angle, opacity, tilt scatter, then texture
// offsets in emitQuad. Reordering steps here changes what a seeded stroke replays.
void layStamp(Brush& brush, const StampInput& in)
{
    const EngineBrushSegment& S = *in.segment;
    float w0 = 1, w1 = 0;
    // Has to come before position, colour and size, which read the state it advances.
    jitterWeights(brush, w0, w1);

    float r = brush.radius;
    float alpha = brush.stampAlpha;
    float c[2] = {brush.lastStampX, brush.lastStampY};
    float R[2] = {in.rotation[0], in.rotation[1]};
    const float* d = in.direction;

    if (std::fabs(brush.angleJitter) >= 1e-5f) {
        float turned[2];
        turn(R, drawUniform(brush, -std::numbers::pi_v<float> * brush.angleJitter, std::numbers::pi_v<float> * brush.angleJitter), turned);
        R[0] = turned[0];
        R[1] = turned[1];
    }
    if (std::fabs(brush.positionJitter) >= 1e-5f) {
        const BrushJitterState& j = brush.jitter;
        float jx = w0 * j.positionXPrevious + w1 * j.positionXNext;
        float jy = w0 * j.positionYPrevious + w1 * j.positionYNext;
        // Taken from the radius before size jitter, so a stamp that shrinks is not also shifted
        // less.
        float k = r * brush.dabRatio;
        // The offset follows the direction of movement: for a stroke along +x, jy shifts the stamp
        // along the stroke and jx across it.
        c[0] += k * (jx * -d[1] + jy * d[0]);
        c[1] += k * (jx * d[0] + jy * d[1]);
    }
    if (std::fabs(brush.opacityJitter) >= 1e-5f) {
        float u = drawUniform(brush, 0, 1);
        // Jitter 0.4 gives between 0.6 and 1 times the alpha, never more than it was.
        alpha = alpha * (1 - brush.opacityJitter) + alpha * brush.opacityJitter * u;
    }
    float color[4];
    stampColor(brush, w0, w1, color);
    color[3] = alpha;
    if (std::fabs(brush.sizeJitter) >= 1e-5f) r *= w0 * brush.jitter.sizePrevious + w1 * brush.jitter.sizeNext;

    float h = r * brush.dabRatio;
    float sx = 1, sy = brush.squash;
    if (S.stylus) {
        // How far the stamp's first axis lies along the pen's azimuth (a) and across it (b): 1 and
        // 0 when aligned, 0 and 1 at right angles.
        float a = std::fabs(R[0] * S.azimuthX + R[1] * S.azimuthY);
        float b = std::fabs(R[0] * S.azimuthY - R[1] * S.azimuthX);
        float tf = brush.tiltFactor;
        // p scatters to both sides of the azimuth, q only forward along it; both fade out as the
        // tilt factor nears 0.
        float p = drawUniform(brush, -brush.tiltScatterX / 2, brush.tiltScatterX / 2) * tf;
        float q = drawUniform(brush, 0, brush.tiltScatterY) * tf;
        float k = h * brush.dabRatio;
        c[0] += k * (q * S.azimuthX + p * -S.azimuthY);
        c[1] += k * (q * S.azimuthY + p * S.azimuthX);
        // An aligned stamp takes tiltScaleX on its first axis and tiltScaleY on its second; at
        // right angles the two trade places.
        sx = 1 + tf * (a * brush.tiltScaleX + b * brush.tiltScaleY);
        sy = brush.squash * (1 + tf * (b * brush.tiltScaleX + a * brush.tiltScaleY));
    }
    // This stamp's colour is already settled, so what is picked up here shows from the next stamp
    // on.
    if (mixingActive(brush) && brush.mixing.mixRateIn > 0 && brush.mixing.mixDistance >= brush.mixing.mixStartDistance)
        pickUpColor(brush, c[0], c[1], S.scale);

    const EngineBrushStamp stamp = makeStamp(c[0], c[1], h, sx, sy, R);
    EngineBrushStamp* copies = brush.stampCopies.data();
    int count = brushSymmetricDabs(brush.canvas(), stamp, copies);
    bool writeColor = mixingActive(brush) && brush.mixing.writeBack;
    for (int i = 0; i < count; ++i) {
        emitQuad(brush, copies[i], color, false);
        if (in.rect) {
            float box[4];
            stampBounds(copies[i], box);
            brushRectUnite(in.rect, box);
        }
        if (writeColor) {
            float written[4] = {color[0], color[1], color[2], color[3]};
            if (brush.mixing.mixWithTransparency) written[0] = written[1] = written[2] = 1;
            // The colour goes down half of h behind the centre: with h = 10 and movement along +x,
            // 5 units back, then scaled to the map.
            queueColorWrite(brush, written, S.scale * (c[0] - d[0] * h / 2), S.scale * (c[1] - d[1] * h / 2),
                            2 * h * S.scale);
        }
    }
}

}  // namespace

namespace brush_detail {

// acos gives 0 to pi and the sine supplies the sign. Without the clamp, a cosine rounded just past
// 1 would give NaN.
float signedAngle(float cosine, float sine)
{
    float angle = std::acos(std::clamp(cosine, -1.0f, 1.0f));
    return sine > 0 ? angle : -angle;
}

// out must not be the same array as pair: out[0] is written while pair[0] is still needed.
void turn(const float pair[2], float angle, float out[2])
{
    float c = std::cos(angle), s = std::sin(angle);
    out[0] = pair[0] * c - pair[1] * s;
    out[1] = pair[0] * s + pair[1] * c;
}

EngineBrushStamp makeStamp(float x, float y, float h, float sx, float sy, const float rotation[2])
{
    const float u[2] = {rotation[0], rotation[1]};
    const float v[2] = {-rotation[1], rotation[0]};
    // The same corner order as kCornerUV in emitQuad, so that each corner gets the texture
    // coordinate that belongs to it.
    static constexpr float kSigns[4][2] = {{-1, -1}, {-1, 1}, {1, -1}, {1, 1}};
    EngineBrushStamp stamp;
    stamp.centre[0] = x;
    stamp.centre[1] = y;
    for (int i = 0; i < 4; ++i) {
        // Unturned at the origin with h = 10, sx = 1 and sy = 2, corner 1 lands at (-10, 20).
        stamp.corners[i][0] = x + kSigns[i][0] * h * sx * u[0] + kSigns[i][1] * h * sy * v[0];
        stamp.corners[i][1] = y + kSigns[i][0] * h * sx * u[1] + kSigns[i][1] * h * sy * v[1];
    }
    return stamp;
}

void stampBounds(const EngineBrushStamp& stamp, float box[4])
{
    float x0 = stamp.corners[0][0], x1 = x0, y0 = stamp.corners[0][1], y1 = y0;
    for (int k = 1; k < 4; ++k) {
        x0 = std::min(x0, stamp.corners[k][0]);
        x1 = std::max(x1, stamp.corners[k][0]);
        y0 = std::min(y0, stamp.corners[k][1]);
        y1 = std::max(y1, stamp.corners[k][1]);
    }
    // The box is position and size, not two corners.
    box[0] = x0;
    box[1] = y0;
    box[2] = x1 - x0;
    box[3] = y1 - y0;
}

void emitQuad(Brush& brush, const EngineBrushStamp& copy, const float color[4], bool tap)
{
    // A tap may leave a full batch standing, so room is made here before the next quad is written.
    if (brush.batchQuads >= kBrushBatchQuads) drawBatch(brush, tap);
    // Swapping the two middle corners makes up for a copy whose orientation was reversed;
    // positions and texture coordinates use the same order, so the image still fits its corners.
    const int order[4] = {0, copy.orientationKept ? 1 : 2, copy.orientationKept ? 2 : 1, 3};
    static constexpr float kCornerUV[4][2] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}};
    const int q = brush.batchQuads;
    const BrushTexture& t = brush.textureSettings;
    const bool textured = t.texture != 0;
    float offsetX = t.textureOffsetX, offsetY = t.textureOffsetY;
    if (textured && !tap && t.textureSpace == 2) {
        // A fresh texture placement for every copy of every stamp.
        offsetX = brush.textureSettings.textureOffsetX = textureOffsetDraw(brush, t.textureScaleX);
        offsetY = brush.textureSettings.textureOffsetY = textureOffsetDraw(brush, t.textureScaleY);
    }
    // Only the part of the quad the dab can cover is drawn (see dabCoverage).
    const float k0 = tap && !brush.tap.dabTextures.empty() ? brush.tap.dabCoverage : brush.dabCoverage;
    // With k0 = 0.8 the corners move in to 0.8 of their distance from the centre and the
    // coordinates run from 0.1 to 0.9, so the dab keeps its scale on the canvas.
    for (int k = 0; k < 4; ++k) {
        const float* original = copy.corners[order[k]];
        const float corner[2] = {copy.centre[0] + k0 * (original[0] - copy.centre[0]),
                                 copy.centre[1] + k0 * (original[1] - copy.centre[1])};
        Brush::Vertex& vertex = brush.vertices[q * 4 + k];
        vertex.position[0] = corner[0];
        vertex.position[1] = corner[1];
        vertex.uv[0] = 0.5f + k0 * (kCornerUV[order[k]][0] - 0.5f);
        vertex.uv[1] = 0.5f + k0 * (kCornerUV[order[k]][1] - 0.5f);
        if (textured) {
            float tx, ty;
            if (tap) {
                tx = corner[0] * t.textureScaleX;
                ty = corner[1] * t.textureScaleY;
            } else {
                // Intensity 0 fixes the texture to the canvas. At 1 the centre's movement cancels
                // out, and each stamp shows the piece it would show at the stroke's start.
                tx = offsetX + (corner[0] - (copy.centre[0] - brush.strokeStartX) * t.textureCurveFlowIntensity) *
                                   t.textureScaleX;
                ty = offsetY + (corner[1] - (copy.centre[1] - brush.strokeStartY) * t.textureCurveFlowIntensity) *
                                   t.textureScaleY;
            }
            Brush::TextureVertex& extra = brush.textureVertices[q * 4 + k];
            extra.coord[0] = tx;
            extra.coord[1] = ty;
            extra.blendFactors[0] = t.textureBlendFactor;
            extra.blendFactors[1] = extra.blendFactors[2] = extra.blendFactors[3] = 1;
        }
        std::memcpy(vertex.color, color, sizeof vertex.color);
    }
    // These count floats: four vertices with two position and four colour components each.
    brush.positionCount += 8;
    brush.colorCount += 16;
    brush.batchQuads += 1;
    // Outside taps a full batch goes out at once, so the arrays have room again on return.
    if (brush.batchQuads == kBrushBatchQuads && !tap) drawBatch(brush, tap);
}

namespace {

void bind(Brush& brush, bool tap)
{
    EngineProgram* program = tap && brush.tap.program ? brush.tap.program : brush.program;
    brush.boundProgram = program;
    brush.matricesSent = 0;
    BrushDrawState& state = brush.boundState;
    state.program = program;
    state.blendSrcFactor = tap ? brush.tap.blendSrcFactor : brush.blendSrcFactor;
    state.blendDstFactor = tap ? brush.tap.blendDstFactor : brush.blendDstFactor;
    // Left false here; drawBatch sets it in the copy it hands to the list, and handles it itself
    // when drawing directly.
    state.maxEquation = false;
    shaderInputs(brush, tap, state.colors[0], state.colors[1], state.colors[2]);
    state.textured = brush.textureSettings.texture != 0;
    state.texture = brush.textureSettings.texture;
    // A tap without dabs of its own uses the stroke's.
    const std::vector<GLuint>& dabs = tap && !brush.tap.dabTextures.empty() ? brush.tap.dabTextures : brush.dabTextures;
    // Which dab a batch uses is drawn here; that draw is not kept as the last random value.
    state.dab = dabs.empty() ? 0 : dabs[static_cast<size_t>(brushRandomNext() % static_cast<int64_t>(dabs.size()))];
    brush.bound = 1;
    // Decided once per binding, so that unbind knows whether there is GL state to undo.
    brush.recording = brushDrawList() != nullptr;
    if (brush.recording) return;

    state.apply();
    if (state.textured) {
        constexpr int32_t stride = sizeof(Brush::TextureVertex);
        glStateSetTexCoordArray(brush.textureVertices[0].coord, 1, stride, program);
        glStateSetColorArray(brush.textureVertices[0].blendFactors, 1, stride, program);
    }
    constexpr int32_t stride = sizeof(Brush::Vertex);
    // The pointers aim at the start of the brush's arrays. Each batch refills them from there, so
    // later batches of the binding need no new pointers.
    glStateSetTexCoordArray(brush.vertices[0].uv, 0, stride, program);
    glStateSetPositionArray(brush.vertices[0].position, stride, program);
    glStateSetColorArray(brush.vertices[0].color, 0, stride, program);
}

// A long run of stamps is handed to the driver every so many quads. A software
// rasteriser then paints what came before while the stamping goes on, instead of
// starting on the whole stroke only when its pixels are needed; a GPU driver takes
// the flush as the hint it is.
void submitNowAndThen(int quads)
{
    constexpr int kQuadsPerSubmit = 2048;  // measured best on llvmpipe between 1024 and 4096
    // Shared by all brushes and unlocked, so drawing has to stay on one thread. With 64 quads to a
    // batch, the 32nd batch brings the flush.
    static int sinceSubmit = 0;
    sinceSubmit += quads;
    if (sinceSubmit < kQuadsPerSubmit) return;
    sinceSubmit = 0;
    glFlush();
}

}  // namespace

void drawBatch(Brush& brush, bool tap)
{
    // An empty batch returns before binding, so it touches no GL state and uses up no random value
    // for the dab.
    if (brush.batchQuads <= 0) return;
    if (!brush.bound) bind(brush, tap);
    if (brush.recording) {
        // Laid into the list, drawn when the list's target is: the same draw, later.
        if (BrushDrawList* list = brushDrawList()) {
            BrushDrawState state = brush.boundState;
            state.maxEquation = !tap && brush.blendEquation == GL_MAX_EXT;
            list->addBatch(state, brush.vertices.data(), state.textured ? brush.textureVertices.data() : nullptr,
                           brush.batchQuads);
        }
        // Held quads count as drawn when they are laid, and the arrays are free for reuse.
        brush.quadsDrawn += brush.batchQuads;
        brush.batchQuads = brush.positionCount = brush.colorCount = 0;
        return;
    }
    EngineProgram* program = brush.boundProgram;
    const GLsizei count = 6 * brush.batchQuads;
    // The matrices go to the program with the first draw of a binding; nothing changes
    // them until the brush unbinds, so later batches draw without sending them again.
    auto draw = [&] {
        if (brush.matricesSent) {
            glStateDrawElementsAgain(GL_TRIANGLES, count, GL_UNSIGNED_BYTE, kIndexTable.data(), program);
            return;
        }
        glStateDrawElements(GL_TRIANGLES, count, GL_UNSIGNED_BYTE, kIndexTable.data(), program);
        brush.matricesSent = 1;
    };
    // Without a program nothing is drawn, but the batch is still counted and emptied.
    if (program) {
        if (!tap && brush.blendEquation == GL_MAX_EXT) {
            // Coverage and colour both keep their maximum. Colour laid over by addition
            // while coverage keeps its maximum would outgrow the coverage (premultiplied
            // colour above alpha): too light a stroke with a discoloured fringe.
            glBlendEquation(GL_MAX_EXT);
            draw();
            // Restored after each batch, or whatever draws next would go on keeping the maximum.
            glBlendEquation(GL_FUNC_ADD);
        } else {
            draw();
        }
    }
    brush.quadsDrawn += brush.batchQuads;
    submitNowAndThen(brush.batchQuads);
    brush.batchQuads = brush.positionCount = brush.colorCount = 0;
}

void unbind(Brush& brush)
{
    if (!brush.bound) return;
    // A recorded binding set nothing in GL, so the brush's own flags are all there is to reset.
    if (brush.recording) {
        brush.recording = 0;
        brush.boundProgram = nullptr;
        brush.bound = 0;
        brush.nothingDrawn = 0;
        return;
    }
    EngineProgram* program = brush.boundProgram;
    // Clears the pointers so that none into the brush's arrays outlives the binding.
    glStateSetTexCoordArray(nullptr, 0, 0, program);
    glStateSetPositionArray(nullptr, 0, program);
    glStateSetColorArray(nullptr, 0, 0, program);
    if (brush.textureSettings.texture) {
        glStateSetTexCoordArray(nullptr, 1, 0, program);
        glStateSetColorArray(nullptr, 1, 0, program);
        glStateReleaseTexture(1);
    }
    glStateReleaseTexture(0);
    glStateSelectNone();
    brush.boundProgram = nullptr;
    brush.bound = 0;
    brush.nothingDrawn = 0;
}

}  // namespace brush_detail

// Stamps fall at even spacing across segment borders because the distance since the last stamp is
// carried over. With spacing 4, a first segment of length 10 gets stamps at 0, 4 and 8 and leaves
// 2; a next one of length 10, straight on, has L = 12 and gets stamps 2 and 6 into it.
void Brush::drawSegment(const EngineBrushSegment& S)
{
    const bool restart = firstSegment || debug;
    if (!strokeStartSet) {
        strokeStartX = S.x0;
        strokeStartY = S.y0;
        strokeStartSet = 1;
    }
    float t = 0;
    if (restart) previousAltitude = S.altitude;
    if (S.stylus) {
        // S.position places this piece between two altitude samples; previousAltitude moves on
        // once it reaches 1.
        const float alt = previousAltitude + (S.altitude - previousAltitude) * S.position;
        const float upright = std::numbers::pi_v<float> / 2 - tiltMinimum;
        const float flat = 0.31415927f;
        if (alt > upright)
            t = 0;
        else if (alt < flat)
            t = 1;
        else
            t = 1 - (alt - flat) / (upright - flat);
    }
    if (S.position >= 1) previousAltitude = S.altitude;
    if (restart) {
        currentWidth = targetWidth;
        lastStampX = S.x0;
        lastStampY = S.y0;
        // Widths below half a unit still give a radius of 0.25, which keeps the spacing from
        // collapsing.
        radius = std::max(currentWidth, 0.5f) * 0.5f;
        stampAlpha = color[3];
        tiltFactor = t;
        firstSegment = 0;
    }
    segmentStartWidth = currentWidth;

    // Aimed from the last stamp rather than the segment's start, so the row bends towards each new
    // end point. With no distance left d stays zero instead of becoming NaN.
    float d[2] = {S.x1 - lastStampX, S.y1 - lastStampY};
    const float toEnd = std::hypot(d[0], d[1]);
    if (toEnd > 0) {
        d[0] /= toEnd;
        d[1] /= toEnd;
    }
    const float L = std::hypot(S.x1 - S.x0, S.y1 - S.y0) + leftoverDistance;
    leftoverDistance = L;

    float R[2] = {rotation[0], rotation[1]};
    float step = 0;
    // The turn that brings +y onto the direction of movement: 0 for +y, -pi/2 for +x.
    const float a = -std::atan2(d[0], d[1]);
    if ((oriented || autoOriented) && restart) orientation = a;
    if (pencilOriented && S.stylus) {
        const float azimuth[2] = {S.azimuthX, S.azimuthY};
        float angle = signedAngle(pencilRotation[0], pencilRotation[1]);
        turn(azimuth, angle, R);
    } else if (oriented) {
        // Below 1 the orientation follows at once, which also keeps zero out of the division
        // further down.
        if (period < 1) {
            orientation = a;
        } else {
            float nearest = orientation;
            // Picks the equivalent angle closest to a, to turn the short way round. From 3.0 to
            // -3.0 it starts at -3.283 and turns by 0.283 instead of -6.
            if (std::fabs(orientation + 2 * std::numbers::pi_v<float> - a) < std::fabs(nearest - a)) nearest = orientation + 2 * std::numbers::pi_v<float>;
            if (std::fabs(orientation - 2 * std::numbers::pi_v<float> - a) < std::fabs(nearest - a)) nearest = orientation - 2 * std::numbers::pi_v<float>;
            step = (a - nearest) / period;
            orientation = nearest + step;
        }
        turn(rotation, orientation, R);
    } else if (autoOriented) {
        autoOrientCountdown -= 1;
        if (autoOrientCountdown > 0) {
            // Nothing is laid yet: the rectangle is reported empty, and the length already added
            // to leftoverDistance waits for a later segment.
            if (S.rect) brushRectSetEmpty(S.rect);
            orientation = a;
            return;
        }
        turn(rotation, orientation, R);
    }

    float F = effectiveFlow(*this, d, R);
    // A tilted pen stamps more densely: tiltFlow 1 at factor 0.5 divides the spacing by 1.5.
    if (S.stylus) F = F / (1 + tiltFlow * tiltFactor);

    float rect[4];
    brushRectSetEmpty(rect);
    float s = 0;
    const float tiltStart = tiltFactor;
    const float alphaStart = stampAlpha;
    StampInput input{&S, {d[0], d[1]}, {R[0], R[1]}, rect};
    // s is measured from the last stamp. That stamp already exists unless the stroke restarts, so
    // the first pass lays one only then, even for a segment of no length.
    for (bool firstPass = true; s < L || (firstPass && restart); firstPass = false) {
        if (!(firstPass && !restart)) {
            leftoverDistance = L - s;
            input.rotation[0] = R[0];
            input.rotation[1] = R[1];
            layStamp(*this, input);
        }
        if (debug) break;
        // F is a share of the diameter: radius 10 with F = 0.1 moves on by 2.
        const float advance = 2 * radius * F;
        if (advance <= 0) break;  // a zero flow would never move on
        if (s + advance == s) break;  // nor would a step too short to change s
        s += advance;
        // Past the end nothing moves, so the brush keeps the state of its last stamp and
        // leftoverDistance the length beyond it.
        if (s < L) {
            strokeDistance += advance;
            mixing.mixDistance += advance;
            jitter.phase += advance;
            lastStampX += advance * d[0];
            lastStampY += advance * d[1];
            const float f = s / L;
            // A quarter of the old width smooths the change: from 10 to 20, halfway along, 2.5 +
            // 0.75 * 15 = 13.75.
            currentWidth = 0.25f * currentWidth + 0.75f * ((1 - f) * segmentStartWidth + f * targetWidth);
            radius = std::max(currentWidth, 0.5f) * 0.5f;
            if (color[3] != alphaStart) stampAlpha = alphaStart + f * (color[3] - alphaStart);
            const float wanted = tiltStart + f * (t - tiltStart);
            // Tilt may change by at most 0.001 a stamp, so a sudden change of altitude spreads
            // over many stamps.
            tiltFactor = std::clamp(wanted, tiltFactor - 0.001f, tiltFactor + 0.001f);
        }
        // Goes on turning until within one step of the target; the spacing is worked out again
        // because it depends on the stamp's angle.
        if (oriented && !pencilOriented && !S.stylus && std::fabs(orientation - a) > std::fabs(step)) {
            orientation += step;
            turn(rotation, orientation, R);
            F = effectiveFlow(*this, d, R);
        }
    }
    // A batch that is not full stays in the arrays with its counts, and the next segment's quads
    // join it.
    unbind(*this);
    if (S.rect) std::memcpy(S.rect, rect, sizeof rect);
}
