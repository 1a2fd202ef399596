/*
 * Draws the canvas cursor as a tool icon, a brush dab or, when the dab would be too small, a
 * crosshair. The setters choose the image and the geometry, and cursorDraw then picks the form
 * from the mode and size, a choice cursorGetDrawnBounds repeats to report the area covered. Call
 * cursorSetTip before cursorUpdateOrientation, which applies squash and tilt only once a texture
 * is loaded. The texture is held by name in the texture cache and the programs are taken at the
 * first draw; cursorFree gives them back. The last position is shared by all cursors.
 */
#include "engine/overlays/Cursor.h"

#include "engine/brushes/Brush.h"
#include "engine/brushes/Smudge.h"
#include "engine/gl/EngineGLState.h"
#include "engine/gl/EngineProgram.h"
#include "engine/input/EngineInputEvents.h"
#include "engine/textures/TextureCache.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int32_t kPencilKind = 2;

// Where the last cursor was made or moved: a new cursor appears there, not at the corner.
float lastPosition[2] = {0, 0};

// Indexed by mode, so the order must follow the mode numbers, with an entry for each one below
// kCursorBrush.
const char* const kIcons[] = {"cursors/plus.magnifyingglass.png", "cursors/minus.magnifyingglass.png",
                              "cursors/hand.raised.png"};

char* copyOf(const char* text) { return text ? strdup(text) : nullptr; }

// The field owns its string. The old text is freed before the copy is made, so value must not
// point into it.
void replaceString(const char*& field, const char* value) {
    std::free(const_cast<char*>(field));
    field = copyOf(value);
}

bool sameText(const char* a, const char* b) { return a == b || (a && b && std::strcmp(a, b) == 0); }

// The cache is told by name, so textureName has to stay until the release. Everything is cleared
// afterwards, which makes a second call harmless.
void releaseCursorTexture(EngineCursor* cursor) {
    if (cursor->texture && cursor->textureName) textureRelease(cursor->textureName);
    cursor->texture = 0;
    cursor->textureWidth = cursor->textureHeight = 0;
    replaceString(cursor->textureName, nullptr);
}

bool cursorNameEndsWith(const std::string& text, const char* suffix) {
    const size_t n = std::strlen(suffix);
    return text.size() >= n && text.compare(text.size() - n, n, suffix) == 0;
}

// The image the cursor shows: the icon of a tool mode, or the brush's tip. A tip list
// ("a.png:b.png") shows its first image; a generated dab has none.
void loadImage(EngineCursor* cursor) {
    const char* name = cursor->mode < kCursorBrush ? kIcons[cursor->mode] : cursor->tipName;
    if (!name || std::strncmp(name, "brushDab:", 9) == 0) {
        releaseCursorTexture(cursor);
        return;
    }
    const std::string whole = name;
    // With no colon, find returns npos and substr keeps the whole name.
    const std::string resource = whole.substr(0, whole.find(':'));
    // Keeps the texture already held, so repeated calls with the same tip don't release and
    // acquire it again.
    if (cursor->texture && sameText(cursor->textureName, resource.c_str())) return;
    releaseCursorTexture(cursor);
    GLuint texture = textureAcquire(resource.c_str(), cursorNameEndsWith(resource, "mipmap0.png") ? 2 : 0);
    // After a failed load the cursor has neither texture nor name, so the next call tries again.
    // Until then a dab is drawn untextured and an icon not at all.
    if (!texture) return;
    cursor->texture = texture;
    cursor->textureName = copyOf(resource.c_str());
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    cursor->textureWidth = static_cast<int32_t>(textureGetWidth(resource.c_str()));
    cursor->textureHeight = static_cast<int32_t>(textureGetHeight(resource.c_str()));
}

// The stamping brush whose dab and orientation the cursor shows.
Brush* stampingBrush(EngineBrush* brush) {
    if (!brush) return nullptr;
    for (EngineBrush* inner : brush->getBrushes())
        if (auto* stamping = dynamic_cast<Brush*>(inner)) return stamping;
    return nullptr;
}

// The signed angle of a (cosine, sine) pair, as the brush reads its own angles back.
float angleOf(const float pair[2]) {
    // Clamped because rounding can push a cosine just past 1, where acos gives NaN. The sine
    // supplies the sign: (0, 1) gives π/2 and (0, -1) gives -π/2.
    const float a = std::acos(std::fmax(-1.0f, std::fmin(1.0f, pair[0])));
    return pair[1] > 0 ? a : -a;
}

void setRotation(EngineCursor* cursor, float angle) {
    cursor->rotation[0] = std::cos(angle);
    cursor->rotation[1] = std::sin(angle);
}

void takePrograms(EngineCursor* cursor) {
    // Each program is fetched only while its pointer is null, so repeated draws take one reference
    // for cursorFree to release.
    if (!cursor->basicProgram) cursor->basicProgram = programGet("basicShader");
    if (!cursor->cursorProgram) cursor->cursorProgram = programGet("cursorShader");
    if (!cursor->colorProgram) cursor->colorProgram = programGet("colorShader");
}

void drawCrosshair(EngineCursor* cursor) {
    EngineProgram* program = cursor->colorProgram;
    if (!program) return;
    const float g = static_cast<float>(cursor->crosshairGap) * cursor->screenScale;
    const float l = static_cast<float>(cursor->crosshairLength) * cursor->screenScale;
    // Four arms around the origin, each from the gap out to the length: gap 2, length 6 and screen
    // scale 2 give arms from 4 to 12.
    const float lines[16] = {0, -g, 0, -l, 0, g, 0, l, -g, 0, -l, 0, g, 0, l, 0};
    const float colour[4] = {0, 0, 0, cursor->alpha};
    glStateSetBlend(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glStateSetColor(colour, 0, program);
    glStateSetPositionArray(lines, 0, program);
    glStateDrawArrays(GL_LINES, 0, 8, program);
    // The vertices live on this stack frame, so the array is unset before returning.
    glStateSetPositionArray(nullptr, 0, program);
}

// Four corners of a quad with half extents (hx, hy), turned by (c, s), as a strip.
void cursorStrip(float hx, float hy, float c, float s, float out[8]) {
    // This order forms a triangle strip and must match the texture coordinates in drawQuad, where
    // (-hx, -hy) takes (0, 0) and (-hx, hy) takes (0, 1).
    const float corners[4][2] = {{-hx, -hy}, {-hx, hy}, {hx, -hy}, {hx, hy}};
    for (int i = 0; i < 4; ++i) {
        out[i * 2] = corners[i][0] * c - corners[i][1] * s;
        out[i * 2 + 1] = corners[i][0] * s + corners[i][1] * c;
    }
}

void drawQuad(EngineProgram* program, const float positions[8]) {
    static const float coordinates[8] = {0, 0, 0, 1, 1, 0, 1, 1};
    glStateSetPositionArray(positions, 0, program);
    glStateSetTexCoordArray(coordinates, 0, 0, program);
    glStateDrawArrays(GL_TRIANGLE_STRIP, 0, 4, program);
    glStateSetPositionArray(nullptr, 0, program);
    glStateSetTexCoordArray(nullptr, 0, 0, program);
    glStateSetTexture(0, 0, program);
}

void drawDab(EngineCursor* cursor) {
    EngineProgram* program = cursor->cursorProgram;
    if (!program) return;
    const float c = cursor->rotation[0], s = cursor->rotation[1];
    // The size acts as a radius: view scale 2, size 10 and stretch 1 give a half extent of 20, so
    // the dab is 40 across.
    const float hx = cursor->viewScale * cursor->size * cursor->stretch[0];
    const float hy = cursor->viewScale * cursor->size * cursor->stretch[1];
    const float pixels = cursor->size * cursor->screenScale * cursor->viewScale;
    const float rx = cursor->stretch[0] * pixels, ry = cursor->stretch[1] * pixels;
    // The radii are divisors in the frame below, and a dab with no width or height has nothing to
    // show.
    if (rx == 0 || ry == 0) return;
    float positions[8];
    cursorStrip(hx, hy, c, s, positions);
    const float colour[4] = {0, 0, 0, cursor->alpha};
    // The inverse of the dab's turn divided by its pixel radii, stored by columns with the second
    // one negated. Unturned with both radii 20, the scale entries are 0.05 and -0.05.
    const float frame[4] = {c / rx, -s / ry, -s / rx, -c / ry};
    const float textured[4] = {cursor->texture ? 1.0f : 0.0f, 0, 0, 0};
    glStateSetBlend(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glStateSetColor(colour, 0, program);
    glStateSetColor(frame, 1, program);
    glStateSetColor(textured, 2, program);
    glStateSetTexture(cursor->texture, 0, program);
    drawQuad(program, positions);
}

void drawIcon(EngineCursor* cursor) {
    EngineProgram* program = cursor->basicProgram;
    if (!program || !cursor->texture) return;
    const float hw = static_cast<float>(cursor->textureWidth) * cursor->viewScale * 0.5f;
    const float hh = static_cast<float>(cursor->textureHeight) * cursor->viewScale * 0.5f;
    float positions[8];
    cursorStrip(hw, hh, 1, 0, positions);
    const float colour[4] = {0, 0, 0, cursor->alpha};
    // The source factor GL_ONE takes the colour as already multiplied by its alpha, unlike the dab
    // and the crosshair, which blend with GL_SRC_ALPHA.
    glStateSetBlend(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glStateSetColor(colour, 0, program);
    glStateSetTexture(cursor->texture, 0, program);
    drawQuad(program, positions);
}

}  // namespace

EngineCursor* cursorCreate(float screenScale) {
    auto* cursor = new EngineCursor;
    cursor->screenScale = screenScale;
    cursor->position[0] = lastPosition[0];
    cursor->position[1] = lastPosition[1];
    return cursor;
}

void cursorFree(EngineCursor* cursor) {
    if (!cursor) return;
    // These are still null if the cursor was never drawn.
    programRelease(cursor->basicProgram);
    programRelease(cursor->cursorProgram);
    programRelease(cursor->colorProgram);
    releaseCursorTexture(cursor);
    replaceString(cursor->tipName, nullptr);
    delete cursor;
}

void cursorSetMode(EngineCursor* cursor, uint32_t mode) {
    // Rejecting larger modes keeps the icon lookup in loadImage within its table.
    if (!cursor || mode > kCursorBrush) return;
    cursor->mode = mode;
    // Switching to the brush mode loads the tip stored earlier, even one set while an icon was
    // showing.
    loadImage(cursor);
}

uint32_t cursorGetMode(const EngineCursor* cursor) { return cursor ? cursor->mode : kCursorBrush; }

void cursorSetPosition(EngineCursor* cursor, float x, float y) {
    // Remembered even without a cursor, so one created later starts at the latest position.
    lastPosition[0] = x;
    lastPosition[1] = y;
    if (!cursor) return;
    cursor->position[0] = x;
    cursor->position[1] = y;
}

void cursorSetSize(EngineCursor* cursor, float size) {
    if (cursor) cursor->size = size;
}

void cursorSetViewScale(EngineCursor* cursor, float scale) {
    if (cursor) cursor->viewScale = scale;
}

void cursorSetTip(EngineCursor* cursor, EngineBrush* brush) {
    if (!cursor) return;
    const char* tip = nullptr;
    // A stamping brush takes precedence: if it has no dab names the tip is null, and the smudge
    // case is not tried.
    if (const Brush* stamping = stampingBrush(brush))
        tip = stamping->dabNames ? stamping->dabNames->c_str() : nullptr;
    else if (const auto* smudge = dynamic_cast<const Smudge*>(brush))
        tip = smudge->dabName ? smudge->dabName->c_str() : nullptr;
    if (!sameText(cursor->tipName, tip)) replaceString(cursor->tipName, tip);
    // In a tool mode the tip is only stored, leaving the icon in place.
    if (cursor->mode == kCursorBrush) loadImage(cursor);
}

void cursorUpdateOrientation(EngineCursor* cursor, const EngineTouchEvent* pencil, EngineBrush* brush) {
    if (!cursor) return;
    // Starts afresh on each call, because the tilt factors below multiply and would otherwise
    // build up.
    cursor->stretch[0] = cursor->stretch[1] = 1;
    const Brush* stamping = stampingBrush(brush);
    if (!stamping) {
        setRotation(cursor, 0);
        return;
    }
    float angle = angleOf(stamping->rotation);
    setRotation(cursor, angle);
    // Without an image the dab keeps equal radii and only the brush's own rotation.
    if (!cursor->texture) return;

    cursor->stretch[1] = stamping->squash;
    const bool pencilSample = pencil && pencil->kind == kPencilKind;
    if (pencilSample && stamping->pencilOriented) {
        // The pencil's direction replaces the brush's own angle instead of adding to it: a pencil
        // rotation of 0 with azimuth (0, 1) gives a quarter turn.
        angle = angleOf(stamping->pencilRotation) + std::atan2(pencil->azimuthY, pencil->azimuthX);
    } else if (stamping->oriented || stamping->autoOriented) {
        angle += stamping->orientation;
    }
    setRotation(cursor, angle);
    if (!pencilSample) return;

    // Read back after the final turn, so the azimuth is projected onto the dab's own axes. The
    // absolute values make opposite leans stretch alike.
    const float c = cursor->rotation[0], s = cursor->rotation[1];
    const float ex = std::fabs(c * pencil->azimuthX + s * pencil->azimuthY);
    const float ey = std::fabs(c * pencil->azimuthY - s * pencil->azimuthX);
    const float a = stamping->tiltScaleX, b = stamping->tiltScaleY, t = stamping->tiltFactor;
    // With azimuth (1, 0), no turn, scales 0.5 and 0.1 and factor 1, the first axis grows by 1.5
    // and the second by 1.1.
    cursor->stretch[0] *= 1 + t * (a * ex + b * ey);
    cursor->stretch[1] *= 1 + t * (a * ey + b * ex);
}

void cursorDraw(EngineCursor* cursor, float x, float y, float w, float h) {
    if (!cursor) return;
    takePrograms(cursor);
    glStateSetRectangleProjection(x, y, w, h);
    // Moves the origin to the cursor, since the shapes are built as offsets around zero.
    matrixTranslate(cursor->position[0], cursor->position[1], 0);
    if (cursor->mode == kCursorBrush) {
        // With a minimum of 4, view scale 0.5 and size 6 the dab measures 3, so the crosshair is
        // drawn; at exactly 4 the dab is.
        if (cursor->minimumDabSize > cursor->viewScale * cursor->size)
            drawCrosshair(cursor);
        else
            drawDab(cursor);
    } else {
        drawIcon(cursor);
    }
    glStateSelectNone();
}

bool cursorGetDrawnBounds(const EngineCursor* cursor, float lineWidth, float out[4]) {
    if (!cursor) return false;
    float ex = 0, ey = 0;
    // Must stay the same test as in cursorDraw, or the bounds describe a form that isn't drawn.
    if (cursor->mode == kCursorBrush && cursor->minimumDabSize > cursor->viewScale * cursor->size) {
        // The larger of the two counts, because a gap beyond the length puts the arm's far end at
        // the gap.
        const auto arm = static_cast<float>(std::max(std::abs(cursor->crosshairLength), std::abs(cursor->crosshairGap)));
        // A line's width spreads to both sides and past its ends.
        ex = ey = arm * std::fabs(cursor->screenScale) + std::fabs(lineWidth) / 2;
    } else if (cursor->mode == kCursorBrush) {
        const float hx = std::fabs(cursor->viewScale * cursor->size * cursor->stretch[0]);
        const float hy = std::fabs(cursor->viewScale * cursor->size * cursor->stretch[1]);
        const float c = std::fabs(cursor->rotation[0]), s = std::fabs(cursor->rotation[1]);
        // The upright box around the turned quad: half extents 20 and 10 after a quarter turn give
        // 10 and 20.
        ex = hx * c + hy * s;
        ey = hx * s + hy * c;
    } else {
        // An icon without a texture gives an empty box at the position, and the result is still
        // true.
        ex = std::fabs(static_cast<float>(cursor->textureWidth) * cursor->viewScale) / 2;
        ey = std::fabs(static_cast<float>(cursor->textureHeight) * cursor->viewScale) / 2;
    }
    out[0] = cursor->position[0] - ex;
    out[1] = cursor->position[1] - ey;
    out[2] = 2 * ex;
    out[3] = 2 * ey;
    return true;
}
