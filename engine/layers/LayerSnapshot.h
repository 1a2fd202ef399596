#pragma once

// A texture's pixels read into memory by another context sharing this one's objects (a
// layer leased for a save, a picture composed there); see TextureLeases.h.

#include <GLES2/gl2.h>

#include <cstdint>

// Reads a whole texture (RGBA, rows bottom-up) into `out` in the context current on this
// thread; false on a GL error. Leaves the context's framebuffer binding as it was.
bool textureReadPixels(GLuint texture, int width, int height, std::uint8_t* out);
