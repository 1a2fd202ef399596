/*
 * Keeps one live record of the GL state set through these functions and sends the matching GL
 * calls as it changes. A body of work starts with glStatePush, which stacks the live record and
 * applies another, and ends with glStatePop, which hands back the result and re-applies the
 * stacked one. Setters write the record first and GL second, so glStateApply can replay a whole
 * record through them. Draws send the matrices and settle lazily released arrays and textures just
 * before drawing. The record's id also picks the per-context caches. Record, stack and registries
 * are shared by the whole process, with no locking here.
 */
#include "engine/gl/EngineGLState.h"

#include "engine/gl/AttributeArrays.h"
#include "engine/gl/EngineProgram.h"
#include "engine/gl/TextureReleases.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

enum class MatrixSelection { none, projection, modelView };

struct GLStateStore {
    EngineGLState current;
    MatrixSelection selection = MatrixSelection::none;
    std::vector<EngineGLState> stack;
    int32_t nextId = 1;
    // context id → per-context map, one registry each for programs, textures, presets
    // and colour maps.
    EngineMap* registries[4] = {nullptr, nullptr, nullptr, nullptr};
};

// Indices 0, 5, 10 and 15 are the diagonal of a 4×4 matrix, and they are the multiples of 5 below
// 16.
void setIdentity(float m[16]) {
    for (int i = 0; i < 16; ++i) m[i] = (i % 5 == 0) ? 1.f : 0.f;
}

// Allocated once and never freed, so code that runs at exit can still reach it. Both matrices are
// set here because the record declares them without initial values.
GLStateStore& store() {
    static auto* instance = [] {
        auto* s = new GLStateStore;
        setIdentity(s->current.projection);
        setIdentity(s->current.modelView);
        return s;
    }();
    return *instance;
}

EngineGLState& current() { return store().current; }

// Null while no matrix is selected; the matrix operations then do nothing.
float* selectedMatrix() {
    switch (store().selection) {
    case MatrixSelection::projection: return current().projection;
    case MatrixSelection::modelView: return current().modelView;
    default: return nullptr;
    }
}

// Computes selected = selected × right, so the operation added last acts on the vertices first.
// The product goes to a temporary because matrixMultiply still reads its inputs while it writes
// the output.
void postMultiply(const float right[16]) {
    float* m = selectedMatrix();
    if (!m) return;
    float result[16];
    matrixMultiply(m, right, result);
    std::memcpy(m, result, sizeof result);
}

// Finds the current context's map in one of the four registries, creating both levels on first
// use. The registry is held by reference so that a newly created map lands in the store and not in
// a local copy. The result depends on the current record's id, so the right record must be applied
// before asking.
EngineMap* registryFor(int which) {
    EngineMap*& registry = store().registries[which];
    if (!registry) registry = mapCreateIntegerKeyed();
    EngineWord id = static_cast<EngineWord>(current().id);
    auto* perContext = enginePointer<EngineMap>(mapGet(registry, id));
    if (!perContext) {
        perContext = mapCreateStringKeyed();
        mapSet(registry, id, engineWord(perContext));
    }
    return perContext;
}

// Index 0 has no suffix: "texCoord" with 0 stays "texCoord", with 2 it becomes "texCoord2". These
// names must match the shaders and the attribute lists of the shader table.
std::string indexedName(const char* base, int index) {
    if (index == 0) return base;
    char name[64];
    std::snprintf(name, sizeof name, "%s%d", base, index);
    return name;
}

bool usable(EngineProgram* program) { return program && program->glProgram; }

// What was let go of lazily is really let go of before anything draws with it, and
// before the body of work that let go of it ends.
void settleReleases() {
    attributeArraysSettle();
    textureReleasesSettle();
}

// A null pointer means letting go of the array, which is only marked and takes effect in
// settleReleases. A name the program has no attribute for is ignored.
void setAttributeArray(EngineProgram* program, const std::string& name, int components, const void* pointer,
                       int32_t stride) {
    if (!usable(program)) return;
    GLint location = programAttributeLocation(program, name.c_str());
    if (location < 0) return;
    if (!pointer) {
        attributeArrayRelease(static_cast<GLuint>(location));
        return;
    }
    attributeArraySet(static_cast<GLuint>(location), components, pointer, stride);
}

// Clears the program but leaves pointers, colours and textures in their slots; glStateApply treats
// a slot without a program as unset.
void clearReferences(EngineGLState& state, EngineProgram* program) {
    if (state.compositing.program == program) state.compositing.program = nullptr;
    for (auto& color : state.colors)
        if (color.program == program) color.program = nullptr;
    for (auto* slot : {&state.colorArray, &state.positionArray, &state.position3Array})
        if (slot->program == program) slot->program = nullptr;
    for (auto& unit : state.units) {
        if (unit.texCoordProgram == program) unit.texCoordProgram = nullptr;
        if (unit.textureProgram == program) unit.textureProgram = nullptr;
    }
    if (state.currentProgram == program) state.currentProgram = nullptr;
}

}  // namespace

// Column-major: the element at (row, column) sits at column * 4 + row. out must not overlap a or
// b, since their elements are read again after the first results are written.
void matrixMultiply(const float a[16], const float b[16], float out[16]) {
    for (int column = 0; column < 4; ++column)
        for (int row = 0; row < 4; ++row) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) sum += a[k * 4 + row] * b[column * 4 + k];
            out[column * 4 + row] = sum;
        }
}

void glStateInit(EngineGLState* state) {
    *state = EngineGLState{};
    setIdentity(state->projection);
    setIdentity(state->modelView);
    // A fresh id per record gives it its own maps in the registries; the first one handed out is
    // 1.
    state->id = store().nextId++;
}

// Replays a record through the ordinary setters, which update the live record and GL together. The
// argument must be a separate record, not the live one, because the live one is overwritten along
// the way. Slots without a program are reset in the live record without any GL call.
void glStateApply(const EngineGLState* state) {
    EngineGLState& now = current();
    now.id = state->id;
    std::memcpy(now.projection, state->projection, sizeof now.projection);
    std::memcpy(now.modelView, state->modelView, sizeof now.modelView);
    store().selection = MatrixSelection::none;

    // -1 in either alpha factor means that colour and alpha share one pair of factors.
    if (state->blendSourceAlpha != -1 && state->blendDestinationAlpha != -1)
        glStateSetBlendSeparate(state->blendSource, state->blendDestination, state->blendSourceAlpha,
                                state->blendDestinationAlpha);
    else
        glStateSetBlend(state->blendSource, state->blendDestination);
    glStateSetLineWidth(state->lineWidth);

    // The program made current last is whatever GL has now; forget it so the first
    // use below really switches.
    now.currentProgram = nullptr;
    const EngineGLArraySlot& colors = state->colorArray;
    if (colors.program) glStateSetColorArray(colors.pointer, colors.index, colors.stride, colors.program);
    else now.colorArray = {};
    const EngineGLArraySlot& positions = state->positionArray;
    if (positions.program) glStateSetPositionArray(positions.pointer, positions.stride, positions.program);
    else now.positionArray = {};
    const EngineGLCompositing& c = state->compositing;
    if (c.program)
        glStateSetCompositing(c.compositingMode, c.alphaMode, c.grainModes, c.grainFormats, c.alphaLocked, c.wet,
                              c.program);
    else
        now.compositing = {};
    for (int i = 0; i < 8; ++i) {
        if (state->colors[i].program) glStateSetColor(state->colors[i].rgba, i, state->colors[i].program);
        else now.colors[i] = {};
    }
    for (int i = 0; i < 8; ++i) {
        const EngineGLUnit& unit = state->units[i];
        if (unit.texCoordProgram) glStateSetTexCoordArray(unit.texCoordPointer, i, unit.texCoordStride, unit.texCoordProgram);
        else now.units[i].texCoordProgram = nullptr, now.units[i].texCoordPointer = nullptr;
        if (unit.textureProgram) glStateSetTexture(unit.texture, i, unit.textureProgram);
        else now.units[i].textureProgram = nullptr, now.units[i].texture = unit.texture;
    }
    // The three-component positions come after the two-component ones and use the same attribute,
    // so they win if both slots name the same program.
    const EngineGLArraySlot& positions3 = state->position3Array;
    if (positions3.program) glStateSetPosition3Array(positions3.pointer, positions3.stride, positions3.program);
    else now.position3Array = {};
    // This has to come last: setting the colours, compositing values and textures above may each
    // have switched to their own program.
    if (state->currentProgram) glStateUseProgram(state->currentProgram);
}

void glStatePush(const EngineGLState* state) {
    // A new body of work, maybe on another context: what GL holds is not known.
    attributeArraysForget();
    // The live record is saved before glStateApply overwrites it.
    store().stack.push_back(current());
    glStateApply(state);
}

void glStatePop(EngineGLState* out) {
    // Copied before the outer record is restored, so the caller gets the state as the work left
    // it.
    if (out) *out = current();
    // Settling comes before forgetting, because the marks on released arrays are part of what is
    // forgotten, and before the outer record is applied, while this work's context is still the
    // one in use.
    settleReleases();
    attributeArraysForget();
    if (store().stack.empty()) return;
    // Taken by value, because pop_back destroys the stacked record before it is applied.
    EngineGLState saved = store().stack.back();
    store().stack.pop_back();
    glStateApply(&saved);
    current().currentProgram = saved.currentProgram;
}

// Drops the record's map from each registry, and the registry itself once no context is left in
// it; registryFor creates it again on demand.
void glStateForget(const EngineGLState* state) {
    for (EngineMap*& registry : store().registries) {
        if (!registry) continue;
        auto* perContext = enginePointer<EngineMap>(mapRemove(registry, static_cast<EngineWord>(state->id)));
        mapFree(perContext);
        if (mapCount(registry) == 0) {
            mapFree(registry);
            registry = nullptr;
        }
    }
}

int32_t glStateCurrentId() { return current().id; }
const EngineGLState* glStateCurrent() { return &current(); }

EngineMap* programRegistry() { return registryFor(0); }
EngineMap* textureRegistry() { return registryFor(1); }
EngineMap* presetRegistry() { return registryFor(2); }
EngineMap* colorMapRegistry() { return registryFor(3); }

void glStateSelectProjection() { store().selection = MatrixSelection::projection; }
void glStateSelectModelView() { store().selection = MatrixSelection::modelView; }
void glStateSelectNone() { store().selection = MatrixSelection::none; }

// Replaces the selected matrix instead of multiplying into it. The two bounds of each axis must
// differ, since their difference is a divisor. With l = 0 and r = 200, m[0] is 0.01 and m[12] is
// -1, so x = 50 lands at -0.5.
void matrixOrtho(float l, float r, float b, float t, float n, float f) {
    float* m = selectedMatrix();
    if (!m) return;
    setIdentity(m);
    m[0] = 2 / (r - l);
    m[5] = 2 / (t - b);
    m[10] = -2 / (f - n);
    m[12] = -(r + l) / (r - l);
    m[13] = -(t + b) / (t - b);
    m[14] = -(f + n) / (f - n);
}

void matrixIdentity() {
    if (float* m = selectedMatrix()) setIdentity(m);
}

// Elements 12 to 14 are the fourth column, which holds the translation in column-major order.
void matrixTranslate(float x, float y, float z) {
    float t[16];
    setIdentity(t);
    t[12] = x;
    t[13] = y;
    t[14] = z;
    postMultiply(t);
}

void matrixScale(float x, float y, float z) {
    float s[16];
    setIdentity(s);
    s[0] = x;
    s[5] = y;
    s[10] = z;
    postMultiply(s);
}

// The angle is in radians and the axis may have any length, as it is normalised first; a zero axis
// leaves the matrix alone.
void matrixRotate(float x, float y, float z, float angle) {
    float length = std::sqrt(x * x + y * y + z * z);
    if (length == 0) return;
    x /= length, y /= length, z /= length;
    float c = std::cos(angle), s = std::sin(angle), k = 1 - c;
    // Each source row is one column of the matrix. For the axis (0, 0, 1) and a quarter turn, c =
    // 0 and s = 1, so the first column is (0, 1, 0) and the x axis turns onto the y axis.
    float r[16] = {x * x * k + c,     y * x * k + z * s, x * z * k - y * s, 0,
                   x * y * k - z * s, y * y * k + c,     y * z * k + x * s, 0,
                   x * z * k + y * s, y * z * k - x * s, z * z * k + c,     0,
                   0,                 0,                 0,                 1};
    postMultiply(r);
}

void glStateSetBlend(int32_t source, int32_t destination) {
    EngineGLState& now = current();
    now.blendSource = source;
    now.blendDestination = destination;
    // Marks the alpha factors as not separate, so that glStateApply comes back through this
    // function.
    now.blendSourceAlpha = now.blendDestinationAlpha = -1;
    // One and zero simply overwrite the destination, which needs no blending.
    if (source == GL_ONE && destination == GL_ZERO) {
        glDisable(GL_BLEND);
        return;
    }
    glEnable(GL_BLEND);
    glBlendFunc(static_cast<GLenum>(source), static_cast<GLenum>(destination));
}

void glStateSetBlendSeparate(int32_t source, int32_t destination, int32_t sourceAlpha, int32_t destinationAlpha) {
    EngineGLState& now = current();
    now.blendSource = source;
    now.blendDestination = destination;
    now.blendSourceAlpha = sourceAlpha;
    now.blendDestinationAlpha = destinationAlpha;
    glEnable(GL_BLEND);
    glBlendFuncSeparate(static_cast<GLenum>(source), static_cast<GLenum>(destination),
                        static_cast<GLenum>(sourceAlpha), static_cast<GLenum>(destinationAlpha));
}

void glStateSetLineWidth(float width) {
    current().lineWidth = width;
    glLineWidth(width);
}

// Skips the GL call when the record already names this program. That holds only while programs are
// switched through here; glStateApply clears the recorded program to force a real switch.
void glStateUseProgram(EngineProgram* program) {
    if (current().currentProgram == program) return;
    current().currentProgram = program;
    glUseProgram(program ? program->glProgram : 0);
}

// The slot is recorded even if the program can't be used or lacks the uniform. An index outside 0
// to 7 is ignored.
void glStateSetColor(const float rgba[4], int index, EngineProgram* program) {
    if (index < 0 || index >= 8) return;
    EngineGLColorSlot& slot = current().colors[index];
    slot.program = program;
    std::memcpy(slot.rgba, rgba, sizeof slot.rgba);
    if (!usable(program)) return;
    GLint location = programUniformLocation(program, indexedName("color", index).c_str());
    if (location < 0) return;
    // glUniform calls write to the program in use, so it must be made current first; a missing
    // uniform returns earlier and costs no switch.
    glStateUseProgram(program);
    glUniform4fv(location, 1, rgba);
}

// Records all the values, then sends each one that the program has a uniform for; programs without
// some of them are fine.
void glStateSetCompositing(int32_t compositingMode, int32_t alphaMode, const int32_t grainModes[3],
                           const int32_t grainFormats[3], int32_t alphaLocked, int32_t wet, EngineProgram* program) {
    EngineGLCompositing& c = current().compositing;
    c.program = program;
    c.compositingMode = compositingMode;
    c.alphaMode = alphaMode;
    std::memcpy(c.grainModes, grainModes, sizeof c.grainModes);
    std::memcpy(c.grainFormats, grainFormats, sizeof c.grainFormats);
    c.alphaLocked = alphaLocked;
    c.wet = wet;
    if (!usable(program)) return;
    auto setInt = [program](const char* name, GLint value) {
        GLint location = programUniformLocation(program, name);
        if (location < 0) return;
        glStateUseProgram(program);
        glUniform1i(location, value);
    };
    auto setInt3 = [program](const char* name, const int32_t values[3]) {
        GLint location = programUniformLocation(program, name);
        if (location < 0) return;
        glStateUseProgram(program);
        glUniform3i(location, values[0], values[1], values[2]);
    };
    setInt("compositingMode", compositingMode);
    setInt("alphaMode", alphaMode);
    setInt3("grainModes", grainModes);
    setInt3("grainFormats", grainFormats);
    setInt("alphaLocked", alphaLocked);
    setInt("wet", wet);
}

void glStateSetPositionArray(const void* pointer, int32_t stride, EngineProgram* program) {
    current().positionArray = {program, pointer, stride, 0};
    setAttributeArray(program, "position", 2, pointer, stride);
}

// Sets the same "position" attribute as glStateSetPositionArray, with three components; for one
// program, the later of the two calls decides which array GL uses.
void glStateSetPosition3Array(const void* pointer, int32_t stride, EngineProgram* program) {
    current().position3Array = {program, pointer, stride, 0};
    setAttributeArray(program, "position", 3, pointer, stride);
}

void glStateSetColorArray(const void* pointer, int index, int32_t stride, EngineProgram* program) {
    current().colorArray = {program, pointer, stride, index};
    setAttributeArray(program, indexedName("colorPointer", index), 4, pointer, stride);
}

void glStateSetTexCoordArray(const void* pointer, int unit, int32_t stride, EngineProgram* program) {
    if (unit < 0 || unit >= 8) return;
    EngineGLUnit& slot = current().units[unit];
    slot.texCoordProgram = program;
    slot.texCoordPointer = pointer;
    slot.texCoordStride = stride;
    setAttributeArray(program, indexedName("texCoord", unit), 2, pointer, stride);
}

void glStateSetTexture(GLuint texture, int unit, EngineProgram* program) {
    if (unit < 0 || unit >= 8) return;
    EngineGLUnit& slot = current().units[unit];
    slot.textureProgram = program;
    slot.texture = texture;
    // Cancelled before binding, so that a release still pending for this unit is not carried out
    // on the new texture at the next draw.
    textureReleaseCancel(unit);
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    // The texture is bound even without a usable program; only the sampler uniform below needs
    // one.
    glBindTexture(GL_TEXTURE_2D, texture);
    if (!usable(program)) return;
    GLint location = programUniformLocation(program, indexedName("inputImageTexture", unit).c_str());
    if (location < 0) return;
    glStateUseProgram(program);
    // A sampler uniform takes the number of the texture unit, not the texture's name.
    glUniform1i(location, unit);
}

void glStateReleaseTexture(int unit) {
    if (unit < 0 || unit >= 8) return;
    EngineGLUnit& slot = current().units[unit];
    // Read before the slot is cleared, since the later release needs to know which texture it was.
    const GLuint held = slot.texture;
    slot.textureProgram = nullptr;
    slot.texture = 0;
    textureReleaseLater(unit, held);
}

namespace {

// Sends both matrices on every call, as uniform values belong to each program and no record is
// kept of what a program last received. A program without one of the uniforms skips it.
void setMatrices(EngineProgram* program) {
    if (!usable(program)) return;
    glStateUseProgram(program);
    GLint projection = programUniformLocation(program, "projection");
    if (projection >= 0) glUniformMatrix4fv(projection, 1, GL_FALSE, current().projection);
    GLint modelView = programUniformLocation(program, "modelView");
    if (modelView >= 0) glUniformMatrix4fv(modelView, 1, GL_FALSE, current().modelView);
}

}  // namespace

void glStateDrawArrays(GLenum mode, GLint first, GLsizei count, EngineProgram* program) {
    setMatrices(program);
    settleReleases();
    glDrawArrays(mode, first, count);
}

void glStateDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices, EngineProgram* program) {
    setMatrices(program);
    settleReleases();
    glDrawElements(mode, count, type, indices);
}

// Sends no matrices, so a matrix changed since the program's last full draw would not reach it.
void glStateDrawElementsAgain(GLenum mode, GLsizei count, GLenum type, const void* indices, EngineProgram* program) {
    glStateUseProgram(program);
    settleReleases();
    glDrawElements(mode, count, type, indices);
}

// The stacked records are cleared as well, because glStatePop would otherwise apply a pointer to a
// deleted program.
void glStateForgetProgram(EngineProgram* program) {
    clearReferences(current(), program);
    for (EngineGLState& saved : store().stack) clearReferences(saved, program);
}

void glStateSetRectangleProjection(float x, float y, float w, float h) {
    glStateSelectProjection();
    // Bottom is y + h and top is y, which turns the y axis down: with y = 0 and h = 100, 0 maps to
    // 1 and 100 maps to -1.
    matrixOrtho(x, x + w, y + h, y, 1, 100);
    glStateSelectModelView();
    matrixIdentity();
    // Moves geometry at z = 0 onto the near plane: with near 1 and far 100, z = -1 gives 2/99 -
    // 101/99 = -1.
    matrixTranslate(0, 0, -1);
}
