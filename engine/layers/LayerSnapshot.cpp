/*
 * Reads a texture by attaching it to a temporary framebuffer and calling glReadPixels, while a
 * scoped object puts the caller's bindings back on return.
 */
#include "engine/layers/LayerSnapshot.h"

namespace {

// Keeps what the engine's cached GL state counts on: the bound framebuffer, the active
// unit and its 2D texture.
struct BindingsKept {
    GLint framebuffer = 0, unit = 0, texture = 0;
    BindingsKept() {
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    }
    ~BindingsKept() {
        // The unit comes first because glBindTexture acts on the active unit, the one whose
        // texture was saved.
        glActiveTexture(static_cast<GLenum>(unit));
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
    }
};

}  // namespace

bool textureReadPixels(GLuint texture, int width, int height, std::uint8_t* out) {
    BindingsKept kept;
    // Errors left by earlier calls are drained, so the final check does not blame this read for
    // them.
    while (glGetError() != GL_NO_ERROR) {
    }
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    if (complete) {
        // Rows are packed without padding: out needs width × height × 4 bytes, 20,000 for 100 ×
        // 50.
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, out);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    return complete && glGetError() == GL_NO_ERROR;
}
