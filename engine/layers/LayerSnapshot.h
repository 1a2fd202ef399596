#pragma once

// A layer's pixels kept apart from the layer: a plain texture copied from it on the GPU,
// which painting on the layer afterwards does not reach. Another context sharing this
// one's objects reads it (textureReadPixels) once the copy is done, and deletes it.

#include <GLES2/gl2.h>

#include <cstdint>

struct EngineLayer;

// Under the engine lock: a new texture holding the layer's current pixels, or 0 when GL
// could not make one. The GL bindings the engine keeps track of are left as they were.
GLuint layerCopyToSnapshotTexture(EngineLayer* layer);

// Reads a whole texture (RGBA, rows bottom-up) into `out` in the context current on this
// thread; false on a GL error. Leaves the context's framebuffer binding as it was.
bool textureReadPixels(GLuint texture, int width, int height, std::uint8_t* out);
