#pragma once

#include <GLES2/gl2.h>

#include <cstdint>

// GL textures cached per GL context by name and shared by reference count: resource
// textures under their resource name, others under "texture#<GL name>".

// mipmapMode: 0 none, 1 explicit chain (levels uploaded by the caller), 2 generated.
// level > 0 adds a level to the cached texture of that name (mipmapMode 1 only).
GLuint textureCreateGL(const char* name, int width, int height, GLenum glFormat, const void* pixels, int mipmapMode,
                       int level, bool sharedMemory);
// The named resource's texture with one more reference, loaded on first use; 0 when
// nothing could be loaded.
GLuint textureAcquire(const char* resourceName, int mipmapMode);
GLuint textureRetain(const char* name);
void textureRelease(const char* name);
// For the current context: while on, a resource texture released by its last user stays
// loaded and the next textureAcquire takes it again. Turning it off frees those nobody holds.
void textureKeepReleased(bool keep);
void textureReleaseGL(GLuint texture);
GLenum textureGetFormat(const char* name);
uint32_t textureGetWidth(const char* name);
uint32_t textureGetHeight(const char* name);
uint32_t textureGetReferenceCount(const char* name);
