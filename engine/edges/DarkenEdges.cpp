#include "engine/edges/DarkenEdges.h"

#include "engine/gl/EngineGLState.h"
#include "engine/gl/EngineProgram.h"
#include "engine/layers/EngineLayer.h"
#include "engine/textures/TextureCache.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <initializer_list>

namespace {

const float kClear[4] = {0, 0, 0, 0};

EngineLayer* scratchLike(const EngineLayer* layer) {
    EngineLayer* scratch =
        layerCreate(GL_RGBA, kClear, nullptr, false, layerGetWidth(layer), layerGetHeight(layer), layerGetScale(layer));
    if (scratch) layerClear(scratch);
    return scratch;
}

void setUniform(EngineProgram* program, const char* name, const std::function<void(GLint)>& set) {
    GLint location = programUniformLocation(program, name);
    if (location < 0) return;
    glStateUseProgram(program);
    set(location);
}

// One full-layer draw of source through program into target, replacing its pixels;
// second, when given, is read on unit 1 at secondCoords.
void pass(const char* programName, GLuint source, EngineLayer* target, GLuint second = 0,
          const float* secondCoords = nullptr, const std::function<void(EngineProgram*)>& uniforms = {}) {
    EngineProgram* program = programGet(programName);
    if (!program) return;
    layerBind(target);
    float W = layerGetWidth(target), H = layerGetHeight(target);
    glStateSetRectangleProjection(0, 0, W, H);
    glStateSetBlend(GL_ONE, GL_ZERO);
    const float white[4] = {1, 1, 1, 1};
    glStateSetColor(white, 0, program);
    if (uniforms) uniforms(program);
    const float positions[8] = {0, H, W, H, 0, 0, W, 0};
    static const float texCoords[8] = {0, 0, 1, 0, 0, 1, 1, 1};
    glStateSetTexture(source, 0, program);
    glStateSetTexCoordArray(texCoords, 0, 0, program);
    if (second || secondCoords) {
        glStateSetTexture(second, 1, program);
        glStateSetTexCoordArray(secondCoords ? secondCoords : texCoords, 1, 0, program);
    }
    glStateSetPositionArray(positions, 0, program);
    glStateDrawArrays(GL_TRIANGLE_STRIP, 0, 4, program);
    glStateSetPositionArray(nullptr, 0, program);
    if (second || secondCoords) {
        glStateSetTexture(0, 1, program);
        glStateSetTexCoordArray(nullptr, 1, 0, program);
    }
    glStateSetTexture(0, 0, program);
    glStateSetTexCoordArray(nullptr, 0, 0, program);
    glStateSelectNone();
    programRelease(program);
}

void edgePass(EngineLayer* from, EngineLayer* into, bool widen) {
    float scale = layerGetScale(from);
    pass("edgesShader", layerGetTexture(from), into, 0, nullptr, [&](EngineProgram* program) {
        setUniform(program, "texelSize",
                   [&](GLint at) { glUniform2f(at, scale / layerGetWidth(from), scale / layerGetHeight(from)); });
        setUniform(program, "widen", [&](GLint at) { glUniform1f(at, widen ? 1.f : 0.f); });
    });
}

// 25 taps spanning three standard deviations each way (at most 12 texels).
void blurPass(const char* programName, EngineLayer* from, EngineLayer* into, double radius) {
    constexpr int kTaps = 25;
    float offsets[kTaps], weights[kTaps];
    double sigma = std::max(radius, 0.01), reach = std::min(3 * sigma, 12.0), total = 0;
    for (int i = 0; i < kTaps; ++i) {
        double x = (i - kTaps / 2) * reach / (kTaps / 2);
        offsets[i] = static_cast<float>(x);
        total += weights[i] = static_cast<float>(std::exp(-0.5 * x * x / (sigma * sigma)));
    }
    for (float& weight : weights) weight = static_cast<float>(weight / total);
    pass(programName, layerGetTexture(from), into, 0, nullptr, [&](EngineProgram* program) {
        setUniform(program, "texelSize",
                   [&](GLint at) { glUniform2f(at, 1 / layerGetWidth(from), 1 / layerGetHeight(from)); });
        setUniform(program, "offsets[0]", [&](GLint at) { glUniform1fv(at, kTaps, offsets); });
        setUniform(program, "weights[0]", [&](GLint at) { glUniform1fv(at, kTaps, weights); });
    });
}

void clipPass(EngineLayer* from, GLuint second, EngineLayer* into, const float* coords = nullptr, float noise = 0) {
    pass("clipShader", layerGetTexture(from), into, second, coords, [&](EngineProgram* program) {
        setUniform(program, "noise", [&](GLint at) { glUniform1f(at, noise); });
    });
}

// Blur, clip to the paint, grain with noise and colour the band A with O, into B.
void shapeBand(const EngineDarkenEdgesPass& p, EngineLayer* A, EngineLayer* B, EngineLayer* S, EngineLayer* O) {
    if (p.blurSize >= 0.5f && p.blurMultiplier > 0) {
        double radius = darkenEdgesBlurRadius(layerGetScale(A), p.blurSize);
        for (int i = 0; i < static_cast<int>(p.blurMultiplier); ++i) {
            blurPass("horizontalGaussianBlurShader", A, B, radius);
            blurPass("verticalGaussianBlurShader", B, A, radius);
        }
    }
    clipPass(A, layerGetTexture(S), B);

    // Noise: the pattern starts at a random place and repeats every half texture, at
    // the layer's scale. Without a texture (none named, or it does not load) the band
    // passes unchanged.
    const char* file = p.noiseFile.empty() ? nullptr : p.noiseFile.c_str();
    GLuint noise = file ? textureAcquire(file, 0) : 0;
    float scale = layerGetScale(A), W = layerGetWidth(A), H = layerGetHeight(A);
    float coords[8];
    if (noise) {
        glBindTexture(GL_TEXTURE_2D, noise);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        int halfW = std::max(1, static_cast<int>(textureGetWidth(file)) / 2);
        int halfH = std::max(1, static_cast<int>(textureGetHeight(file)) / 2);
        float s0 = static_cast<float>(std::rand() % halfW) / halfW, t0 = static_cast<float>(std::rand() % halfH) / halfH;
        float sw = W / (halfW * scale), th = H / (halfH * scale);
        const float c[8] = {s0, t0, s0 + sw, t0, s0, t0 + th, s0 + sw, t0 + th};
        std::copy(c, c + 8, coords);
    } else {
        const float c[8] = {0, 0, W / scale, 0, 0, H / scale, W / scale, H / scale};
        std::copy(c, c + 8, coords);
    }
    clipPass(B, noise, A, coords, noise ? p.noise : 1);
    if (noise) textureRelease(file);
    clipPass(O, layerGetTexture(A), B);
}

}  // namespace

double darkenEdgesBlurRadius(float layerScale, float blurSize) {
    double spread = static_cast<double>(layerScale) * blurSize * 1.5 + 1;
    return std::sqrt(spread * spread / 11.082527);
}

bool darkenEdgesEnabled(const EngineDarkenEdgesPass passes[2]) { return passes[0].enabled || passes[1].enabled; }

void darkenEdges(const EngineDarkenEdgesPass passes[2], EngineLayer* S, EngineLayer* O, EngineLayer* T) {
    if (!darkenEdgesEnabled(passes) || !S || !O || !T) return;
    const EngineDarkenEdgesPass &p1 = passes[0], &p2 = passes[1];
    EngineLayer* E = scratchLike(S);
    EngineLayer* F = scratchLike(S);
    EngineLayer* G = p2.enabled ? scratchLike(S) : nullptr;
    EngineLayer* H = p2.enabled ? scratchLike(S) : nullptr;
    if (!E || !F || (p2.enabled && (!G || !H))) {
        for (EngineLayer* layer : {E, F, G, H}) layerFree(layer);
        return;
    }

    // The band: the edge map, widened one step per repetition. The pass with fewer
    // steps takes a copy once it has had them, the other the band after all of them.
    edgePass(S, E, false);
    int first = p1.enabled ? static_cast<int>(p1.size) : 0;
    int second = p2.enabled ? static_cast<int>(p2.size) : 0;
    int most = std::max(first, second), fewest = std::min(first, second);
    bool firstTakesCopy = p2.enabled && first < second;
    auto takeCopy = [&] {
        if (!p2.enabled) return;
        pass("basicShader", layerGetTexture(E), G);
        pass("basicShader", layerGetTexture(F), H);
    };
    if (fewest == 0) takeCopy();
    for (int step = 1; step <= most; ++step) {
        edgePass(E, F, true);
        edgePass(F, E, true);
        if (step == fewest) takeCopy();
    }
    // Pass 1 and pass 2 with their band and second layer.
    EngineLayer* band1 = firstTakesCopy ? G : E;
    EngineLayer* spare1 = firstTakesCopy ? H : F;
    EngineLayer* band2 = firstTakesCopy ? E : G;
    EngineLayer* spare2 = firstTakesCopy ? F : H;

    const float* bounds = layerGetBounds(S);
    // A layer drawn over a backdrop into another, with the given mode and opacity.
    auto drawOver = [&](EngineLayer* layer, EngineLayer* backdrop, EngineLayer* into, uint32_t mode, float opacity) {
        uint32_t oldMode = layerGetCompositingMode(layer);
        float oldOpacity = layerGetOpacity(layer);
        EngineLayer* oldBackdrop = layerGetAuxiliaryLayer(layer);
        layerSetCompositingMode(layer, mode);
        layerSetOpacity(layer, opacity);
        layerSetAuxiliaryLayer(layer, backdrop);
        layerBind(into);
        layerDrawRect(layer, false, bounds[0], bounds[1], bounds[2], bounds[3], bounds[0], bounds[1], bounds[2], bounds[3]);
        layerSetAuxiliaryLayer(layer, oldBackdrop);
        layerSetCompositingMode(layer, oldMode);
        layerSetOpacity(layer, oldOpacity);
    };
    // A layer with its opacity and nothing under it, replacing the pixels of another.
    auto drawPlain = [&](EngineLayer* layer, EngineLayer* into) {
        drawOver(layer, nullptr, into, layerGetCompositingMode(layer), layerGetOpacity(layer));
    };

    // The paint's copy C (with its opacity), the first band over it into the paint, the
    // second band over the paint into C. Whichever took the last band goes into the
    // target: with the first pass alone that is the paint itself, since the copy still
    // holds the paint as it was.
    EngineLayer* result = S;
    EngineLayer* C = band1;
    if (p1.enabled) {
        shapeBand(p1, band1, spare1, S, O);
        drawPlain(S, C);
        drawOver(spare1, C, S, p1.mode, p1.opacity);
        if (p2.enabled) {
            shapeBand(p2, band2, spare2, S, O);
            float opacity = layerGetOpacity(S);
            layerSetOpacity(S, 1);
            drawOver(spare2, S, C, p2.mode, p2.opacity);
            layerSetOpacity(S, opacity);
            result = C;
        }
    } else {
        drawPlain(S, C);
        result = C;
    }
    // GL cannot read the target while drawing into it: its pixels go through a copy.
    EngineLayer* below = result == E ? F : E;
    pass("basicShader", layerGetTexture(T), below);
    drawOver(result, below, T, layerGetCompositingMode(S), 1);
    for (EngineLayer* layer : {E, F, G, H}) layerFree(layer);
    layerClear(S);
    layerClear(O);
}
