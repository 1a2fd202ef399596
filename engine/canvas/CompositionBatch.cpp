#include "engine/canvas/CompositionBatch.h"

#include "engine/canvas/EngineCanvas.h"
#include "engine/gl/EngineProgram.h"
#include "engine/layers/EngineLayer.h"
#include "engine/textures/EngineTexture.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <string>
#include <vector>
#include <numbers>

namespace {

constexpr float kTolerance = 1e-5f;

std::atomic<bool> batching{true};

bool near(float a, float b) { return std::fabs(a - b) < kTolerance; }

void premultiplied(const float rgba[4], float out[4]) {
    out[0] = rgba[0] * rgba[3];
    out[1] = rgba[1] * rgba[3];
    out[2] = rgba[2] * rgba[3];
    out[3] = rgba[3];
}

uint32_t plainMode(uint32_t mode) { return mode == 5 ? 1 : mode; }

// The GL state mirror keeps eight texture units and colour slots; a longer batch sets the
// units past them directly, and empties them again after its draw, so the mirror never
// meets a texture it does not know about.
constexpr int kMirroredUnits = 8;

void setNearest() {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

void bindUnit(GLuint texture, const float tint[4], int unit, EngineProgram* program) {
    if (unit < kMirroredUnits) {
        if (texture) glStateSetColor(tint, unit, program);
        glStateSetTexture(texture, unit, program);
        if (texture) setNearest();
        return;
    }
    glStateUseProgram(program);
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    glBindTexture(GL_TEXTURE_2D, texture);
    if (!texture) return;
    setNearest();
    std::string index = std::to_string(unit);
    GLint sampler = programUniformLocation(program, ("inputImageTexture" + index).c_str());
    if (sampler >= 0) glUniform1i(sampler, unit);
    GLint colour = programUniformLocation(program, ("color" + index).c_str());
    if (colour >= 0) glUniform4fv(colour, 1, tint);
}

// One program per count and sequence of modes, kept by the canvas for its context.
EngineProgram* batchProgram(EngineCanvas* canvas, EngineLayer* const* layers, int count, bool backdropIsColor) {
    std::string key = backdropIsColor ? "layersBatchShader:c" : "layersBatchShader:";
    std::string prelude = "#define layerCount " + std::to_string(count) + "\n";
    if (backdropIsColor) prelude += "#define backdropIsColor\n";
    for (int i = 0; i < count; ++i) {
        uint32_t mode = plainMode(layers[i]->compositingMode);
        key += static_cast<char>('0' + mode);
        prelude += "#define layerMode" + std::to_string(i + 1) + " " + std::to_string(mode) + "\n";
    }
    auto found = canvas->compositionPrograms.find(key);
    if (found != canvas->compositionPrograms.end()) return found->second;
    EngineProgram* program = programGetWithPreludes(key.c_str(), nullptr, prelude.c_str());
    canvas->compositionPrograms[key] = program;  // a failed build is remembered as none
    return program;
}

// Layer-by-layer composition of the same layers, the reference a batch has to match.
void drawOneByOne(EngineLayer* target, EngineLayer* const* layers, int count) {
    const float* b = target->bounds;
    for (int i = 0; i < count; ++i) {
        layerSwapBuffers(target);
        layerSetAuxiliaryLayer(layers[i], target);
        layerBind(target);
        layerDrawTransformed(layers[i], b[0], b[1], b[2], b[3]);
    }
}

// Whether a batch reproduces layer-by-layer composition exactly on this GL: the batch
// program imitates how the framebuffer rounds and how texture reads return what was
// stored, which depends on the driver. Three small layers holding every level in every
// channel are composited both ways once per canvas; any difference turns batching off.
bool batchMatchesOnThisGL(EngineCanvas* canvas) {
    constexpr int kSide = 16;
    const float clear[4] = {0, 0, 0, 0};
    GLboolean scissor = glIsEnabled(GL_SCISSOR_TEST);
    glDisable(GL_SCISSOR_TEST);
    EngineLayer* target = layerCreate(GL_RGBA, clear, nullptr, true, kSide, kSide, 1);
    EngineLayer* layers[3] = {};
    const float opacities[3] = {0.83f, 0.61f, 0.97f};
    std::vector<uint8_t> pixels(kSide * kSide * 4);
    for (int i = 0; i < 3; ++i) {
        for (size_t p = 0; p < pixels.size(); ++p) pixels[p] = static_cast<uint8_t>(p * (37 + 22 * i) + 101 * i);
        layers[i] = layerCreate(GL_RGBA, clear, pixels.data(), false, kSide, kSide, 1);
        layerSetCompositingMode(layers[i], static_cast<uint32_t>(i));
        layerSetOpacity(layers[i], opacities[i]);
    }
    std::vector<uint8_t> single(pixels.size()), batched(pixels.size());
    layerClear(target);
    drawOneByOne(target, layers, 3);
    layerSwapBuffers(target);
    layerReadPixels(target, 0, 0, kSide, kSide, single.data());
    layerClear(target);
    bool drawn = compositionDrawBatch(canvas, target, target, true, layers, 3);
    layerSwapBuffers(target);
    layerReadPixels(target, 0, 0, kSide, kSide, batched.data());
    for (EngineLayer* layer : layers) layerFree(layer);
    layerFree(target);
    if (scissor) glEnable(GL_SCISSOR_TEST);
    return drawn && single == batched;
}

}  // namespace

void compositionSetBatching(bool enabled) { batching = enabled; }
bool compositionBatching() { return batching; }

bool compositionBatchingVerified(EngineCanvas* canvas) {
    if (!batching) return false;
    if (canvas->compositionBatchState == 0) {
        // One unit holds the backdrop; GL ES 2 promises eight, llvmpipe offers more.
        GLint units = 0;
        glGetIntegerv(GL_MAX_TEXTURE_IMAGE_UNITS, &units);
        canvas->compositionBatchLength = std::clamp(units - 1, 1, kCompositionBatchMaximum);
        canvas->compositionBatchState = batchMatchesOnThisGL(canvas) ? 1 : -1;
    }
    return canvas->compositionBatchState == 1;
}

int compositionBatchLength(const EngineCanvas* canvas) {
    return canvas->compositionBatchState == 1 ? canvas->compositionBatchLength : 1;
}

bool compositionIsPlainLayer(const EngineLayer* layer, const EngineLayer* target) {
    if (!batching || !layer || !target || !layer->program) return false;
    if (layer->alphaLayer || layer->maskLayer || layer->eraser || layer->fillAnimation) return false;
    for (const EngineGrainSlot& slot : layer->grains)
        if (slot.texture && slot.texture->glTexture && slot.power > 0) return false;
    if (plainMode(layer->compositingMode) > 2) return false;
    if (layer->blendSource != GL_ONE || layer->blendDestination != GL_ZERO) return false;
    // One layer pixel on one target pixel, with no turn.
    const float* b = target->bounds;
    return layer->width == target->width && layer->height == target->height && near(b[0], 0) && near(b[1], 0) &&
           near(b[2], target->width) && near(b[3], target->height) && near(layer->size[0], b[2]) &&
           near(layer->size[1], b[3]) && near(layer->center[0], b[2] / 2) && near(layer->center[1], b[3] / 2) &&
           (near(layer->rotation, 0) || near(layer->rotation, (2 * std::numbers::pi_v<float>)));
}

bool compositionCanStartFromPaperColor(const EngineLayer* target) {
    if (!target || target->alphaLayer || (target->paperTexture && target->paperTexture->glTexture)) return false;
    return std::all_of(std::begin(target->paperColor), std::end(target->paperColor),
                       [](float c) { return c == 0.0f || c == 1.0f; });
}

bool compositionDrawBatch(EngineCanvas* canvas, EngineLayer* target, EngineLayer* backdrop, bool swapFirst,
                          EngineLayer* const* layers, int count) {
    bool backdropIsColor = !backdrop;
    if (backdropIsColor && !compositionCanStartFromPaperColor(target)) return false;
    EngineProgram* program = count > 0 ? batchProgram(canvas, layers, count, backdropIsColor) : nullptr;
    if (!program) return false;
    if (swapFirst) layerSwapBuffers(target);
    // Each layer keeps the backdrop it would have had when drawn on its own.
    for (int i = 0; i < count; ++i) layerSetAuxiliaryLayer(layers[i], i == 0 && backdrop ? backdrop : target);
    layerBind(target);

    const float* b = target->bounds;
    float W = layers[0]->size[0], H = layers[0]->size[1];
    float cx = layers[0]->center[0], cy = layers[0]->center[1];
    glStateSetRectangleProjection(b[0], b[1], b[2], b[3]);
    const float positions[8] = {cx - W / 2, cy + H / 2, cx + W / 2, cy + H / 2,
                                cx - W / 2, cy - H / 2, cx + W / 2, cy - H / 2};
    static const float texCoords[8] = {0, 0, 1, 0, 0, 1, 1, 1};

    glStateSetBlend(GL_ONE, GL_ZERO);
    float tint[4];
    if (backdropIsColor) {
        // The backdrop tint still applies: the cleared target would have been read with it.
        premultiplied(target->color, tint);
        glStateSetColor(tint, 0, program);
        glStateUseProgram(program);
        GLint base = programUniformLocation(program, "backdropColor");
        if (base >= 0) glUniform4fv(base, 1, target->paperColor);
    } else {
        premultiplied(backdrop->color, tint);
        bindUnit(layerGetTexture(backdrop), tint, 0, program);
    }
    for (int i = 0; i < count; ++i) {
        premultiplied(layers[i]->color, tint);
        bindUnit(layerGetTexture(layers[i]), tint, i + 1, program);
    }
    glStateSetPositionArray(positions, 0, program);
    glStateSetTexCoordArray(texCoords, 0, 0, program);
    glStateDrawArrays(GL_TRIANGLE_STRIP, 0, 4, program);

    for (int unit = count; unit >= 0; --unit) bindUnit(0, tint, unit, program);
    glStateSetTexCoordArray(nullptr, 0, 0, program);
    glStateSetPositionArray(nullptr, 0, program);
    glStateSelectNone();
    return true;
}

void compositionReleasePrograms(EngineCanvas* canvas) {
    for (auto& [key, program] : canvas->compositionPrograms) programRelease(program);
    canvas->compositionPrograms.clear();
}
