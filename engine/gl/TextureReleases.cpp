#include "engine/gl/TextureReleases.h"

#include <array>
#include <cstddef>

namespace {

constexpr int kUnits = 8;

struct PendingReleases {
    std::array<GLuint, kUnits> texture{};  // 0: nothing noted for that unit
    bool any = false;
};

PendingReleases& pending()
{
    static PendingReleases releases;
    return releases;
}

}  // namespace

void textureReleaseLater(int unit, GLuint texture)
{
    if (unit < 0 || unit >= kUnits) return;
    // The unit is made active as an immediate release would have left it.
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    if (!texture) return;
    pending().texture[static_cast<size_t>(unit)] = texture;
    pending().any = true;
}

void textureReleaseCancel(int unit)
{
    if (unit >= 0 && unit < kUnits) pending().texture[static_cast<size_t>(unit)] = 0;
}

void textureReleasesSettle()
{
    PendingReleases& releases = pending();
    if (!releases.any) return;
    releases.any = false;
    GLint active = GL_TEXTURE0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    for (int unit = 0; unit < kUnits; ++unit) {
        const GLuint texture = releases.texture[static_cast<size_t>(unit)];
        if (!texture) continue;
        releases.texture[static_cast<size_t>(unit)] = 0;
        glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        GLint bound = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
        // Code that bound a texture of its own there since keeps it.
        if (static_cast<GLuint>(bound) == texture) glBindTexture(GL_TEXTURE_2D, 0);
    }
    glActiveTexture(static_cast<GLenum>(active));
}
