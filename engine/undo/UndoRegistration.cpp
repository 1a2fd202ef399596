/*
 * Passes undo commands, grouping brackets and layer events from a canvas to the host's callbacks,
 * and skips whichever callback is empty. undoRegister takes over the argument in either case, and
 * counts the commands it hands on.
 */
#include "engine/undo/UndoRegistration.h"

#include "engine/undo/EngineUndo.h"

void undoRegister(EngineCanvas* canvas, void (*perform)(void*), void (*dealloc)(void*), void* argument,
                  const char* name) {
    if (!canvas->callbacks.registerUndo) {
        dealloc(argument);
        return;
    }
    // Counts only commands that reach the host; canvasPutDownSticker compares this number with a
    // sticker's mark.
    ++canvas->undoRegistrations;
    EngineUndoCommand command{canvas->userData, perform, dealloc, argument, name};
    // The command lives on this stack frame, so its address is valid only during the call.
    canvas->callbacks.registerUndo(&command);
}

bool undoIsRegistering(const EngineCanvas* canvas) { return canvas->callbacks.registerUndo != nullptr; }

UndoGroup::UndoGroup(EngineCanvas* canvas) : canvas_(canvas) {
    if (canvas_->callbacks.beginUndoGrouping) canvas_->callbacks.beginUndoGrouping(canvas_->userData);
}

UndoGroup::~UndoGroup() {
    if (canvas_->callbacks.endUndoGrouping) canvas_->callbacks.endUndoGrouping(canvas_->userData);
}

void undoReportLayer(EngineCanvas* canvas, void (*slot)(EngineLayerEvent*), EngineLayer* layer, int32_t field,
                     int32_t index, int32_t to) {
    if (!slot) return;
    EngineLayerEvent event{canvas->userData, layer, field, index, to};
    slot(&event);
}

EngineLayer* undoLayerAt(EngineCanvas* canvas, uint32_t index) {
    return enginePointer<EngineLayer>(listGet(canvas->layers, index));
}

void undoSetCanvas(void* argument, EngineCanvas* canvas) {
    // Works only while every argument type keeps its canvas as the first member.
    if (argument) *static_cast<EngineCanvas**>(argument) = canvas;
}
