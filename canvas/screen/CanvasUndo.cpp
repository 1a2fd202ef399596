// The undo bridge: every engine command lands on the document's undo manager, and the
// engine's undo gestures, the keys and the buttons all undo through it.

#include "canvas/screen/CanvasViewController.h"

#include "canvas/undo/UndoOperation.h"
#include "documents/Document.h"
#include "platform/foundation/DispatchQueue.h"

namespace lumigra {

void CanvasViewController::registerUndoOperation(const std::shared_ptr<UndoOperation>& operation) {
    auto document = this->document();
    if (!document || !operation) return;
    std::weak_ptr<CanvasViewController> weak = self<CanvasViewController>();
    // The canvas is looked up when the command runs: a command outlives the canvas it
    // was made on (the app went to the background and came back).
    document->undoManager().registerUndo(static_cast<DocumentEngineHost*>(this), [weak, operation] {
        auto screen = weak.lock();
        if (!screen) return;
        EngineCanvas* canvas = screen->canvasView()->canvas();
        if (!canvas) return;
        operation->performOnCanvas(canvas);
    });
    document->undoManager().setActionName(operation->name());
}

bool CanvasViewController::canSenderInteract(const void* sender) {
    return sender == canvasView_.get() || canvasView_->isIdle();
}

void CanvasViewController::undo(const void* sender) {
    auto document = this->document();
    if (!document || !canSenderInteract(sender)) return;
    auto& undoManager = document->undoManager();
    if (undoManager.canUndo()) {
        playSound("swipe 01 low");
        presentToast("Undo", "lm20.undo");
        undoManager.undo();
    } else {
        playSound("nope02");
        presentToast("Nope", "lm20.nope");
    }
}

void CanvasViewController::redo(const void* sender) {
    auto document = this->document();
    if (!document || !canSenderInteract(sender)) return;
    auto& undoManager = document->undoManager();
    if (undoManager.canRedo()) {
        playSound("swipe 01 low");
        presentToast("Redo", "lm20.redo");
        undoManager.redo();
    } else {
        playSound("nope02");
        presentToast("Nope", "lm20.nope");
    }
}

void CanvasViewController::rollback(const void* sender) {
    auto document = this->document();
    if (!document || !canSenderInteract(sender)) return;
    auto& undoManager = document->undoManager();
    if (undoManager.groupingLevel() > 1) undoManager.endUndoGrouping();
    undoManager.undo();
    // A throw-away action empties the redo stack, so the rolled-back edit cannot come
    // back; the action itself goes at the next turn of the run loop.
    auto target = std::make_shared<int>(0);
    undoManager.registerUndo(target.get(), [] {});
    std::weak_ptr<CanvasViewController> weak = self<CanvasViewController>();
    platform::DispatchQueue::main()->async([weak, target] {
        if (auto screen = weak.lock()) screen->removeAllActionsWithTarget(target.get());
    });
}

void CanvasViewController::removeAllActionsWithTarget(const void* target) {
    if (auto document = this->document()) document->undoManager().removeAllActionsWithTarget(target);
}

}  // namespace lumigra
