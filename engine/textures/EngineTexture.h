#pragma once

#include <GLES2/gl2.h>

#include <string>

// A cached GL texture with the placement it is tiled at: papers, grains, patterns.
// requestedName is the name asked for; fileName the image actually loaded (an image
// descriptor names another file). The tile size is in canvas points.
struct EngineTexture {
    std::string requestedName;
    std::string fileName;
    GLuint glTexture = 0;
    GLenum glFormat = 0;
    float placement[4] = {0, 0, 0, 0};
};

// A texture by resource name, or an image descriptor ending in "xml"; none for none or
// "null". A missing image gives a texture whose glTexture is 0.
EngineTexture* textureLoad(const char* name, float scale);
EngineTexture* textureCreateFromPixels(const char* name, int width, int height, GLenum glFormat, const void* pixels,
                                       float tileWidth, float tileHeight, float scale);
void textureFree(EngineTexture* texture);
const char* textureGetName(const EngineTexture* texture);
GLuint textureGetGLTexture(const EngineTexture* texture);
GLenum textureGetGLFormat(const EngineTexture* texture);
void textureSetPlacement(EngineTexture* texture, float x, float y, float w, float h);
const float* textureGetPlacement(const EngineTexture* texture);
