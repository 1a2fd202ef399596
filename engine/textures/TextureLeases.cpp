#include "engine/textures/TextureLeases.h"

#include "engine/gl/EngineGLState.h"

#include <algorithm>
#include <vector>

struct EngineTextureLease {
    int32_t contextId = 0;  // texture names are per share group: the owner's GL state id
    GLuint original = 0;
    GLuint texture = 0;
    int width = 0, height = 0;
    bool copied = false;
};

namespace {

// Process-wide, guarded by the engine lock like the rest of the GL bookkeeping.
std::vector<EngineTextureLease*>& leases() {
    static auto* all = new std::vector<EngineTextureLease*>;
    return *all;
}

// Keeps what the engine's cached GL state counts on: the bound framebuffer, the active
// unit and its 2D texture.
struct TextureBindingsKept {
    GLint framebuffer = 0, unit = 0, texture = 0;
    TextureBindingsKept() {
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &framebuffer);
        glGetIntegerv(GL_ACTIVE_TEXTURE, &unit);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &texture);
    }
    ~TextureBindingsKept() {
        glActiveTexture(static_cast<GLenum>(unit));
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(texture));
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(framebuffer));
    }
};

}  // namespace

GLuint textureCopyToSnapshot(GLuint texture, int width, int height) {
    if (!texture || width <= 0 || height <= 0) return 0;
    TextureBindingsKept kept;
    while (glGetError() != GL_NO_ERROR) {
    }
    GLuint source = 0, snapshot = 0;
    glGenFramebuffers(1, &source);
    glBindFramebuffer(GL_FRAMEBUFFER, source);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    glGenTextures(1, &snapshot);
    glBindTexture(GL_TEXTURE_2D, snapshot);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, 0, 0, width, height);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &source);
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &snapshot);
        return 0;
    }
    return snapshot;
}

EngineTextureLease* textureLeaseTake(GLuint texture, int width, int height) {
    if (!texture) return nullptr;
    auto* lease = new EngineTextureLease{glStateCurrentId(), texture, texture, width, height, false};
    leases().push_back(lease);
    return lease;
}

GLuint textureLeaseTexture(const EngineTextureLease* lease) { return lease ? lease->texture : 0; }

void textureLeaseRelease(EngineTextureLease* lease) {
    if (!lease) return;
    std::erase(leases(), lease);
    if (lease->copied && lease->texture) glDeleteTextures(1, &lease->texture);
    delete lease;
}

void textureLeasesBeforeWrite(GLuint texture) {
    auto& all = leases();
    if (all.empty() || !texture) return;
    const int32_t context = glStateCurrentId();
    bool copied = false;
    for (EngineTextureLease* lease : all) {
        if (lease->copied || lease->original != texture || lease->contextId != context) continue;
        // A copy that fails leaves nothing to read: the reader then reports the failure
        // rather than reading pixels painted after the lease.
        lease->texture = textureCopyToSnapshot(texture, lease->width, lease->height);
        lease->copied = true;
        copied = true;
    }
    // The reader waits for no fence of ours: the copies are done before the write comes.
    if (copied) glFinish();
}
