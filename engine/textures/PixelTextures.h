#pragma once

#include <GLES2/gl2.h>

#include <cstdint>

// Textures whose pixels the CPU reads and writes: every layer's buffers. Each texture
// is a plain GL texture with a record of its size and format; locking reads the pixels
// back through a framebuffer of the store, unlocking writes them back unless the lock
// was read-only. Records live per GL context, keyed by the current GL state's id.

// Creates the texture (with initial pixels or none) and records it. Answers whether it
// is backed by memory the CPU shares with GL, which it never is here; *texture is 0
// when GL could not make one.
bool cvTextureCreate(uint32_t width, uint32_t height, GLenum glFormat, const void* pixels, bool useSharedMemory,
                     GLuint* texture);
void cvTextureDelete(GLuint texture);
// Writes rows of w × 4 bytes at (x, y); false for an unknown texture.
bool cvTextureWritePixels(GLuint texture, const void* pixels, int x, int y, int w, int h);
uint32_t cvTextureGetWidth(GLuint texture);
uint32_t cvTextureGetHeight(GLuint texture);
int32_t cvTextureGetBytesPerPixel(GLuint texture);
uint32_t cvTextureGetBytesPerRow(GLuint texture);
// The pixels, rows bottom-up as GL keeps them; none when unknown or already locked.
uint8_t* cvTextureLock(GLuint texture, bool readOnly);
// True when the lock was for writing (the pixels were written back).
bool cvTextureUnlock(GLuint texture);
// Write stamps: every creation, write, write-back or rendering into a texture (the layer
// code notes its renderings) takes a fresh stamp from one process-wide sequence, so a
// (texture, stamp) pair names one content even when GL reuses the texture's name. A
// cache of something drawn from a texture compares stamps to know whether it is stale;
// 0 for an unknown texture.
void cvTextureNoteWritten(GLuint texture);
uint64_t cvTextureGetWriteStamp(GLuint texture);
