#pragma once

#include <GLES2/gl2.h>

#include <cstdint>

// The vertex attribute arrays of the GL context in use, as far as the current body of
// engine work knows them. A brush stamps in many short draw calls and lets go of its
// arrays after each segment, only to set the very same ones again for the next: done
// on the GL side every time, that switch makes the driver re-validate its vertex input
// at every draw, which costs as much as drawing the stamps on a software rasteriser.
// So letting go of an array only marks it, and setting it again unchanged does nothing;
// marked arrays are really disabled before any other draw and when the body of work
// ends, so no draw ever sees an array nobody set for it.
//
// Every change to attribute arrays must come through here, and the knowledge is
// dropped at the start of every body of work (it may run on another context).

void attributeArraysForget();
void attributeArraySet(GLuint location, GLint components, const void* pointer, int32_t stride);
void attributeArrayRelease(GLuint location);
// Disables the arrays let go of since; called before every draw and at the end of a body of work.
void attributeArraysSettle();
