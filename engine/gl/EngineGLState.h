#pragma once

#include "engine/containers/EngineMap.h"

#include <GLES2/gl2.h>

#include <cstdint>

// A mirror of the GL state the engine sets. Each canvas owns one record; its
// synchronize operation pushes it (applying it to GL) before engine work and pops it
// afterwards, keeping what the work changed. The record's id keys the per-context
// caches (programs, textures, presets, colour maps), since every canvas draws with its
// own GL context. Everything here is process-wide and relies on the engine lock.
struct EngineProgram;

struct EngineGLCompositing {
    EngineProgram* program = nullptr;
    int32_t compositingMode = 0;
    int32_t alphaMode = 0;
    int32_t grainModes[3] = {0, 0, 0};
    int32_t grainFormats[3] = {0, 0, 0};
    int32_t alphaLocked = 0;
    int32_t wet = 0;
};

struct EngineGLColorSlot {
    EngineProgram* program = nullptr;
    float rgba[4] = {0, 0, 0, 0};
};

struct EngineGLArraySlot {
    EngineProgram* program = nullptr;
    const void* pointer = nullptr;
    int32_t stride = 0;
    int32_t index = 0;
};

struct EngineGLUnit {
    EngineProgram* texCoordProgram = nullptr;
    const void* texCoordPointer = nullptr;
    int32_t texCoordStride = 0;
    EngineProgram* textureProgram = nullptr;
    GLuint texture = 0;
};

struct EngineGLState {
    int32_t id = 0;
    float projection[16];
    float modelView[16];
    int32_t blendSource = GL_ONE;
    int32_t blendDestination = GL_ZERO;
    int32_t blendSourceAlpha = -1;
    int32_t blendDestinationAlpha = -1;
    float lineWidth = 1;
    EngineGLCompositing compositing;
    EngineGLColorSlot colors[8];
    EngineGLArraySlot colorArray;
    EngineGLArraySlot positionArray;
    EngineGLUnit units[8];
    EngineGLArraySlot position3Array;
    EngineProgram* currentProgram = nullptr;
};

void glStateInit(EngineGLState* state);
void glStateApply(const EngineGLState* state);
void glStatePush(const EngineGLState* state);
void glStatePop(EngineGLState* out);
void glStateForget(const EngineGLState* state);
int32_t glStateCurrentId();
// The current record, for code that reads back what it set.
const EngineGLState* glStateCurrent();

EngineMap* programRegistry();
EngineMap* textureRegistry();
EngineMap* presetRegistry();
EngineMap* colorMapRegistry();

// Matrices are column-major; operations post-multiply the selected matrix.
void glStateSelectProjection();
void glStateSelectModelView();
void glStateSelectNone();
void matrixOrtho(float left, float right, float bottom, float top, float near, float far);
void matrixIdentity();
void matrixTranslate(float x, float y, float z);
void matrixScale(float x, float y, float z);
void matrixRotate(float x, float y, float z, float angle);
void matrixMultiply(const float a[16], const float b[16], float out[16]);
// The drawing setup every full-rectangle draw starts from: an orthographic projection
// over (x, y, w, h) with y pointing down, near 1 and far 100, and a model-view of
// identity moved to z = −1. The model-view matrix stays selected.
void glStateSetRectangleProjection(float x, float y, float w, float h);

void glStateSetBlend(int32_t source, int32_t destination);
void glStateSetBlendSeparate(int32_t source, int32_t destination, int32_t sourceAlpha, int32_t destinationAlpha);
void glStateSetLineWidth(float width);
void glStateUseProgram(EngineProgram* program);

void glStateSetColor(const float rgba[4], int index, EngineProgram* program);
void glStateSetCompositing(int32_t compositingMode, int32_t alphaMode, const int32_t grainModes[3],
                           const int32_t grainFormats[3], int32_t alphaLocked, int32_t wet, EngineProgram* program);
void glStateSetPositionArray(const void* pointer, int32_t stride, EngineProgram* program);
void glStateSetPosition3Array(const void* pointer, int32_t stride, EngineProgram* program);
void glStateSetColorArray(const void* pointer, int index, int32_t stride, EngineProgram* program);
void glStateSetTexCoordArray(const void* pointer, int unit, int32_t stride, EngineProgram* program);
void glStateSetTexture(GLuint texture, int unit, EngineProgram* program);

// Lets go of the texture on a unit as glStateSetTexture(0, unit, nullptr) would; GL
// keeps it bound until some other draw, a texture deletion or the end of the body of
// work, so binding it again right after costs nothing.
void glStateReleaseTexture(int unit);
void glStateDrawArrays(GLenum mode, GLint first, GLsizei count, EngineProgram* program);
void glStateDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices, EngineProgram* program);
// Draws again with a program that already has the current matrices (sent by an earlier
// glStateDrawElements that nothing has changed since).
void glStateDrawElementsAgain(GLenum mode, GLsizei count, GLenum type, const void* indices, EngineProgram* program);

// Clears every reference to a program that is going away, here and in saved records.
void glStateForgetProgram(EngineProgram* program);
