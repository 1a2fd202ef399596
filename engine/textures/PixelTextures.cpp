/*
 * Keeps a record for every texture it creates and lends the pixels to the CPU through lock and
 * unlock. Records sit in one store per GL state id, so a call finds a texture only while the state
 * that created it is current. Locking copies the pixels out through a framebuffer; unlocking
 * uploads them again if the lock was for writing, then frees the copy. Each change to a recorded
 * texture's content first calls textureLeasesBeforeWrite and afterwards takes a new write stamp.
 */
#include "engine/textures/PixelTextures.h"

#include "engine/gl/EngineGLState.h"
#include "engine/gl/TextureReleases.h"
#include "engine/textures/TextureLeases.h"

#include <atomic>
#include <cstddef>
#include <map>
#include <utility>
#include <vector>

namespace {

struct PixelTexture {
    uint32_t width;
    uint32_t height;
    GLenum format;
    int32_t bytesPerPixel = 4;
    bool locked = false;
    bool readOnly = false;
    uint64_t writeStamp = 0;
    std::vector<uint8_t> cpuPixels;
};

// The first stamp is 1, which leaves 0 free to mean an unknown texture. The counter is atomic, so
// calls on different threads never get the same number.
uint64_t nextWriteStamp() {
    static std::atomic<uint64_t> sequence{0};
    return ++sequence;
}

struct Store {
    std::map<GLuint, PixelTexture> textures;
    GLuint readBackFramebuffer = 0;
};

std::map<int32_t, Store>& stores() {
    // Allocated once and never deleted, so it stays usable while other static objects are
    // destroyed at exit.
    static auto* instance = new std::map<int32_t, Store>;
    return *instance;
}

// Only cvTextureCreate asks for a new store; plain lookups leave none behind. Map entries keep
// their address when others are added, so the pointer holds until this store is erased.
Store* currentStore(bool create) {
    auto& all = stores();
    auto found = all.find(glStateCurrentId());
    if (found != all.end()) return &found->second;
    if (!create) return nullptr;
    return &all[glStateCurrentId()];
}

PixelTexture* find(GLuint texture) {
    Store* store = currentStore(false);
    if (!store) return nullptr;
    auto found = store->textures.find(texture);
    return found == store->textures.end() ? nullptr : &found->second;
}

GLenum pixelType() { return GL_UNSIGNED_BYTE; }

}  // namespace

bool cvTextureCreate(uint32_t width, uint32_t height, GLenum glFormat, const void* pixels, bool, GLuint* texture) {
    GLuint name = 0;
    glGenTextures(1, &name);
    *texture = name;
    // The result is false here and on success alike, so callers must test *texture to learn
    // whether creation worked.
    if (!name) return false;
    glBindTexture(GL_TEXTURE_2D, name);
    // Rows are tightly packed. With GL's default alignment of 4, rows whose byte length is not a
    // multiple of 4 would be read at the wrong offsets.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(glFormat), static_cast<GLsizei>(width),
                 static_cast<GLsizei>(height), 0, glFormat, pixelType(), pixels);
    PixelTexture record;
    record.width = width;
    record.height = height;
    record.format = glFormat;
    record.writeStamp = nextWriteStamp();
    currentStore(true)->textures[name] = std::move(record);
    return false;
}

void cvTextureDelete(GLuint texture) {
    textureLeasesBeforeWrite(texture);
    // A unit noted for a lazy release must not hold a name GL may hand out again.
    textureReleasesSettle();
    glDeleteTextures(1, &texture);
    Store* store = currentStore(false);
    // Goes on only when this erased the last record of the store; then the read-back framebuffer
    // and the store itself go too.
    if (!store || !store->textures.erase(texture) || !store->textures.empty()) return;
    if (store->readBackFramebuffer) glDeleteFramebuffers(1, &store->readBackFramebuffer);
    stores().erase(glStateCurrentId());
}

bool cvTextureWritePixels(GLuint texture, const void* pixels, int x, int y, int w, int h) {
    PixelTexture* record = find(texture);
    if (!record || !pixels) return false;
    textureLeasesBeforeWrite(texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, record->format, pixelType(), pixels);
    record->writeStamp = nextWriteStamp();
    return true;
}

uint32_t cvTextureGetWidth(GLuint texture) {
    PixelTexture* record = find(texture);
    return record ? record->width : 0;
}

uint32_t cvTextureGetHeight(GLuint texture) {
    PixelTexture* record = find(texture);
    return record ? record->height : 0;
}

int32_t cvTextureGetBytesPerPixel(GLuint texture) {
    PixelTexture* record = find(texture);
    return record ? record->bytesPerPixel : 0;
}

uint32_t cvTextureGetBytesPerRow(GLuint texture) {
    PixelTexture* record = find(texture);
    return record ? record->width * static_cast<uint32_t>(record->bytesPerPixel) : 0;
}

uint8_t* cvTextureLock(GLuint texture, bool readOnly) {
    PixelTexture* record = find(texture);
    // A second lock is refused, because refilling cpuPixels would throw away edits made under the
    // first.
    if (!record || record->locked) return nullptr;
    Store* store = currentStore(false);
    // Made on the first lock and shared by later ones in this store, which must exist because find
    // succeeded.
    if (!store->readBackFramebuffer) glGenFramebuffers(1, &store->readBackFramebuffer);
    GLint previous = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
    glBindFramebuffer(GL_FRAMEBUFFER, store->readBackFramebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    // Four bytes per pixel match the RGBA read below. The zero fill means a failed read yields
    // empty pixels.
    record->cpuPixels.assign(static_cast<std::size_t>(record->width) * record->height * 4, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    // Layers are RGBA; OpenGL ES reads colour buffers back as RGBA only.
    glReadPixels(0, 0, static_cast<GLsizei>(record->width), static_cast<GLsizei>(record->height), GL_RGBA, pixelType(),
                 record->cpuPixels.data());
    // Detached so the shared framebuffer keeps no hold on the texture; the caller's framebuffer is
    // then bound again.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
    record->locked = true;
    record->readOnly = readOnly;
    return record->cpuPixels.data();
}

bool cvTextureUnlock(GLuint texture) {
    PixelTexture* record = find(texture);
    if (!record || !record->locked) return false;
    bool wrote = !record->readOnly;
    // Edits made under a read-only lock are dropped and the stamp stays, so caches compared
    // against it remain valid.
    if (wrote) {
        textureLeasesBeforeWrite(texture);
        glBindTexture(GL_TEXTURE_2D, texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, static_cast<GLsizei>(record->width),
                        static_cast<GLsizei>(record->height), record->format, pixelType(), record->cpuPixels.data());
        record->writeStamp = nextWriteStamp();
    }
    record->cpuPixels.clear();
    // clear alone keeps the memory: a 2048 × 2048 texture would go on holding 16 MB.
    record->cpuPixels.shrink_to_fit();
    record->locked = false;
    record->readOnly = false;
    return wrote;
}

void cvTextureNoteWritten(GLuint texture) {
    textureLeasesBeforeWrite(texture);
    if (PixelTexture* record = find(texture)) record->writeStamp = nextWriteStamp();
}

uint64_t cvTextureGetWriteStamp(GLuint texture) {
    PixelTexture* record = find(texture);
    return record ? record->writeStamp : 0;
}
