/*
 * Tiles one texture across the viewport and shows it in black through the texture's alpha. The
 * setters store plain values that guidesDraw reads, apart from guidesSetTexture, which frees and
 * loads textures and so decides whether there is something to draw. The shader program is fetched
 * at the first draw that needs it and kept until guidesFree releases it.
 */
#include "engine/overlays/GuidesOverlay.h"

#include "engine/gl/EngineGLState.h"
#include "engine/gl/EngineProgram.h"
#include "engine/textures/EngineTexture.h"

#include <cstring>

EngineGuides* guidesCreate(const char* textureName, float scale, float opacity) {
    auto* guides = new EngineGuides;
    guides->scale = scale;
    guides->opacity = opacity;
    guidesSetTexture(guides, textureName);
    return guides;
}

void guidesFree(EngineGuides* guides) {
    if (!guides) return;
    programRelease(guides->program);
    textureFree(guides->texture);
    delete guides;
}

void guidesSetTexture(EngineGuides* guides, const char* name) {
    if (!guides) return;
    const char* current = guidesGetTextureName(guides);
    // The pointer test covers none replacing none, and also a name obtained from
    // guidesGetTextureName, which points into the texture that would be freed next.
    if (current == name || (current && name && std::strcmp(current, name) == 0)) return;
    textureFree(guides->texture);
    guides->texture = name ? textureLoad(name, 1) : nullptr;
}

const char* guidesGetTextureName(const EngineGuides* guides) {
    return guides && guides->texture ? guides->texture->requestedName.c_str() : nullptr;
}

void guidesSetScale(EngineGuides* guides, float scale) {
    if (guides) guides->scale = scale;
}

float guidesGetScale(const EngineGuides* guides) { return guides ? guides->scale : 1; }

void guidesSetOpacity(EngineGuides* guides, float opacity) {
    if (guides) guides->opacity = opacity;
}

void guidesSetHidden(EngineGuides* guides, bool hidden) {
    if (guides) guides->hidden = hidden;
}

bool guidesIsHidden(const EngineGuides* guides) { return guides && guides->hidden; }

bool guidesIsVisible(const EngineGuides* guides) { return guides && guides->texture && !guides->hidden; }

void guidesDraw(EngineGuides* guides, float x, float y, float w, float h, float zoom) {
    if (!guidesIsVisible(guides)) return;
    const GLuint texture = textureGetGLTexture(guides->texture);
    const float* placement = textureGetPlacement(guides->texture);
    const float f = zoom * 2 * guides->scale;
    // Both tile sizes and f are divisors below, so a zero zoom or scale has to end here.
    if (!texture || placement[2] <= 0 || placement[3] <= 0 || f == 0) return;
    if (!guides->program) guides->program = programGet("basicPremultipliedAlphaOnlyShader");
    EngineProgram* program = guides->program;
    if (!program) return;

    // Coordinates run from -s to s, which puts 0 at the viewport's centre and explains the 2 in f.
    // With w = 800, a tile 100 wide, and zoom and scale 1, f is 2 and s is 4: eight tiles across.
    const float s = w / (placement[2] * f), t = h / (placement[3] * f);
    const float positions[8] = {x, y + h, x + w, y + h, x, y, x + w, y};
    const float coordinates[8] = {-s, t, s, t, -s, -t, s, -t};
    const float colour[4] = {0, 0, 0, guides->opacity};

    glStateSetRectangleProjection(x, y, w, h);
    glStateSetBlend(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glStateSetColor(colour, 0, program);
    glStateSetTexture(texture, 0, program);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glStateSetPositionArray(positions, 0, program);
    glStateSetTexCoordArray(coordinates, 0, 0, program);
    glStateDrawArrays(GL_TRIANGLE_STRIP, 0, 4, program);
    glStateSetTexture(0, 0, program);
    // Both arrays are locals, so they are unset before the function returns.
    glStateSetPositionArray(nullptr, 0, program);
    glStateSetTexCoordArray(nullptr, 0, 0, program);
    glStateSelectNone();
}
