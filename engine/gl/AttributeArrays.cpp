/*
 * Mirrors the state of GL's vertex attribute arrays to leave out calls that would change nothing.
 * A release only marks a known, enabled slot; setting the same array again clears the mark, and
 * attributeArraysSettle disables whatever is still marked. Released arrays therefore stay enabled
 * in GL until that call.
 */
#include "engine/gl/AttributeArrays.h"

#include <array>

namespace {

struct ArraySlot {
    bool known = false;           // whether the fields below say what GL has
    bool enabled = false;
    bool releasePending = false;  // let go of, still enabled on the GL side
    GLint components = 0;
    const void* pointer = nullptr;
    int32_t stride = 0;
};

// GLES 2 guarantees at least 8 attributes; locations beyond the table go straight to GL.
constexpr GLuint kTrackedLocations = 16;

std::array<ArraySlot, kTrackedLocations>& slots()
{
    static std::array<ArraySlot, kTrackedLocations> table;
    return table;
}

}  // namespace

void attributeArraysForget()
{
    // Makes no GL call; it is needed when the arrays were changed elsewhere, as a stale match
    // would skip a necessary set.
    for (ArraySlot& slot : slots()) slot = ArraySlot{};
}

void attributeArraySet(GLuint location, GLint components, const void* pointer, int32_t stride)
{
    if (location < kTrackedLocations) {
        ArraySlot& slot = slots()[location];
        if (slot.known && slot.enabled && slot.components == components && slot.pointer == pointer &&
            slot.stride == stride) {
            slot.releasePending = false;
            return;
        }
        slot = ArraySlot{true, true, false, components, pointer, stride};
    }
    glEnableVertexAttribArray(location);
    glVertexAttribPointer(location, components, GL_FLOAT, GL_FALSE, stride, pointer);
}

void attributeArrayRelease(GLuint location)
{
    if (location < kTrackedLocations) {
        ArraySlot& slot = slots()[location];
        if (slot.known && !slot.enabled) return;
        if (slot.known) {
            slot.releasePending = true;
            return;
        }
        // With the GL state unknown there is nothing to defer, so the array is disabled at once
        // and recorded as such.
        slot = ArraySlot{true, false, false, 0, nullptr, 0};
    }
    glDisableVertexAttribArray(location);
}

void attributeArraysSettle()
{
    for (GLuint location = 0; location < kTrackedLocations; ++location) {
        ArraySlot& slot = slots()[location];
        if (!slot.releasePending) continue;
        glDisableVertexAttribArray(location);
        slot = ArraySlot{true, false, false, 0, nullptr, 0};
    }
}
