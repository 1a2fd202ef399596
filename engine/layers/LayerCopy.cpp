#include "engine/layers/LayerCopy.h"

#include "engine/layers/EngineLayer.h"
#include "engine/textures/PixelTextures.h"

#include <GLES2/gl2.h>

void layerCopyPixelsInto(const EngineLayer* source, EngineLayer* target, int32_t x, int32_t y, int32_t w, int32_t h) {
    if (w < 1 || h < 1) return;
    GLint previous = 0, previousTexture = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
    // The source's texture is read through a framebuffer of its own, so neither layer's
    // framebuffers (nor the source's write stamp) are touched.
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, layerGetTexture(source), 0);
    const GLuint destination = layerGetTexture(target);
    // Noted first: a texture another context still reads is copied away before the write.
    cvTextureNoteWritten(destination);
    glBindTexture(GL_TEXTURE_2D, destination);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, x, y, x, y, w, h);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previousTexture));
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    glDeleteFramebuffers(1, &framebuffer);
}
