// Undo of the five layer properties, and of a layer's whole state.
#include "engine/canvas/EngineCanvas.h"
#include "engine/layers/EngineLayer.h"
#include "engine/undo/EngineUndo.h"
#include "engine/undo/UndoRegistration.h"

namespace {

// One record serves every property; value holds the old flag, mode or opacity.
struct LayerPropertyArgument {
    // Has to stay the first member: undoSetCanvas rewrites the canvas of a command argument by
    // treating the argument's address as an EngineCanvas**.
    EngineCanvas* canvas;
    // A position in the layer list, not a pointer. The layer is looked up again when the command
    // runs, so the command acts on whatever layer stands at that position then.
    uint32_t index;
    // The record does not say which member is in use. That is fixed by the Field of the
    // performProperty instance it is registered with, so the registrar and the matching setter
    // must use the same member.
    union {
        bool flag;
        uint32_t mode;
        float opacity;
    } value;
};

void deallocProperty(void* argument) { delete static_cast<LayerPropertyArgument*>(argument); }

// These five adapters each read the union member their property uses and pass it to the public
// with-undo setter, not the plain one, so that performing a command also registers its inverse.
void setHidden(EngineCanvas* c, uint32_t i, const LayerPropertyArgument& a) { canvasSetLayerHiddenWithUndo(c, i, a.value.flag); }
void setMode(EngineCanvas* c, uint32_t i, const LayerPropertyArgument& a) {
    canvasSetLayerCompositingModeWithUndo(c, i, a.value.mode);
}
void setOpacity(EngineCanvas* c, uint32_t i, const LayerPropertyArgument& a) {
    canvasSetLayerOpacityWithUndo(c, i, a.value.opacity);
}
void setAlphaLocked(EngineCanvas* c, uint32_t i, const LayerPropertyArgument& a) {
    canvasSetLayerAlphaLockedWithUndo(c, i, a.value.flag);
}
void setGrouped(EngineCanvas* c, uint32_t i, const LayerPropertyArgument& a) {
    canvasSetLayerGroupedWithUndo(c, i, a.value.flag);
}

// Sets the stored old value through the with-undo setter (registering the redo) and
// reports the field.
template <int32_t Field>
void performProperty(void* argument) {
    auto* record = static_cast<LayerPropertyArgument*>(argument);
    EngineCanvas* canvas = record->canvas;
    canvasSynchronized(canvas, [&] {
        // With no layer at the index, nothing is set or reported and no redo is registered.
        EngineLayer* layer = undoLayerAt(canvas, record->index);
        if (!layer) return;
        // Field is a template constant, so each instance runs one case. Say the record holds
        // opacity 0.4 and the layer is at 0.9: the setter registers 0.9 and then sets 0.4, and
        // performing that new command later registers 0.4 and sets 0.9.
        switch (Field) {
        case kLayerFieldHidden: setHidden(canvas, record->index, *record); break;
        case kLayerFieldCompositingMode: setMode(canvas, record->index, *record); break;
        case kLayerFieldOpacity: setOpacity(canvas, record->index, *record); break;
        case kLayerFieldAlphaLocked: setAlphaLocked(canvas, record->index, *record); break;
        case kLayerFieldGrouped: setGrouped(canvas, record->index, *record); break;
        }
        // Reported after the setter, so a host that reads the layer in the callback sees the
        // restored value. The index is the one recorded at registration.
        undoReportLayer(canvas, canvas->callbacks.layerFieldWasUpdated, layer, Field,
                        static_cast<int32_t>(record->index), -1);
    });
}

// Fills in the shared part of the record, so callers set only the value. Ownership passes to
// undoRegister, and the caller must not touch the argument afterwards. Field selects both the
// setter used on undo and the field number reported to the host.
template <int32_t Field>
void registerProperty(EngineCanvas* canvas, uint32_t index, LayerPropertyArgument* argument, const char* name) {
    argument->canvas = canvas;
    argument->index = index;
    undoRegister(canvas, performProperty<Field>, deallocProperty, argument, name);
}

// Serves the three boolean properties: hidden, alpha locked and grouped.
LayerPropertyArgument* flagArgument(bool flag) {
    auto* argument = new LayerPropertyArgument{};
    argument->value.flag = flag;
    return argument;
}

// The registrars read the layer's present value, so they have to run before the property changes.
// Each is also used by canvasRegisterLayerStateUndo, where no change follows at once.
void registerHidden(EngineCanvas* canvas, uint32_t index, EngineLayer* layer) {
    registerProperty<kLayerFieldHidden>(canvas, index, flagArgument(layerIsHidden(layer)), kUndoSetLayerHidden);
}

void registerMode(EngineCanvas* canvas, uint32_t index, EngineLayer* layer) {
    auto* argument = new LayerPropertyArgument{};
    argument->value.mode = layerGetCompositingMode(layer);
    registerProperty<kLayerFieldCompositingMode>(canvas, index, argument, kUndoSetLayerCompositingMode);
}

void registerOpacity(EngineCanvas* canvas, uint32_t index, EngineLayer* layer) {
    auto* argument = new LayerPropertyArgument{};
    argument->value.opacity = layerGetOpacity(layer);
    registerProperty<kLayerFieldOpacity>(canvas, index, argument, kUndoSetLayerOpacity);
}

void registerAlphaLocked(EngineCanvas* canvas, uint32_t index, EngineLayer* layer) {
    registerProperty<kLayerFieldAlphaLocked>(canvas, index, flagArgument(layerIsAlphaLocked(layer)),
                                             kUndoSetLayerAlphaLocked);
}

void registerGrouped(EngineCanvas* canvas, uint32_t index, EngineLayer* layer) {
    registerProperty<kLayerFieldGrouped>(canvas, index, flagArgument(layerIsGrouped(layer)), kUndoSetLayerGrouped);
}

// Registers the old value of the layer at index (when there is one), then sets it.
template <class Register, class Set>
void withUndo(EngineCanvas* canvas, uint32_t index, Register registerOld, Set set) {
    // performProperty is already inside canvasSynchronized when it reaches this through a setter,
    // so the two calls nest.
    canvasSynchronized(canvas, [&] {
        EngineLayer* layer = undoLayerAt(canvas, index);
        if (!layer) return;
        // Must come before set(), because registerOld reads the value from the layer; the other
        // way round, undo would restore the new value. Without a host callback no record is
        // allocated, but the property is still set. Equal values are not filtered out: setting
        // opacity 0.5 on a layer already at 0.5 registers a step too.
        if (undoIsRegistering(canvas)) registerOld(canvas, index, layer);
        set();
    });
}

}  // namespace

void canvasSetLayerHiddenWithUndo(EngineCanvas* canvas, uint32_t index, bool hidden) {
    withUndo(canvas, index, registerHidden, [&] { canvasSetLayerHidden(canvas, index, hidden); });
}

void canvasSetLayerCompositingModeWithUndo(EngineCanvas* canvas, uint32_t index, uint32_t mode) {
    withUndo(canvas, index, registerMode, [&] { canvasSetLayerCompositingMode(canvas, index, mode); });
}

void canvasSetLayerOpacityWithUndo(EngineCanvas* canvas, uint32_t index, float opacity) {
    withUndo(canvas, index, registerOpacity, [&] { canvasSetLayerOpacity(canvas, index, opacity); });
}

void canvasSetLayerAlphaLockedWithUndo(EngineCanvas* canvas, uint32_t index, bool locked) {
    withUndo(canvas, index, registerAlphaLocked, [&] { canvasSetLayerAlphaLocked(canvas, index, locked); });
}

void canvasSetLayerGroupedWithUndo(EngineCanvas* canvas, uint32_t index, bool grouped) {
    withUndo(canvas, index, registerGrouped, [&] { canvasSetLayerGrouped(canvas, index, grouped); });
}

// Records the layer as it is now without changing it: one pixel command for the full rectangle,
// then one command for each property. No UndoGroup is opened here, so treating them as a single
// step is left to the caller or the host.
void canvasRegisterLayerStateUndo(EngineCanvas* canvas, uint32_t index) {
    canvasSynchronized(canvas, [&] {
        EngineLayer* layer = undoLayerAt(canvas, index);
        if (!layer || !undoIsRegistering(canvas)) return;
        // The rectangle starts at 0, 0 and has the layer's own size, so clipping to the layer
        // leaves it as it is.
        canvasRegisterLayerPixelsUndo(canvas, static_cast<int32_t>(index), 0, 0,
                                      static_cast<int32_t>(layerGetPixelWidth(layer)),
                                      static_cast<int32_t>(layerGetPixelHeight(layer)));
        registerHidden(canvas, index, layer);
        registerMode(canvas, index, layer);
        registerOpacity(canvas, index, layer);
        registerAlphaLocked(canvas, index, layer);
        registerGrouped(canvas, index, layer);
    });
}
