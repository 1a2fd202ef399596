#pragma once

// Textures that another GL context sharing this one's objects reads later, as they are
// at the moment of the lease. Nothing is copied up front: the first write to a leased
// texture (a rendering, an upload, a write-back, a deletion) first copies it on the GPU
// and moves the lease onto the copy, so the reader sees the pixels as they were leased
// and painting never waits for it. Every call here is made under the engine lock; the
// reader holds the lock while its draws read the texture and until they are done.

#include <GLES2/gl2.h>

struct EngineTextureLease;

// A lease on the texture as it is now (context of its owner current); none for 0.
EngineTextureLease* textureLeaseTake(GLuint texture, int width, int height);
// The texture holding the leased pixels: the original or the copy made before a write.
GLuint textureLeaseTexture(const EngineTextureLease* lease);
// Ends the lease and deletes the copy it made, if any (any context of the share group).
void textureLeaseRelease(EngineTextureLease* lease);
// Called before anything writes into or deletes `texture` in the current context.
void textureLeasesBeforeWrite(GLuint texture);

// A new texture holding `texture`'s pixels, copied on the GPU, or 0 when GL could not
// make one. The GL bindings the engine keeps track of are left as they were.
GLuint textureCopyToSnapshot(GLuint texture, int width, int height);
