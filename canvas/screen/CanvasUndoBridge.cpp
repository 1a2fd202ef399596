#include "canvas/screen/CanvasUndoBridge.h"

#include "canvas/screen/CanvasViewController.h"
#include "canvas/undo/UndoOperation.h"
#include "documents/Document.h"
#include "platform/foundation/DispatchQueue.h"

namespace lumigra {

void CanvasUndoBridge::registerUndoOperation(const std::shared_ptr<UndoOperation>& operation) {
    auto document = screen_.document();
    if (!document || !operation) return;
    std::weak_ptr<CanvasViewController> weak = screen_.self<CanvasViewController>();
    // The canvas is looked up when the command runs: a command outlives the canvas it
    // was made on (the app went to the background and came back).
    document->undoManager().registerUndo(static_cast<DocumentEngineHost*>(&screen_), [weak, operation] {
        auto screen = weak.lock();
        if (!screen) return;
        EngineCanvas* canvas = screen->canvasView()->canvas();
        if (!canvas) return;
        operation->performOnCanvas(canvas);
    });
    document->undoManager().setActionName(operation->name());
}

void CanvasUndoBridge::engineRollback() { rollback(screen_.canvasView().get()); }
void CanvasUndoBridge::engineUndo() { undo(screen_.canvasView().get()); }
void CanvasUndoBridge::engineRedo() { redo(screen_.canvasView().get()); }

void CanvasUndoBridge::beginUndoGrouping() {
    if (auto document = screen_.document()) document->undoManager().beginUndoGrouping();
}

void CanvasUndoBridge::endUndoGrouping() {
    if (auto document = screen_.document()) document->undoManager().endUndoGrouping();
}

void CanvasUndoBridge::undo(const void* sender) {
    auto document = screen_.document();
    if (!document || !screen_.canSenderInteract(sender)) return;
    auto& undoManager = document->undoManager();
    auto& feedback = screen_.feedback();
    if (undoManager.canUndo()) {
        feedback.playSound("swipe 01 low");
        feedback.presentToast("Undo", "lm20.undo");
        undoManager.undo();
    } else {
        feedback.playSound("nope02");
        feedback.presentToast("Nope", "lm20.nope");
    }
}

void CanvasUndoBridge::redo(const void* sender) {
    auto document = screen_.document();
    if (!document || !screen_.canSenderInteract(sender)) return;
    auto& undoManager = document->undoManager();
    auto& feedback = screen_.feedback();
    if (undoManager.canRedo()) {
        feedback.playSound("swipe 01 low");
        feedback.presentToast("Redo", "lm20.redo");
        undoManager.redo();
    } else {
        feedback.playSound("nope02");
        feedback.presentToast("Nope", "lm20.nope");
    }
}

void CanvasUndoBridge::rollback(const void* sender) {
    auto document = screen_.document();
    if (!document || !screen_.canSenderInteract(sender)) return;
    auto& undoManager = document->undoManager();
    ++rollbacks_;
    if (undoManager.groupingLevel() > 1) undoManager.endUndoGrouping();
    undoManager.undo();
    // A throw-away action empties the redo stack, so the rolled-back edit cannot come
    // back; the action itself goes at the next turn of the run loop.
    auto target = std::make_shared<int>(0);
    undoManager.registerUndo(target.get(), [] {});
    std::weak_ptr<CanvasViewController> weak = screen_.self<CanvasViewController>();
    platform::DispatchQueue::main()->async([weak, target] {
        if (auto screen = weak.lock()) screen->undoBridge().removeAllActionsWithTarget(target.get());
    });
}

void CanvasUndoBridge::removeAllActionsWithTarget(const void* target) {
    if (auto document = screen_.document()) document->undoManager().removeAllActionsWithTarget(target);
}

void CanvasUndoBridge::performInUndoGroup(const std::function<void()>& body) {
    auto document = screen_.document();
    if (!document) {
        body();
        return;
    }
    auto& undoManager = document->undoManager();
    undoManager.beginUndoGrouping();
    const int level = undoManager.groupingLevel();
    const int rollbacks = rollbacks_;
    body();
    // A rollback inside (the engine abandoning an edit) has closed the group already;
    // closing it here again would close an outer group, or none at all.
    if (rollbacks_ == rollbacks && undoManager.groupingLevel() >= level) undoManager.endUndoGrouping();
}

}  // namespace lumigra
