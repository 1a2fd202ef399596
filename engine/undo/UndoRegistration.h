#pragma once

// How undo commands reach the host: one registration step and the grouping brackets.

#include "engine/canvas/EngineCanvas.h"

#include <cstdint>

struct CacheBlock;

// Hands {userData, perform, dealloc, argument, name} to the host's registerUndo. Without
// that callback the argument is freed at once through dealloc.
void undoRegister(EngineCanvas* canvas, void (*perform)(void*), void (*dealloc)(void*), void* argument,
                  const char* name);
bool undoIsRegistering(const EngineCanvas* canvas);

// The dealloc for an argument that owns nothing beyond itself.
template <class Argument>
void deallocPlain(void* argument) {
    delete static_cast<Argument*>(argument);
}

// beginUndoGrouping / endUndoGrouping for a scope; each side skipped when its callback
// is empty.
class UndoGroup {
public:
    explicit UndoGroup(EngineCanvas* canvas);
    ~UndoGroup();
    UndoGroup(const UndoGroup&) = delete;
    UndoGroup& operator=(const UndoGroup&) = delete;

private:
    EngineCanvas* canvas_;
};

// Reports a layer event through one of the host's layer slots (11–14).
void undoReportLayer(EngineCanvas* canvas, void (*slot)(EngineLayerEvent*), EngineLayer* layer, int32_t field,
                     int32_t index, int32_t to);

// The layer at a list position, or none.
EngineLayer* undoLayerAt(EngineCanvas* canvas, uint32_t index);

// The "Set layer" argument: the canvas first, as every command argument.
struct LayerPixelsArgument {
    EngineCanvas* canvas;
    int32_t index;
    CacheBlock* block;
    int32_t x, y, w, h;
};
