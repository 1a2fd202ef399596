/*
 * Keeps the pixels of a drawing layer in one or two GL textures and draws them with tint,
 * backdrop, alpha layer, masks, grain and fill reveal. A two-buffer layer is wired crosswise:
 * layerBind renders into the texture that is not current, and layerSwapBuffers then makes it the
 * one that is read, so the order is bind, draw, swap. Setters that affect the choice of shader
 * call layerUpdateProgram, while the remaining values are read from the layer at each draw. Draw
 * calls go through drawWith, which fills uniforms, texture units and coordinate arrays in a fixed
 * order and unbinds them afterwards. The GL calls need a current context.
 */
#include "engine/layers/EngineLayer.h"

#include "engine/gl/EngineGLState.h"
#include "engine/gl/EngineProgram.h"
#include "engine/resources/EngineLog.h"
#include "engine/textures/EngineTexture.h"
#include "engine/textures/PixelTextures.h"
#include "engine/textures/TextureCache.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>
#include <numbers>

namespace {

// Used for radians as well as for pixel positions and sizes. Neighbouring floats from 128 upward
// are at least about 1.5e-5 apart, so for such sizes the test amounts to exact equality.
constexpr float kLayerTolerance = 1e-5f;

// layerSetRotation keeps angles from 0 up to a full turn, and a tiny negative angle can round to
// the full turn itself, so both ends of the range count as upright.
bool isUpright(float rotation) { return std::fabs(rotation) < kLayerTolerance || std::fabs(rotation - (2 * std::numbers::pi_v<float>)) < kLayerTolerance; }

// Layer colours are stored straight and multiplied by alpha only here, on their way to a uniform:
// (1, 0.5, 0, 0.5) becomes (0.5, 0.25, 0, 0.5).
void layerPremultiplied(const float rgba[4], float out[4]) {
    out[0] = rgba[0] * rgba[3];
    out[1] = rgba[1] * rgba[3];
    out[2] = rgba[2] * rgba[3];
    out[3] = rgba[3];
}

void createBuffer(EngineLayer* layer, int index, const void* pixels);
void attach(GLuint framebuffer, GLuint texture);

// A two-buffer layer made without pixels gets its first texture only when something
// first draws into it or reads it. Binding a new layer renders into its second texture,
// so a layer cleared once and swapped (the paper) and a composition that starts from the
// paper colour write one texture only: a large paper that is only shown never needs the
// other. The texture comes out as it would have at creation, unwritten.
GLuint bufferTexture(EngineLayer* layer, uint32_t index) {
    EngineLayerBuffer& buffer = layer->buffers[index];
    // Only the first texture of a two-buffer layer is ever deferred. The flag is cleared before
    // the texture is made, so creation is tried once, and a failure that yields 0 is returned as 0
    // from then on.
    if (buffer.texture || !layer->twoBuffers || !layer->firstBufferDeferred || index != 0) return buffer.texture;
    layer->firstBufferDeferred = false;
    // It may be made in the middle of a draw, between the binding of two texture units:
    // the framebuffer and the active unit's texture are left as they were.
    GLint previousFramebuffer = 0, previousTexture = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFramebuffer);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
    createBuffer(layer, 0, nullptr);
    // Framebuffer 1 renders into texture 0, the same crosswise pairing layerCreate sets up when
    // nothing is deferred.
    attach(layer->buffers[1].framebuffer, buffer.texture);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFramebuffer));
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previousTexture));
    return buffer.texture;
}

// The const is cast away because merely reading a layer may have to create its deferred first
// texture.
GLuint currentTexture(const EngineLayer* layer) {
    return bufferTexture(const_cast<EngineLayer*>(layer), layer->currentBuffer);
}

// A slot counts only with a loaded GL texture and a power above 0. chooseProgram and drawWith both
// rely on this test, so the grain shader and the grain uniforms are selected together.
bool slotHasGrain(const EngineGrainSlot& slot) { return slot.texture && slot.texture->glTexture && slot.power > 0; }

bool hasGrain(const EngineLayer* layer) {
    return std::any_of(std::begin(layer->grains), std::end(layer->grains), slotHasGrain);
}

// The filter goes to whatever texture is bound on the active unit, not to the argument, so this
// has to follow the bind directly. That is why the mask code can pass 0.
void setFilter(GLuint texture, bool interpolate) {
    GLint filter = interpolate ? GL_LINEAR : GL_NEAREST;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    (void)texture;
}

// Texture coordinates of a mask layer placed at the layer's mask offset.
void maskCoordinates(const EngineLayer* layer, const EngineLayer* mask, float out[8]) {
    // Sizes are in pixels and the mask offset is multiplied by the layer's scale. With a 100x100
    // layer, a 200x200 mask, scale 2 and offset (-10, -20), s runs from 20/200 = 0.1 to 0.6 and t
    // from 1 - 140/200 = 0.3 to 0.8. The corners follow the vertex order of drawWith.
    float W = layer->width, H = layer->height, MW = mask->width, MH = mask->height;
    float s0 = -layer->maskOffset[0] * layer->scale / MW;
    float t0 = 1 - (H - layer->scale * layer->maskOffset[1]) / MH;
    float coordinates[8] = {s0, t0, s0 + W / MW, t0, s0, t0 + H / MH, s0 + W / MW, t0 + H / MH};
    std::memcpy(out, coordinates, sizeof coordinates);
}

// Rotates the layer's corners in layer units first and divides by the pattern size last, so a
// non-square pattern is not skewed. Unrotated, a 512x512 layer with a 256x256 pattern placed at
// 0,0 spans s from 0 to 2 and t from 0 to -2. A width or height that is not positive counts as 1.
// The slot must have a texture, which callers check with slotHasGrain.
void grainCoordinates(const EngineLayer* layer, const EngineGrainSlot& slot, float out[8]) {
    const float* p = slot.texture->placement;
    float px = p[0], py = p[1], pw = p[2] > 0 ? p[2] : 1, ph = p[3] > 0 ? p[3] : 1;
    float c = std::cos(slot.rotation), s = std::sin(slot.rotation);
    float W = layer->width, H = layer->height;
    float coordinates[8] = {px / pw,
                            py / ph,
                            px / pw + c * W / pw,
                            py / ph + s * W / ph,
                            px / pw + s * H / pw,
                            py / ph - c * H / ph,
                            px / pw + (c * W + s * H) / pw,
                            py / ph + (s * W - c * H) / ph};
    std::memcpy(out, coordinates, sizeof coordinates);
}

// The new program is already obtained when the old one is released, and the slot never points at a
// released program, even if both are the same one.
void replaceProgram(EngineProgram*& slot, EngineProgram* program) {
    EngineProgram* previous = slot;
    slot = program;
    programRelease(previous);
}

// Draws the layer as a rectangle centred on (cx, cy) with size sw x sh, seen through the rectangle
// vx, vy, vw, vh. It binds no framebuffer, so the result lands in whichever one the caller has
// bound. Without a program nothing is drawn.
void drawWith(EngineLayer* layer, EngineProgram* program, bool interpolate, float vx, float vy, float vw, float vh,
              float cx, float cy, float sw, float sh, float rotation) {
    if (!program) return;
    glStateSetRectangleProjection(vx, vy, vw, vh);
    // The two translations make the turn pivot on the rectangle's centre instead of the origin of
    // the projection.
    if (!isUpright(rotation)) {
        matrixTranslate(cx, cy, 0);
        matrixRotate(0, 0, 1, rotation);
        matrixTranslate(-cx, -cy, 0);
    }
    // The strip begins at the cy + sh/2 edge, which gets t = 0. The winding matches
    // layerFillWithTexture; layerBind turns on back-face culling, so reversing the vertex order
    // would change which side is culled.
    const float positions[8] = {cx - sw / 2, cy + sh / 2, cx + sw / 2, cy + sh / 2,
                                cx - sw / 2, cy - sh / 2, cx + sw / 2, cy - sh / 2};
    static const float texCoords[8] = {0, 0, 1, 0, 0, 1, 1, 1};

    glStateSetBlend(static_cast<int32_t>(layer->blendSource), static_cast<int32_t>(layer->blendDestination));
    float tint[4];
    layerPremultiplied(layer->color, tint);
    glStateSetColor(tint, 0, program);

    // Index of the first colour uniform after the tints. Uniform 0 is the layer's tint; uniform 1
    // is the reveal or the backdrop's tint when there is one, which moves the remaining values up
    // to 2.
    int k = 1;
    // The reveal applies only if the program being drawn is the animation's own. A draw with the
    // mask program therefore keeps the backdrop tint in uniform 1 even while an animation is set.
    EngineFillAnimation* animation = program == (layer->fillAnimation ? layer->fillAnimation->program : nullptr)
                                         ? layer->fillAnimation
                                         : nullptr;
    if (animation) {
        // Holds the origin, the fraction done and the longer side of the layer. Step 5 of 20 gives
        // 0.25; the casts keep integer division from turning that into 0. The fraction may pass 1,
        // as progress is not capped.
        float reveal[4] = {animation->x, animation->y,
                           static_cast<float>(animation->progress) / static_cast<float>(animation->totalSteps),
                           std::max(layer->width, layer->height)};
        glStateSetColor(reveal, 1, program);
    } else if (layer->auxiliaryLayer) {
        float backdropTint[4];
        layerPremultiplied(layer->auxiliaryLayer->color, backdropTint);
        glStateSetColor(backdropTint, 1, program);
    }
    // The reveal's values take colour uniform 1 even on a layer without a backdrop.
    if (layer->auxiliaryLayer || animation) k = 2;

    bool grain = hasGrain(layer);
    int32_t grainModes[3] = {0, 0, 0};
    int32_t grainFormats[3] = {0, 0, 0};
    // With grain, three uniforms are filled, and wet opacity and alpha level ride in their fourth
    // components. Without grain both share a single uniform, in the fourth and second components.
    // The shaders read these positions, so the two layouts must change together with them.
    if (grain) {
        float powers[4] = {0, 0, 0, layer->wetOpacity};
        float inverseScales[4] = {1, 1, 1, layer->alphaLevel};
        for (int j = 0; j < 3; ++j) {
            const EngineGrainSlot& slot = layer->grains[j];
            if (slotHasGrain(slot)) powers[j] = slot.power;
            // The clamp bounds the inverse to 0.1 through 10, so a scale of 0 gives 10 rather than
            // a division by zero.
            inverseScales[j] = 1 / std::clamp(slot.scale, 0.1f, 10.0f);
            grainModes[j] = slot.mode;
            grainFormats[j] = slot.texture && slot.texture->glFormat != GL_ALPHA ? 1 : 0;
        }
        float grainTint[4];
        layerPremultiplied(layer->grainColor, grainTint);
        glStateSetColor(powers, k, program);
        glStateSetColor(inverseScales, k + 1, program);
        glStateSetColor(grainTint, k + 2, program);
    } else {
        float values[4] = {0, layer->alphaLevel, 0, layer->wetOpacity};
        glStateSetColor(values, k, program);
    }
    glStateSetCompositing(static_cast<int32_t>(layer->compositingMode), static_cast<int32_t>(layer->alphaMode),
                          grainModes, grainFormats, layer->compositeAlphaLocked, 0, program);

    // Units are handed out in a fixed order: layer, backdrop, alpha layer, three grain units,
    // layer mask, alpha layer's mask. With backdrop, alpha layer and grain present the grains take
    // units 3 to 5 and the masks 6 and 7. The alpha layer is bound only alongside a backdrop.
    int units = 0;
    auto bindUnit = [&](GLuint texture) {
        glStateSetTexture(texture, units, program);
        setFilter(texture, interpolate);
        ++units;
    };
    bindUnit(currentTexture(layer));
    if (layer->auxiliaryLayer) {
        bindUnit(currentTexture(layer->auxiliaryLayer));
        if (layer->alphaLayer) bindUnit(currentTexture(layer->alphaLayer));
    }
    int coordinateArrays = 1;
    // Declared outside the loop so that the pointers registered below are still valid when
    // glStateDrawArrays runs.
    float grainArrays[3][8];
    if (grain) {
        for (int j = 0; j < 3; ++j) {
            const EngineGrainSlot& slot = layer->grains[j];
            // An inactive slot is skipped but keeps its place, so grain j always uses unit units +
            // j and coordinate array j + 1. Its power was sent as 0.
            if (!slotHasGrain(slot)) continue;
            glStateSetTexture(slot.texture->glTexture, units + j, program);
            grainCoordinates(layer, slot, grainArrays[j]);
            glStateSetTexCoordArray(grainArrays[j], j + 1, 0, program);
        }
        units += 3;
        coordinateArrays = 4;
    }
    // The layer's mask and the alpha layer's mask each get their own coordinates.
    float maskArray[8];
    float alphaMaskArray[8];
    // The base counts stay unchanged from here on, because the alpha layer's mask sits one past
    // the layer's mask even when the latter is absent. With units = 3 and only the alpha mask set,
    // it goes to unit 4 and usedUnits becomes 5, so the clean-up covers the gap too.
    int usedUnits = units;
    int usedArrays = coordinateArrays;
    if (layer->maskLayer) {
        glStateSetTexture(currentTexture(layer->maskLayer), units, program);
        setFilter(0, interpolate);
        maskCoordinates(layer, layer->maskLayer, maskArray);
        glStateSetTexCoordArray(maskArray, coordinateArrays, 0, program);
        usedUnits = units + 1;
        usedArrays = coordinateArrays + 1;
    }
    if (layer->alphaLayer && layer->alphaLayer->maskLayer) {
        EngineLayer* alpha = layer->alphaLayer;
        glStateSetTexture(currentTexture(alpha->maskLayer), units + 1, program);
        setFilter(0, interpolate);
        maskCoordinates(alpha, alpha->maskLayer, alphaMaskArray);
        glStateSetTexCoordArray(alphaMaskArray, coordinateArrays + 1, 0, program);
        usedUnits = units + 2;
        usedArrays = coordinateArrays + 2;
    }

    glStateSetPositionArray(positions, 0, program);
    glStateSetTexCoordArray(texCoords, 0, 0, program);
    glStateDrawArrays(GL_TRIANGLE_STRIP, 0, 4, program);

    // Everything registered above is cleared again. The coordinate and position arrays live on
    // this stack frame and must not stay registered after it returns, and a texture left bound
    // could be the next render target. Counting down finishes on unit 0.
    for (int unit = usedUnits - 1; unit >= 0; --unit) glStateSetTexture(0, unit, program);
    for (int array = 0; array < std::max(usedArrays, grain ? 4 : 1); ++array)
        glStateSetTexCoordArray(nullptr, array, 0, program);
    glStateSetPositionArray(nullptr, 0, program);
    glStateSelectNone();
}

// Without a backdrop only the basic shaders are used, and masks, alpha layer and eraser have no
// influence. With one, grain is tested first, then the alpha layer, then the eraser, so the eraser
// shader is reached only when neither of the others applies. The caller takes over the returned
// program, and replaceProgram later releases it.
EngineProgram* chooseProgram(const EngineLayer* layer) {
    bool grain = hasGrain(layer);
    if (!layer->auxiliaryLayer) return programGet(grain ? "basicGrainShader" : "basicShader");
    // 30 stands for no mask here; layerProgramGet leaves out the matching define for it.
    int32_t auxiliaryMaskMode = layer->maskLayer ? layer->maskMode : 30;
    int32_t alphaMaskMode = layer->alphaLayer && layer->alphaLayer->maskLayer ? layer->alphaLayer->maskMode : 30;
    const char* name;
    if (grain) name = layer->alphaLayer ? "layersGrainAlphaShader" : "layersGrainShader";
    else if (layer->alphaLayer) name = "layersAlphaShader";
    else if (layer->eraser) return programGet("layersEraserShader");
    else name = "layersShader";
    return layerProgramGet(name, layer->compositingMode, auxiliaryMaskMode, alphaMaskMode);
}

void createBuffer(EngineLayer* layer, int index, const void* pixels) {
    layer->buffers[index].texture = textureCreateGL(nullptr, static_cast<int>(layer->width),
                                                    static_cast<int>(layer->height), layer->glFormat, pixels, 0, 0, true);
}

// Leaves the framebuffer bound, so callers save the previous binding and restore it. An incomplete
// framebuffer is logged and does not stop the caller.
void attach(GLuint framebuffer, GLuint texture) {
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status != GL_FRAMEBUFFER_COMPLETE) engineLog(0, "LAYER", "Incomplete frame buffer: %d\n", static_cast<int>(status));
}

}  // namespace

// Returns a layer the caller frees with layerFree, or null when memory runs out. Given pixels are
// uploaded to both textures of a two-buffer layer, so either one can be current at first.
EngineLayer* layerCreate(uint32_t glFormat, const float paperColor[4], const void* pixels, bool twoBuffers, float width,
                         float height, float scale) {
    auto* layer = new (std::nothrow) EngineLayer;
    if (!layer) return nullptr;
    layer->glFormat = glFormat;
    if (paperColor) std::memcpy(layer->paperColor, paperColor, sizeof layer->paperColor);
    layer->width = width;
    layer->height = height;
    layer->scale = scale;
    layer->twoBuffers = twoBuffers;
    float rect[4] = {0, 0, width, height};
    std::memcpy(layer->viewport, rect, sizeof rect);
    std::memcpy(layer->bounds, rect, sizeof rect);
    layer->center[0] = width / 2;
    layer->center[1] = height / 2;
    layer->size[0] = width;
    layer->size[1] = height;
    layer->program = programGet("basicShader");
    layer->maskProgram = programGet("layersMaskShader");

    GLint previousFramebuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previousFramebuffer);
    // Pixels have to be uploaded at once, and a single buffer is both read and written, so only a
    // blank two-buffer layer can put off its first texture.
    layer->firstBufferDeferred = twoBuffers && !pixels;
    if (!layer->firstBufferDeferred) createBuffer(layer, 0, pixels);
    if (twoBuffers) createBuffer(layer, 1, pixels);
    glGenFramebuffers(1, &layer->buffers[0].framebuffer);
    // Each framebuffer renders into the other buffer's texture. A draw can then sample the current
    // texture while writing the second one, whereas GL leaves sampling the texture being rendered
    // into undefined.
    if (twoBuffers) {
        glGenFramebuffers(1, &layer->buffers[1].framebuffer);
        attach(layer->buffers[0].framebuffer, layer->buffers[1].texture);
        // A deferred first texture is attached when it is made.
        if (layer->buffers[0].texture) attach(layer->buffers[1].framebuffer, layer->buffers[0].texture);
    } else {
        attach(layer->buffers[0].framebuffer, layer->buffers[0].texture);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previousFramebuffer));
    return layer;
}

// Releases the programs, GL buffers, paper and grain textures and the fill animation. The
// backdrop, alpha and mask layers are only referenced, so their owner frees them, and no other
// layer may still point at this one when it goes.
void layerFree(EngineLayer* layer) {
    if (!layer) return;
    programRelease(layer->program);
    programRelease(layer->maskProgram);
    for (EngineLayerBuffer& buffer : layer->buffers) {
        if (buffer.texture) textureReleaseGL(buffer.texture);
        if (buffer.framebuffer) glDeleteFramebuffers(1, &buffer.framebuffer);
    }
    textureFree(layer->paperTexture);
    for (EngineGrainSlot& slot : layer->grains) textureFree(slot.texture);
    fillAnimationFree(layer->fillAnimation);
    delete layer;
}

// These queries ask the current texture instead of the stored float size, so even a size query
// makes a deferred first texture.
uint32_t layerGetPixelWidth(const EngineLayer* layer) { return cvTextureGetWidth(currentTexture(layer)); }
uint32_t layerGetPixelHeight(const EngineLayer* layer) { return cvTextureGetHeight(currentTexture(layer)); }
uint32_t layerGetBytesPerRow(const EngineLayer* layer) { return cvTextureGetBytesPerRow(currentTexture(layer)); }
uint32_t layerGetBytesPerPixel(const EngineLayer*) { return 4; }
// Based on the bytes per row, so padding at the end of rows is counted, unlike width times 4.
uint32_t layerGetPixelByteCount(const EngineLayer* layer) { return layerGetBytesPerRow(layer) * layerGetPixelHeight(layer); }

uint8_t* layerLockPixels(EngineLayer* layer, bool readOnly) { return cvTextureLock(currentTexture(layer), readOnly); }

// Unlocks whichever texture is current, so the buffers must not be swapped between lock and
// unlock. A successful unlock marks the layer dirty and not empty even after a read-only lock.
bool layerUnlockPixels(EngineLayer* layer) {
    if (!cvTextureUnlock(currentTexture(layer))) return false;
    layer->dirty = 1;
    layer->empty = 0;
    return true;
}

// Shifts the picture in place with wraparound. It reads from a full copy, because a pixel's
// destination may hold another pixel that has not been moved yet.
void layerRollPixels(EngineLayer* layer, int dx, int dy) {
    int width = static_cast<int>(layerGetPixelWidth(layer));
    int height = static_cast<int>(layerGetPixelHeight(layer));
    if (width <= 0 || height <= 0) return;
    uint8_t* pixels = layerLockPixels(layer, false);
    if (!pixels) return;
    std::vector<uint8_t> copy(pixels, pixels + static_cast<size_t>(width) * height * 4);
    // Offsets of either sign wrap around.
    int shiftX = ((dx % width) + width) % width;
    // The remainder of a negative number is negative in C++, hence the added height. With height
    // 10 and dy = -3 the shift is (-3 + 10) % 10 = 7, so row 8 moves to row 5.
    int shiftY = ((dy % height) + height) % height;
    for (int y = 0; y < height; ++y) {
        int toY = (y + shiftY) % height;
        for (int x = 0; x < width; ++x) {
            int toX = (x + shiftX) % width;
            std::memcpy(pixels + (static_cast<size_t>(toY) * width + toX) * 4,
                        copy.data() + (static_cast<size_t>(y) * width + x) * 4, 4);
        }
    }
    layerUnlockPixels(layer);
}

// The new layer has the full size of the source and is zero outside the rectangle, so the piece
// stays at its original position. It has one buffer and belongs to the caller. If the source can't
// be locked, the piece is entirely zero.
EngineLayer* layerCopyRect(EngineLayer* layer, int x, int y, int w, int h) {
    int width = static_cast<int>(layerGetPixelWidth(layer));
    int height = static_cast<int>(layerGetPixelHeight(layer));
    int left = std::clamp(x, 0, width), top = std::clamp(y, 0, height);
    // Clamping both edges instead of the width cuts off what lies outside: x = -5 with w = 20
    // gives columns 0 to 14. A negative size counts as 0, so right is not less than left and the
    // copy length stays non-negative.
    int right = std::clamp(x + std::max(w, 0), 0, width), bottom = std::clamp(y + std::max(h, 0), 0, height);
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4, 0);
    if (uint8_t* source = layerLockPixels(layer, true)) {
        for (int row = top; row < bottom; ++row) {
            size_t offset = (static_cast<size_t>(row) * width + left) * 4;
            std::memcpy(pixels.data() + offset, source + offset, static_cast<size_t>(right - left) * 4);
        }
        layerUnlockPixels(layer);
    }
    EngineLayer* piece = layerCreate(GL_RGBA, layer->color, pixels.data(), false, layer->width, layer->height, layer->scale);
    if (!piece) return nullptr;
    layer->dirty = piece->dirty = 1;
    layer->empty = piece->empty = 0;
    return piece;
}

// Uses a temporary framebuffer, because those of a two-buffer layer render into the texture that
// is not current. The caller's buffer needs w * h * 4 bytes. Nothing is clipped here, and GL
// leaves pixels outside the texture undefined.
void layerReadPixels(EngineLayer* layer, int x, int y, int w, int h, uint8_t* out) {
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // currentTexture may create the deferred texture at this point; bufferTexture restores the
    // binding, so the attachment still goes to the temporary framebuffer.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, currentTexture(layer), 0);
    // Packs rows without padding, which layerSampleColor needs for blocks 3 pixels wide when
    // indexing by i * 4. The setting stays in force after the call.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, out);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    glDeleteFramebuffers(1, &framebuffer);
}

// Writes to the current texture, not the one layerBind renders into, so the new pixels are read
// without a swap.
void layerWritePixels(EngineLayer* layer, const uint8_t* pixels) {
    cvTextureWritePixels(currentTexture(layer), pixels, 0, 0, static_cast<int>(layerGetPixelWidth(layer)),
                         static_cast<int>(layerGetPixelHeight(layer)));
    layer->dirty = 1;
    layer->empty = 0;
}

void layerWritePixelRows(EngineLayer* layer, int y, int rowCount, const uint8_t* pixels) {
    cvTextureWritePixels(currentTexture(layer), pixels, 0, y, static_cast<int>(layerGetPixelWidth(layer)), rowCount);
    layer->dirty = 1;
    layer->empty = 0;
}

// Averages a block of up to 3x3 pixels around the point, which evens out single-pixel noise. A
// layer with no area yields zeros.
void layerSampleColor(EngineLayer* layer, int x, int y, float rgba[4]) {
    int width = static_cast<int>(layer->width), height = static_cast<int>(layer->height);
    int blockWidth = std::min(3, width), blockHeight = std::min(3, height);
    if (blockWidth <= 0 || blockHeight <= 0) {
        rgba[0] = rgba[1] = rgba[2] = rgba[3] = 0;
        return;
    }
    // Near an edge the block slides inward and keeps its size: at width 100, x = 0 reads columns 0
    // to 2 and x = 99 reads 97 to 99.
    int left = std::clamp(x - 1, 0, width - blockWidth);
    int top = std::clamp(y - 1, 0, height - blockHeight);
    uint8_t block[9 * 4];
    layerReadPixels(layer, left, top, blockWidth, blockHeight, block);
    float sums[4] = {0, 0, 0, 0};
    int count = blockWidth * blockHeight;
    for (int i = 0; i < count; ++i)
        for (int c = 0; c < 4; ++c) sums[c] += block[i * 4 + c];
    for (int c = 0; c < 4; ++c) rgba[c] = sums[c] / (static_cast<float>(count) * 255);
    // The layer's tint is applied to red, green and blue only, so the returned alpha ignores the
    // layer's opacity.
    for (int c = 0; c < 3; ++c) rgba[c] *= layer->color[c];
}

uint32_t layerGetCompositingMode(const EngineLayer* layer) { return layer->compositingMode; }

// The mode is compiled into the backdrop shaders as a define, so a change needs another program
// and not just a new uniform.
void layerSetCompositingMode(EngineLayer* layer, uint32_t mode) {
    if (layer->compositingMode == mode) return;
    layer->compositingMode = mode;
    layerUpdateProgram(layer);
}

// Does nothing without a backdrop. Modes 0 and 1 drop the alpha layer; higher ones attach the
// given layer only if none is attached yet, so passing a different one later has no effect. A
// newly attached layer is cleared, which leaves its framebuffer bound. The mode itself is a
// draw-time value, so the program changes only when the alpha layer comes or goes.
void layerSetAlphaMode(EngineLayer* layer, uint32_t mode, EngineLayer* alphaLayer) {
    if (!layer->auxiliaryLayer) return;
    EngineLayer* before = layer->alphaLayer;
    if (mode <= 1) {
        layer->alphaLayer = nullptr;
    } else if (!layer->alphaLayer && alphaLayer) {
        layer->alphaLayer = alphaLayer;
        layerClear(alphaLayer);
    }
    layer->alphaMode = mode;
    if (layer->alphaLayer != before) layerUpdateProgram(layer);
}

void layerSetAlphaLevel(EngineLayer* layer, float level) { layer->alphaLevel = level; }
void layerSetWetOpacity(EngineLayer* layer, float opacity) { layer->wetOpacity = opacity; }

void layerSetEraser(EngineLayer* layer, bool eraser) {
    layer->eraser = eraser;
    layerUpdateProgram(layer);
}

EngineLayer* layerGetAuxiliaryLayer(const EngineLayer* layer) { return layer->auxiliaryLayer; }

void layerSetAuxiliaryLayer(EngineLayer* layer, EngineLayer* auxiliary) {
    if (layer->auxiliaryLayer == auxiliary) return;
    layer->auxiliaryLayer = auxiliary;
    layerUpdateProgram(layer);
}

EngineLayer* layerGetAlphaLayer(const EngineLayer* layer) { return layer->alphaLayer; }
GLuint layerGetAlphaLayerTexture(const EngineLayer* layer) {
    return layer->alphaLayer ? currentTexture(layer->alphaLayer) : 0;
}

// The layer keeps a plain pointer to the mask, which must outlive its use here. Mask presence and
// mode are part of the shader variant, while the offset is read at draw time.
void layerSetMaskLayer(EngineLayer* layer, EngineLayer* mask, int32_t mode) {
    layer->maskLayer = mask;
    layer->maskMode = mode;
    layerUpdateProgram(layer);
}

void layerSetMaskOffset(EngineLayer* layer, float x, float y) {
    layer->maskOffset[0] = x;
    layer->maskOffset[1] = y;
}

float layerGetOpacity(const EngineLayer* layer) { return layer->color[3]; }
void layerSetOpacity(EngineLayer* layer, float opacity) { layer->color[3] = opacity; }
// The colour getters return pointers into the layer, so writing through them takes effect without
// a setter. The tint and grain colours are straight and get premultiplied in drawWith; the paper
// colour is passed on as it is.
float* layerGetColor(EngineLayer* layer) { return layer->color; }
float* layerGetPaperColor(EngineLayer* layer) { return layer->paperColor; }
float* layerGetGrainColor(EngineLayer* layer) { return layer->grainColor; }
void layerSetBlendSource(EngineLayer* layer, uint32_t factor) { layer->blendSource = factor; }
void layerSetBlendDestination(EngineLayer* layer, uint32_t factor) { layer->blendDestination = factor; }
bool layerIsHidden(const EngineLayer* layer) { return layer->hidden; }
void layerSetHidden(EngineLayer* layer, bool hidden) { layer->hidden = hidden; }
bool layerIsDirty(const EngineLayer* layer) { return layer->dirty; }
void layerSetDirty(EngineLayer* layer, bool dirty) { layer->dirty = dirty; }
bool layerIsEmpty(const EngineLayer* layer) { return layer->empty; }
// Marks the layer dirty whichever way the flag is set.
void layerSetEmpty(EngineLayer* layer, bool empty) {
    layer->empty = empty;
    layer->dirty = 1;
}
bool layerIsAlphaLocked(const EngineLayer* layer) { return layer->alphaLocked; }
void layerSetAlphaLocked(EngineLayer* layer, bool locked) { layer->alphaLocked = locked; }
bool layerIsGrouped(const EngineLayer* layer) { return layer->grouped; }
void layerSetGrouped(EngineLayer* layer, bool grouped) { layer->grouped = grouped; }
bool layerGetCompositeAlphaLocked(const EngineLayer* layer) { return layer->compositeAlphaLocked; }
void layerSetCompositeAlphaLocked(EngineLayer* layer, bool locked) { layer->compositeAlphaLocked = locked; }

float layerGetWidth(const EngineLayer* layer) { return layer->width; }
float layerGetHeight(const EngineLayer* layer) { return layer->height; }
float layerGetScale(const EngineLayer* layer) { return layer->scale; }
const float* layerGetBounds(const EngineLayer* layer) { return layer->bounds; }
const float* layerGetCenter(const EngineLayer* layer) { return layer->center; }
void layerSetCenter(EngineLayer* layer, float x, float y) {
    layer->center[0] = x;
    layer->center[1] = y;
}
const float* layerGetSize(const EngineLayer* layer) { return layer->size; }
void layerSetSize(EngineLayer* layer, float w, float h) {
    layer->size[0] = w;
    layer->size[1] = h;
}
float layerGetRotation(const EngineLayer* layer) { return layer->rotation; }
// Brings angles into one turn: fmod keeps the sign, so -π/2 gets a full turn added and is stored
// as 3π/2.
void layerSetRotation(EngineLayer* layer, float angle) {
    float normalised = std::fmod(angle, (2 * std::numbers::pi_v<float>));
    if (normalised < 0) normalised += (2 * std::numbers::pi_v<float>);
    layer->rotation = normalised;
}
// Gives the frame before rotation: centre (50, 40) and size 20x10 yield (40, 35, 20, 10).
void layerGetFrame(const EngineLayer* layer, float frame[4]) {
    frame[0] = layer->center[0] - layer->size[0] / 2;
    frame[1] = layer->center[1] - layer->size[1] / 2;
    frame[2] = layer->size[0];
    frame[3] = layer->size[1];
}
void layerSetViewport(EngineLayer* layer, float x, float y, float w, float h) {
    float viewport[4] = {x, y, w, h};
    std::memcpy(layer->viewport, viewport, sizeof viewport);
}
GLuint layerGetTexture(const EngineLayer* layer) { return currentTexture(layer); }

// For two buffers this is the texture layerBind renders into; with a single buffer it is the
// current one.
GLuint layerOtherTexture(EngineLayer* layer) {
    return bufferTexture(layer, layer->twoBuffers ? 1 - layer->currentBuffer : layer->currentBuffer);
}

// A null pointer and the name "null" both remove the paper. Asking for the name already loaded
// keeps the texture. No pixels change here: the new paper appears with the next layerClear.
void layerSetPaperTexture(EngineLayer* layer, const char* resourceName) {
    bool none = !resourceName || !std::strcmp(resourceName, "null");
    if (none && !layer->paperTexture) return;
    if (!none && layer->paperTexture && layer->paperTexture->requestedName == resourceName) return;
    textureFree(layer->paperTexture);
    layer->paperTexture = none ? nullptr : textureLoad(resourceName, layer->scale * 0.5f);
}

const char* layerGetPaperTextureName(const EngineLayer* layer) { return textureGetName(layer->paperTexture); }
GLuint layerGetPaperGLTexture(const EngineLayer* layer) { return textureGetGLTexture(layer->paperTexture); }
void layerGetPaperPlacement(const EngineLayer* layer, float placement[4]) {
    for (int i = 0; i < 4; ++i) placement[i] = layer->paperTexture ? layer->paperTexture->placement[i] : 0;
}

void layerSetGrainTexture(EngineLayer* layer, int index, const char* resourceName) {
    if (index < 0 || index > 2) return;
    EngineGrainSlot& slot = layer->grains[index];
    bool none = !resourceName || !std::strcmp(resourceName, "null");
    if (none && !slot.texture) return;
    if (!none && slot.texture && slot.texture->requestedName == resourceName) return;
    textureFree(slot.texture);
    slot.texture = none ? nullptr : textureLoad(resourceName, layer->scale * 0.5f);
    // Gaining or losing a grain texture can flip hasGrain, and with it the shader that must be
    // used.
    layerUpdateProgram(layer);
}

// A name that is already loaded returns early without looking at the pixels, so changed image data
// needs a new name. The layer owns the texture it creates.
void layerSetGrainImage(EngineLayer* layer, int index, const char* name, int width, int height, GLenum format,
                        const void* pixels, float patternWidth, float patternHeight) {
    if (index < 0 || index > 2) return;
    EngineGrainSlot& slot = layer->grains[index];
    bool none = !name || !std::strcmp(name, "null");
    if (!none && slot.texture && slot.texture->requestedName == name) return;
    textureFree(slot.texture);
    slot.texture = none ? nullptr
                        : textureCreateFromPixels(name, width, height, format, pixels, patternWidth, patternHeight,
                                                  layer->scale * 0.5f);
    layerUpdateProgram(layer);
}

// Crossing 0 turns the slot on or off, so the program is chosen again. Scale, rotation and mode
// are read at each draw and need no such step.
void layerSetGrainPower(EngineLayer* layer, int index, float power) {
    if (index < 0 || index > 2) return;
    layer->grains[index].power = power;
    layerUpdateProgram(layer);
}
void layerSetGrainScale(EngineLayer* layer, int index, float scale) {
    if (index >= 0 && index <= 2) layer->grains[index].scale = scale;
}
void layerSetGrainRotation(EngineLayer* layer, int index, float rotation) {
    if (index >= 0 && index <= 2) layer->grains[index].rotation = rotation;
}
void layerSetGrainMode(EngineLayer* layer, int index, int32_t mode) {
    if (index >= 0 && index <= 2) layer->grains[index].mode = mode;
}
// Placement belongs to the texture and not to the slot, so it has to be set after the texture is
// loaded, and replacing the texture discards it.
void layerSetGrainPlacement(EngineLayer* layer, int index, float x, float y, float w, float h) {
    if (index >= 0 && index <= 2 && layer->grains[index].texture) textureSetPlacement(layer->grains[index].texture, x, y, w, h);
}
void layerGetGrainPlacement(const EngineLayer* layer, int index, float placement[4]) {
    const EngineTexture* texture = index >= 0 && index <= 2 ? layer->grains[index].texture : nullptr;
    for (int i = 0; i < 4; ++i) placement[i] = texture ? texture->placement[i] : 0;
}

EngineFillAnimation* fillAnimationCreate(float x, float y) {
    auto* animation = new EngineFillAnimation;
    animation->x = x;
    animation->y = y;
    animation->program = programGet("fillAnimationShader");
    return animation;
}

void fillAnimationFree(EngineFillAnimation* animation) {
    if (!animation) return;
    programRelease(animation->program);
    delete animation;
}

// The layer takes ownership and frees the previous animation, so older pointers to that one become
// invalid. The equality check keeps it from freeing the animation being set; null removes the
// animation.
void layerSetFillAnimation(EngineLayer* layer, EngineFillAnimation* animation) {
    if (layer->fillAnimation == animation) return;
    fillAnimationFree(layer->fillAnimation);
    layer->fillAnimation = animation;
}

void layerResetFillAnimation(EngineLayer* layer) {
    if (layer->fillAnimation) layer->fillAnimation->progress = 0;
}

// Progress may run past the total, which is why the check for completion uses >=. A layer without
// an animation counts as done.
void layerAdvanceFillAnimation(EngineLayer* layer, int32_t steps) {
    if (layer->fillAnimation) layer->fillAnimation->progress += steps;
}

bool layerIsFillAnimationDone(const EngineLayer* layer) {
    return !layer->fillAnimation || layer->fillAnimation->progress >= layer->fillAnimation->totalSteps;
}

void layerBind(EngineLayer* layer) {
    // Whatever is drawn next lands in the texture this framebuffer renders into (the
    // other one of a crosswise pair); caches of this layer's pixels see a new stamp.
    const GLuint written = bufferTexture(layer, layer->twoBuffers ? 1 - layer->currentBuffer : layer->currentBuffer);
    // bufferTexture has to come first: with currentBuffer 1 the target is texture 0, which may be
    // deferred and would otherwise not be attached to this framebuffer yet.
    glBindFramebuffer(GL_FRAMEBUFFER, layer->buffers[layer->currentBuffer].framebuffer);
    cvTextureNoteWritten(written);
    glViewport(static_cast<GLint>(layer->viewport[0]), static_cast<GLint>(layer->viewport[1]),
               static_cast<GLsizei>(layer->viewport[2]), static_cast<GLsizei>(layer->viewport[3]));
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
}

void layerBindTexture(EngineLayer* layer) { glStateSetTexture(currentTexture(layer), 0, nullptr); }

// Clears the layer and the chain of alpha layers behind it to their paper, texture or plain
// colour. It goes through layerBind, so a two-buffer layer shows the result only after
// layerSwapBuffers, and the last layer's framebuffer stays bound.
void layerClear(EngineLayer* layer) {
    for (EngineLayer* link = layer; link; link = link->alphaLayer) {
        link->dirty = 1;
        link->empty = 1;
        if (link->paperTexture && link->paperTexture->glTexture) {
            const float* p = link->paperTexture->placement;
            layerFillWithTexture(link, link->paperTexture->glTexture, link->paperColor, p[0], p[1], p[2], p[3]);
        } else {
            layerBind(link);
            glClearColor(link->paperColor[0], link->paperColor[1], link->paperColor[2], link->paperColor[3]);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        if (link->alphaLayer == layer) break;  // a chain that loops back ends here
    }
}

// Replaces the pixels with the tiled texture, or with the plain colour if the texture is 0.
// Blending ONE, ZERO ignores what was there, and the colour is used without premultiplying. The
// layer's framebuffer stays bound, even if no program is found.
void layerFillWithTexture(EngineLayer* layer, GLuint glTexture, const float color[4], float x, float y, float w, float h) {
    layerBind(layer);
    EngineProgram* program = programGet(glTexture ? "basicShader" : "colorShader");
    if (!program) return;
    float W = layer->width, H = layer->height;
    glStateSetRectangleProjection(0, 0, W, H);
    glStateSetBlend(GL_ONE, GL_ZERO);
    glStateSetColor(color, 0, program);
    const float positions[8] = {0, H, W, H, 0, 0, W, 0};
    float tw = w > 0 ? w : W, th = h > 0 ? h : H;
    // A 512x512 layer with a 256x256 pattern at 0,0 gets s from 0 to 2 and t from 0 to -2. A
    // pattern size that is not positive falls back to the layer's own size, giving one copy.
    const float texCoords[8] = {x / tw, y / th, x / tw + W / tw, y / th, x / tw, y / th - H / th, x / tw + W / tw, y / th - H / th};
    glStateSetPositionArray(positions, 0, program);
    if (glTexture) {
        glStateSetTexture(glTexture, 0, program);
        glStateSetTexCoordArray(texCoords, 0, 0, program);
    }
    glStateDrawArrays(GL_TRIANGLE_STRIP, 0, 4, program);
    if (glTexture) {
        glStateSetTexture(0, 0, program);
        glStateSetTexCoordArray(nullptr, 0, 0, program);
    }
    glStateSetPositionArray(nullptr, 0, program);
    glStateSelectNone();
    programRelease(program);
}

// An attached fill animation replaces the layer's own program for as long as it is set, finished
// or not.
void layerDraw(EngineLayer* layer, bool interpolate, float vx, float vy, float vw, float vh, float cx, float cy,
               float sw, float sh, float rotation) {
    EngineProgram* program = layer->fillAnimation ? layer->fillAnimation->program : layer->program;
    drawWith(layer, program, interpolate, vx, vy, vw, vh, cx, cy, sw, sh, rotation);
}

void layerDrawRect(EngineLayer* layer, bool interpolate, float vx, float vy, float vw, float vh, float dx, float dy,
                   float dw, float dh) {
    layerDraw(layer, interpolate, vx, vy, vw, vh, dx + dw / 2, dy + dh / 2, dw, dh, 0);
}

void layerDrawWithMaskProgram(EngineLayer* layer, bool interpolate, float vx, float vy, float vw, float vh, float dx,
                              float dy, float dw, float dh) {
    drawWith(layer, layer->maskProgram, interpolate, vx, vy, vw, vh, dx + dw / 2, dy + dh / 2, dw, dh, 0);
}

// Uses nearest filtering only if texels fall exactly on pixels: upright, same size as the view and
// whole-numbered edges. A 100-wide layer centred at 50 in a 100-wide view qualifies horizontally;
// centred at 50.25 its left edge is 0.25 and it is interpolated.
void layerDrawTransformed(EngineLayer* layer, float vx, float vy, float vw, float vh) {
    float left = layer->center[0] - layer->size[0] / 2;
    float top = layer->center[1] - layer->size[1] / 2;
    auto whole = [](float v) { return std::fabs(v - std::round(v)) < kLayerTolerance; };
    bool pixelExact = isUpright(layer->rotation) && std::fabs(layer->size[0] - vw) < kLayerTolerance &&
                      std::fabs(layer->size[1] - vh) < kLayerTolerance && whole(left) && whole(top);
    layerDraw(layer, !pixelExact, vx, vy, vw, vh, layer->center[0], layer->center[1], layer->size[0], layer->size[1],
              layer->rotation);
}

// Only the index flips. If texture 0 was current, the draw went into texture 1, which now becomes
// the one read, and the next draw goes to texture 0, still holding the older picture. A single
// buffer has nothing to swap, so its commands are just flushed.
void layerSwapBuffers(EngineLayer* layer) {
    if (!layer->twoBuffers) {
        glFlush();
        return;
    }
    layer->currentBuffer = 1 - layer->currentBuffer;
}

// Renders the current texture into the other one without swapping, so later drawing can build on
// the same picture. The layer's settings are borrowed for the copy and must all be restored before
// returning.
void layerCopyToBackBuffer(EngineLayer* layer) {
    if (!layer->twoBuffers) return;
    EngineLayer* auxiliary = layer->auxiliaryLayer;
    // The pointer is put aside directly because layerSetFillAnimation would free the animation.
    EngineFillAnimation* animation = layer->fillAnimation;
    // A plain copy: no backdrop, no reveal, full opacity, no blending.
    layer->fillAnimation = nullptr;
    float color[4];
    std::memcpy(color, layer->color, sizeof color);
    uint32_t source = layer->blendSource, destination = layer->blendDestination;
    layer->color[0] = layer->color[1] = layer->color[2] = layer->color[3] = 1;
    layer->blendSource = GL_ONE;
    layer->blendDestination = GL_ZERO;
    // Going through the setter also switches to a program without a backdrop, and the second call
    // after the draw switches back.
    if (auxiliary) layerSetAuxiliaryLayer(layer, nullptr);
    layerBind(layer);
    const float* b = layer->bounds;
    layerDrawRect(layer, false, b[0], b[1], b[2], b[3], b[0], b[1], b[2], b[3]);
    if (auxiliary) layerSetAuxiliaryLayer(layer, auxiliary);
    std::memcpy(layer->color, color, sizeof color);
    layer->blendSource = source;
    layer->blendDestination = destination;
    layer->fillAnimation = animation;
}

// Must run after any change to what chooseProgram looks at: backdrop, alpha layer, masks and their
// modes, active grain, eraser or compositing mode. Otherwise drawWith would set up units and
// uniforms for a different shader.
void layerUpdateProgram(EngineLayer* layer) {
    EngineProgram* program = chooseProgram(layer);
    replaceProgram(layer->program, program);
}

EngineProgram* layerProgramGet(const char* name, uint32_t mode, int32_t auxiliaryMaskMode, int32_t alphaMaskMode) {
    // Folding 5 into 1 before the name is built lets both modes share one shader variant; drawWith
    // still passes the layer's unfolded mode to glStateSetCompositing.
    if (mode == 5) mode = 1;
    char cacheName[512];
    // The name carries each value that alters the source, for example "layersShader:3,30,30", so
    // different variants don't share a name. A new define would need a place in it too.
    std::snprintf(cacheName, sizeof cacheName, "%s:%u,%d,%d", name, mode, auxiliaryMaskMode, alphaMaskMode);
    std::string prelude = "#define layerBlendMode " + std::to_string(mode) + "\n";
    if (auxiliaryMaskMode != 30) prelude += "#define auxiliaryLayerBlendMode " + std::to_string(auxiliaryMaskMode) + "\n";
    if (alphaMaskMode != 30) prelude += "#define auxiliaryAlphaLayerBlendMode " + std::to_string(alphaMaskMode) + "\n";
    return programGetWithPreludes(cacheName, nullptr, prelude.c_str());
}
