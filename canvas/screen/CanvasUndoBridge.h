#pragma once

// The undo bridge of the drawing screen: every engine command lands on the document's
// undo manager, and the engine's undo gestures, the keys and the buttons all undo and
// redo through it, with a sound and a toast.

#include "canvas/view/CanvasEventHandlers.h"

#include <functional>
#include <memory>

namespace lumigra {

class CanvasViewController;

class CanvasUndoBridge : public CanvasUndoHandler {
public:
    explicit CanvasUndoBridge(CanvasViewController& screen) : screen_(screen) {}

    // CanvasUndoHandler: the engine's gestures act with the canvas view as sender.
    void registerUndoOperation(const std::shared_ptr<UndoOperation>& operation) override;
    void engineRollback() override;
    void engineUndo() override;
    void engineRedo() override;
    void beginUndoGrouping() override;
    void endUndoGrouping() override;

    // Nothing unless the sender may interact (CanvasViewController::canSenderInteract).
    void undo(const void* sender);
    void redo(const void* sender);
    // Undoes the last action without leaving it on the redo stack.
    void rollback(const void* sender);
    void removeAllActionsWithTarget(const void* target);
    // Runs the body inside one undo group of the document's; an engine rollback inside
    // that already closed the group does not get it closed twice.
    void performInUndoGroup(const std::function<void()>& body);

private:
    CanvasViewController& screen_;
    int rollbacks_ = 0;
};

}  // namespace lumigra
