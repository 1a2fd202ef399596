/*
 * Wraps an engine undo command so that its argument is freed with the operation and pointed at the
 * live canvas before each run.
 */
#include "canvas/undo/UndoOperation.h"

namespace lumigra {

void undoSetCanvas(void* argument, EngineCanvas* canvas) {
    if (argument) *static_cast<EngineCanvas**>(argument) = canvas;
}

std::shared_ptr<UndoOperation> UndoOperation::operationWithFunction(Function perform, Function deallocator,
                                                                    void* argument, std::string name) {
    // Uses new because make_shared cannot reach the private constructor.
    return std::shared_ptr<UndoOperation>(new UndoOperation(perform, deallocator, argument, std::move(name)));
}

UndoOperation::UndoOperation(Function perform, Function deallocator, void* argument, std::string name)
    : perform_(perform), deallocator_(deallocator), argument_(argument), name_(std::move(name)) {}

UndoOperation::~UndoOperation() {
    // Called for a null argument too, so the deallocator has to accept one.
    if (deallocator_) deallocator_(argument_);
}

void UndoOperation::performOnCanvas(EngineCanvas* canvas) {
    // Must come before the command runs, which would otherwise see the canvas stored earlier.
    if (argument_) lumigra::undoSetCanvas(argument_, canvas);  // the engine has one of this name too
    if (perform_) perform_(argument_);
}

}  // namespace lumigra
