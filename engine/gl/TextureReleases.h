#pragma once

#include <GLES2/gl2.h>

// Texture units let go of but left bound on the GL side. Like its vertex arrays, a
// brush unbinds its dab and grain after every segment and binds the same ones again
// for the next; taking them off the units each time makes the driver rebuild its
// sampler state at every draw. So a release is only noted, and carried out (when the
// unit still holds that texture) before any draw by other code, before any texture is
// deleted, and when the body of work ends.

void textureReleaseLater(int unit, GLuint texture);
// A unit set again explicitly: its noted release is void.
void textureReleaseCancel(int unit);
void textureReleasesSettle();
