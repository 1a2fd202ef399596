/*
 * Makes, draws, hit-tests and frees the floating sticker. Creation uploads the pixels to a texture
 * and keeps a second copy in a cache block, which may be locked for reading or handed over to a
 * new owner. Drawing, bounds and hit testing share one placement (centre, size, rotation) and one
 * unit space of −0.5 … 0.5, in which the outline is stored too. The centre and size setters raise
 * the modified flag, so code that wants an unmodified sticker has to clear the flag after placing
 * it. Drawing also picks texture filter and sampling from the current placement.
 */
#include "engine/sticker/EngineSticker.h"

#include "engine/cache/CacheData.h"
#include "engine/gl/EngineGLState.h"
#include "engine/gl/TextureReleases.h"
#include "engine/gl/EngineProgram.h"
#include "engine/selection/Placement.h"
#include "engine/selection/PointPath.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Serves two units: pixels when sizes and edges are compared, radians in the hit test.
constexpr float kStickerTolerance = 1e-5f;

// The program has to match the texture's format as well as the sampling mode, because stickerDraw
// feeds it different tint values and uniforms for each.
const char* programName(uint32_t format, bool multisample) {
    if (format == GL_ALPHA) return multisample ? "msaaPremultipliedAlphaOnlyShader" : "basicPremultipliedAlphaOnlyShader";
    return multisample ? "msaaShader" : "basicShader";
}

// Returns 0 when GL gives no texture name; the caller then abandons the sticker.
GLuint makeTexture(uint32_t width, uint32_t height, uint32_t format, const uint8_t* pixels) {
    GLuint texture = 0;
    glGenTextures(1, &texture);
    if (!texture) return 0;
    glBindTexture(GL_TEXTURE_2D, texture);
    // Rows arrive tightly packed. With the default alignment of 4, a GL_ALPHA row 5 pixels wide
    // would be read as 8 bytes and the image would shear.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(format), static_cast<GLsizei>(width),
                 static_cast<GLsizei>(height), 0, format, GL_UNSIGNED_BYTE, pixels);
    // OpenGL ES 2 samples textures whose sides are not powers of two only with clamped edges and a
    // filter without mipmaps, and stickers come in any size.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindTexture(GL_TEXTURE_2D, 0);
    return texture;
}

// Shown at its own pixel size, upright and on whole pixels: every texel lands on one pixel.
bool pixelExact(const EngineSticker* s) {
    // Both neighbours are checked because rounding can fall on either side: 2.999999 is far from
    // its floor but close to its ceiling. The edges are tested, not the centre: 5 pixels wide at
    // centre 10.5 starts at 8, which is whole.
    auto whole = [](float v) { return std::fabs(v - std::floor(v)) < kStickerTolerance || std::fabs(v - std::ceil(v)) < kStickerTolerance; };
    return placementIsUpright(s->rotation) && std::fabs(s->sizeW - static_cast<float>(s->width)) < kStickerTolerance &&
           std::fabs(s->sizeH - static_cast<float>(s->height)) < kStickerTolerance && whole(s->centerX - s->sizeW / 2) &&
           whole(s->centerY - s->sizeH / 2);
}

// Relies on the translation and rotation stickerDraw has left in the matrix. The scale added here
// takes the outline from sticker units to view pixels, so the call has to come after the quad is
// drawn.
void drawOutline(EngineSticker* s, float w, float h) {
    if (!s->outline || !s->outlineProgram || s->outlineWidth <= 0) return;
    matrixScale(s->sizeW, s->sizeH, 1);
    glStateSetBlend(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glStateSetLineWidth(s->outlineWidth * s->scale);
    // The last value shrinks as the display scale grows, 150 at scale 2; a scale of zero or less
    // counts as 1, which avoids a division by zero.
    const float ants[4] = {w, h, s->dashPhase, 300 / (s->scale > 0 ? s->scale : 1)};
    glStateSetColor(ants, 0, s->outlineProgram);
    pathDrawLineStrip(s->outline, s->outlineProgram);
}

}  // namespace

EngineSticker* stickerCreate(uint32_t width, uint32_t height, uint32_t format, const uint8_t* pixels,
                             bool autorotate, float scale, float time) {
    if (width == 0 || height == 0 || (format != GL_RGBA && format != GL_ALPHA)) return nullptr;
    auto* sticker = new EngineSticker;
    sticker->width = width;
    sticker->height = height;
    sticker->format = format;
    sticker->texture = makeTexture(width, height, format, pixels);
    if (!sticker->texture) {
        delete sticker;
        return nullptr;
    }
    sticker->program = programGet(programName(format, false));
    sticker->autorotate = autorotate ? 1 : 0;
    sticker->sizeW = static_cast<float>(width);
    sticker->sizeH = static_cast<float>(height);
    sticker->scale = scale;
    sticker->dashPhase = time;
    // Widening before the multiplication keeps large dimensions from wrapping in 32 bits where
    // size_t is wider.
    const size_t length = static_cast<size_t>(width) * height * (format == GL_ALPHA ? 1 : 4);
    uint8_t* bytes = nullptr;
    sticker->pixels = cacheBlockCreate(length, &bytes);
    // The copy is optional: without it the sticker still draws from its texture, but
    // stickerLockPixels returns null.
    if (sticker->pixels) {
        if (pixels) std::memcpy(bytes, pixels, length);
        else std::memset(bytes, 0, length);
        cacheBlockEndAccess(sticker->pixels);
    }
    return sticker;
}

// Accepts null, which canvasRemoveSticker depends on. The outline, its program and the pixel copy
// may each be absent, the last because stickerTakePixelCopy gave it away.
void stickerFree(EngineSticker* sticker) {
    if (!sticker) return;
    programRelease(sticker->program);
    programRelease(sticker->outlineProgram);
    if (sticker->texture) {
        textureReleasesSettle();
        glDeleteTextures(1, &sticker->texture);
    }
    pathFree(sticker->outline);
    cacheBlockFree(sticker->pixels);
    delete sticker;
}

void stickerSetMultisample(EngineSticker* sticker, bool multisample) {
    if ((sticker->multisample != 0) == multisample) return;
    // The new program is fetched before the old one is released, so a failed lookup leaves program
    // and flag as they were and still in agreement.
    EngineProgram* program = programGet(programName(sticker->format, multisample));
    if (!program) return;
    programRelease(sticker->program);
    sticker->program = program;
    sticker->multisample = multisample ? 1 : 0;
}

// Position is ignored here, unlike in pixelExact: a sticker at its own size but half a pixel off
// needs no multisampling, yet is drawn with linear filtering.
bool stickerNeedsResampling(const EngineSticker* s) {
    return !placementIsUpright(s->rotation) || std::fabs(s->sizeW - static_cast<float>(s->width)) >= kStickerTolerance ||
           std::fabs(s->sizeH - static_cast<float>(s->height)) >= kStickerTolerance;
}

// Turns the point back by the sticker's rotation and divides by its size to reach sticker units.
// With centre (100, 100), size 200 × 50 and a quarter turn, the point (100, 150) becomes the
// offset (50, 0) and then (0.25, 0), which is inside.
bool stickerHitTest(const EngineSticker* s, float x, float y) {
    double dx = x - s->centerX, dy = y - s->centerY;
    if (std::fabs(s->rotation) >= kStickerTolerance) {
        double c = std::cos(-static_cast<double>(s->rotation)), n = std::sin(-static_cast<double>(s->rotation));
        double rx = dx * c - dy * n, ry = dx * n + dy * c;
        dx = rx, dy = ry;
    }
    // A sticker with no extent cannot be hit, and the divisions below need non-zero sizes.
    if (s->sizeW == 0 || s->sizeH == 0) return false;
    const auto u = static_cast<float>(dx / s->sizeW), v = static_cast<float>(dy / s->sizeH);
    if (s->outline) return pathContains(s->outline, u, v);
    return u >= -0.5f && u <= 0.5f && v >= -0.5f && v <= 0.5f;
}

void stickerDraw(EngineSticker* s, float x, float y, float w, float h) {
    if (!s->program) return;
    glStateSetRectangleProjection(x, y, w, h);
    matrixTranslate(s->centerX, s->centerY, 0);
    if (!placementIsUpright(s->rotation)) matrixRotate(0, 0, 1, s->rotation);

    // The texture's first row is the sticker's top, which y-down drawing puts at −h/2.
    const float hw = s->sizeW / 2, hh = s->sizeH / 2;
    const float positions[8] = {-hw, hh, hw, hh, -hw, -hh, hw, -hh};
    static const float texCoords[8] = {0, 1, 1, 1, 0, 0, 1, 0};
    glStateSetBlend(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // Blending with GL_ONE expects premultiplied colour, so for RGBA the tint (1, 0.5, 0, 0.5) is
    // sent as (0.5, 0.25, 0, 0.5). Alpha-only stickers pass the tint unmultiplied.
    float colour[4] = {s->tint[0], s->tint[1], s->tint[2], s->tint[3]};
    if (s->format == GL_RGBA)
        for (int c = 0; c < 3; ++c) colour[c] *= s->tint[3];
    glStateSetColor(colour, 0, s->program);
    if (s->multisample) {
        // Four sample offsets, in eighths of a displayed pixel.
        const float ux = 1 / (8 * s->sizeW), uy = 1 / (8 * s->sizeH);
        const float first[4] = {-3 * ux, 3 * uy, 1 * ux, 3 * uy};
        const float second[4] = {-1 * ux, 1 * uy, 3 * ux, 1 * uy};
        glStateSetColor(first, 1, s->program);
        glStateSetColor(second, 2, s->program);
    }
    glStateSetTexture(s->texture, 0, s->program);
    // Filters belong to the bound texture, so they are set after binding, and on each draw because
    // moving or scaling the sticker changes the choice. Nearest keeps texels unblurred when they
    // match pixels one to one.
    const GLint filter = pixelExact(s) ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glStateSetPositionArray(positions, 0, s->program);
    glStateSetTexCoordArray(texCoords, 0, 0, s->program);
    glStateDrawArrays(GL_TRIANGLE_STRIP, 0, 4, s->program);
    // The position array lives on this function's stack, so its pointer must not stay set after
    // the return.
    glStateSetTexture(0, 0, s->program);
    glStateSetTexCoordArray(nullptr, 0, 0, s->program);
    glStateSetPositionArray(nullptr, 0, s->program);
    drawOutline(s, w, h);
    glStateSelectNone();
}

// Rotates the four corners, takes their extremes and widens them by half the line. A 100 × 40
// sticker at (50, 50) with a quarter turn gives (30, 0, 40, 100); a line of width 1 at scale 2
// makes it (29, −1, 42, 102).
bool stickerGetDrawnBounds(const EngineSticker* s, float out[4]) {
    if (!s || !s->program) return false;
    // The quad spans −0.5 … 0.5 sticker units; the outline may reach a little further.
    float minU = -0.5f, minV = -0.5f, maxU = 0.5f, maxV = 0.5f, halfLine = 0;
    if (s->outline && s->outlineProgram && s->outlineWidth > 0 && pathPointCount(s->outline) > 0) {
        const EnginePathBounds b = pathGetBounds(s->outline);
        minU = std::min(minU, b.minX), minV = std::min(minV, b.minY);
        maxU = std::max(maxU, b.maxX), maxV = std::max(maxV, b.maxY);
        halfLine = std::fabs(s->outlineWidth * s->scale) / 2;
    }
    const bool upright = placementIsUpright(s->rotation);
    const float c = upright ? 1 : std::cos(s->rotation), n = upright ? 0 : std::sin(s->rotation);
    float left = 0, top = 0, right = 0, bottom = 0;
    for (int corner = 0; corner < 4; ++corner) {
        const float u = (corner & 1 ? maxU : minU) * s->sizeW, v = (corner & 2 ? maxV : minV) * s->sizeH;
        const float x = s->centerX + u * c - v * n, y = s->centerY + u * n + v * c;
        // Corner 0 seeds the extremes, so the initial zeros never enter the box.
        left = corner ? std::min(left, x) : x, right = corner ? std::max(right, x) : x;
        top = corner ? std::min(top, y) : y, bottom = corner ? std::max(bottom, y) : y;
    }
    out[0] = left - halfLine;
    out[1] = top - halfLine;
    out[2] = right - left + 2 * halfLine;
    out[3] = bottom - top + 2 * halfLine;
    return true;
}

uint32_t stickerGetWidth(const EngineSticker* s) { return s->width; }
uint32_t stickerGetHeight(const EngineSticker* s) { return s->height; }
uint32_t stickerGetFormat(const EngineSticker* s) { return s->format; }

const uint8_t* stickerLockPixels(EngineSticker* s) { return s->pixels ? cacheBlockBeginAccess(s->pixels) : nullptr; }
void stickerUnlockPixels(EngineSticker* s) {
    if (s->pixels) cacheBlockEndAccess(s->pixels);
}

// Ownership moves to the caller. The pointer is cleared so that stickerFree does not free the
// block a second time.
CacheBlock* stickerTakePixelCopy(EngineSticker* s) {
    CacheBlock* block = s->pixels;
    s->pixels = nullptr;
    return block;
}

void stickerGetCenter(const EngineSticker* s, float* x, float* y) { *x = s->centerX, *y = s->centerY; }
void stickerSetCenter(EngineSticker* s, float x, float y) {
    s->centerX = x, s->centerY = y;
    s->modified = 1;
}
void stickerGetSize(const EngineSticker* s, float* w, float* h) { *w = s->sizeW, *h = s->sizeH; }
void stickerSetSize(EngineSticker* s, float w, float h) {
    s->sizeW = w, s->sizeH = h;
    s->modified = 1;
}
float stickerGetRotation(EngineSticker* s) {
    s->modified = 1;
    return s->rotation;
}
void stickerSetRotation(EngineSticker* s, float radians) { s->rotation = placementNormalizeAngle(radians); }
bool stickerIsCopyable(const EngineSticker* s) { return s->copyable != 0; }
void stickerSetCopyable(EngineSticker* s, bool copyable) { s->copyable = copyable ? 1 : 0; }
bool stickerIsTinted(const EngineSticker* s) { return s->tinted != 0; }
void stickerSetTinted(EngineSticker* s, bool tinted) {
    s->tinted = tinted ? 1 : 0;
    // stickerDraw multiplies by the tint whether or not the flag is set, so only white brings back
    // the sticker's own colours.
    if (!tinted) s->tint[0] = s->tint[1] = s->tint[2] = s->tint[3] = 1;
}
void stickerSetTint(EngineSticker* s, float r, float g, float b, float a) {
    s->tint[0] = r, s->tint[1] = g, s->tint[2] = b, s->tint[3] = a;
}
bool stickerIsModified(const EngineSticker* s) { return s->modified != 0 || s->copiedFromLayer == 0; }
void stickerSetModified(EngineSticker* s, bool modified) { s->modified = modified ? 1 : 0; }
void stickerSetOutlineWidth(EngineSticker* s, float width) { s->outlineWidth = width; }
void stickerSetDashPhase(EngineSticker* s, float phase) { s->dashPhase = phase; }
