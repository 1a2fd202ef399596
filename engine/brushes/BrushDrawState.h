#pragma once

// What a stamping brush's binding sets before its batches draw: the program, blending,
// the program's colour inputs and the textures. A brush keeps the one it is bound with;
// a draw list keeps one for each batch it holds.

#include <GLES2/gl2.h>

#include <cstdint>

struct EngineProgram;

struct BrushDrawState {
    EngineProgram* program = nullptr;
    int32_t blendSrcFactor = GL_ONE;
    int32_t blendDstFactor = GL_ONE_MINUS_SRC_ALPHA;
    bool maxEquation = false;  // coverage and colour keep their maximum
    bool textured = false;
    float colors[3][4] = {};  // the program's colour inputs 0, 1 and 2 (1 and 2 when textured)
    GLuint dab = 0;
    GLuint texture = 0;

    bool sameAs(const BrushDrawState& other) const;
    // Sets the program, blending, the model-view matrix, the colour inputs and the
    // textures for a batch (the stamping binding and a held batch alike).
    void apply() const;
};
