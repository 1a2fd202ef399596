/*
 * Makes tiled textures on top of the texture cache, from a named resource or from pixels the
 * caller supplies. A name ending in "xml" is first read as an image descriptor, which can put
 * another file in its place and set the tile size and filtering. The cache is asked and released
 * by fileName, so that field must not change while the texture lives. Getters for the name, GL
 * texture and format accept null; the placement functions need a real texture.
 */
#include "engine/textures/EngineTexture.h"

#include "engine/resources/EngineResources.h"
#include "engine/textures/ImageDescriptor.h"
#include "engine/textures/TextureCache.h"

#include <cstring>

namespace {

bool namesNothing(const char* name) { return !name || !std::strcmp(name, "null"); }

bool textureNameEndsWith(const std::string& text, const char* suffix) {
    size_t length = std::strlen(suffix);
    // The size test comes first, because the subtraction would wrap for a text shorter than the
    // suffix.
    return text.size() >= length && text.compare(text.size() - length, length, suffix) == 0;
}

}  // namespace

EngineTexture* textureLoad(const char* name, float scale) {
    if (namesNothing(name)) return nullptr;
    auto* texture = new EngineTexture;
    // Only a descriptor makes the two names differ; requestedName then still holds the xml name.
    texture->requestedName = texture->fileName = name;
    bool interpolate = false;
    bool described = false;
    ImageDescriptor descriptor;
    if (textureNameEndsWith(texture->requestedName, "xml")) {
        EngineResource resource = resourceLoadData(name);
        if (resource.bytes && imageDescriptorParse(resource.bytes, resource.length, &descriptor)) {
            described = true;
            texture->fileName = descriptor.file;
            interpolate = descriptor.needsInterpolation;
        }
    }
    // A descriptor without a file names no image: no texture, and nothing fails.
    if (!texture->fileName.empty()) texture->glTexture = textureAcquire(texture->fileName.c_str(), interpolate ? 2 : 0);
    if (texture->glTexture) {
        // Texture parameters apply to whatever is bound, so the bind has to come first. Plain
        // OpenGL ES 2.0 can sample with GL_REPEAT only when both sides are powers of two.
        glBindTexture(GL_TEXTURE_2D, texture->glTexture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
        if (!interpolate) {
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        }
    }
    texture->glFormat = textureGetFormat(texture->fileName.c_str());
    // A descriptor's size wins over the image's: width 128 at scale 0.5 tiles every 64 points,
    // however many pixels the file has. A descriptor that leaves out the width gives 0.
    float width = described ? descriptor.width : static_cast<float>(textureGetWidth(texture->fileName.c_str()));
    float height = described ? descriptor.height : static_cast<float>(textureGetHeight(texture->fileName.c_str()));
    texture->placement[2] = width * scale;
    texture->placement[3] = height * scale;
    return texture;
}

EngineTexture* textureCreateFromPixels(const char* name, int width, int height, GLenum glFormat, const void* pixels,
                                       float tileWidth, float tileHeight, float scale) {
    if (namesNothing(name)) return nullptr;
    auto* texture = new EngineTexture;
    texture->requestedName = texture->fileName = name;
    // The name becomes the cache key that textureFree later releases, so it is stored as fileName
    // too.
    texture->glTexture = textureCreateGL(name, width, height, glFormat, pixels, 2, 0, false);
    if (texture->glTexture) {
        glBindTexture(GL_TEXTURE_2D, texture->glTexture);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    }
    texture->glFormat = glFormat;
    texture->placement[2] = tileWidth * scale;
    texture->placement[3] = tileHeight * scale;
    return texture;
}

void textureFree(EngineTexture* texture) {
    if (!texture) return;
    // A zero glTexture means nothing was obtained from the cache, so there is nothing to give
    // back.
    if (texture->glTexture) textureRelease(texture->fileName.c_str());
    delete texture;
}

const char* textureGetName(const EngineTexture* texture) { return texture ? texture->requestedName.c_str() : nullptr; }
GLuint textureGetGLTexture(const EngineTexture* texture) { return texture ? texture->glTexture : 0; }
GLenum textureGetGLFormat(const EngineTexture* texture) { return texture ? texture->glFormat : 0; }

void textureSetPlacement(EngineTexture* texture, float x, float y, float w, float h) {
    texture->placement[0] = x;
    texture->placement[1] = y;
    texture->placement[2] = w;
    texture->placement[3] = h;
}

// Points into the texture itself: later placement changes show through it, and it dies with
// textureFree.
const float* textureGetPlacement(const EngineTexture* texture) { return texture->placement; }
