/*
 * Runs at most one in-app drag and one drag from another application at a time, both through a
 * Targeting that finds the drop interaction under the pointer and sends it enter, update, exit,
 * drop and end calls. An in-app drag goes from beginDrag through moveDrag to endDrag or
 * cancelDrag, with a preview following the pointer and calls to the source; it may also be handed
 * to dragOutOfWindow at the window's edge. An external drag goes from externalEnter through
 * externalMove to externalLeave or externalDrop. State is generally detached before closing
 * callbacks run.
 */
#include "platform/view/dragdrop/DragDropController.h"

#include "platform/view/animation/ViewAnimation.h"
#include "platform/view/controls/ImageView.h"
#include "platform/view/core/MainThread.h"
#include "platform/view/core/Window.h"
#include "platform/view/dragdrop/DragInteraction.h"
#include "platform/view/dragdrop/DropInteraction.h"
#include "platform/view/render/ViewRenderer.h"

namespace lumigra::platform {

namespace {

// Copy and Move hand the items over; every other operation is treated as no drop.
bool delivers(DropOperation op) { return op == DropOperation::Copy || op == DropOperation::Move; }

}  // namespace

DragDropController& DragDropController::shared() {
    static DragDropController controller;
    return controller;
}

// --- targeting ---

std::shared_ptr<DropInteraction> DragDropController::Targeting::targetAt(const std::shared_ptr<Window>& window,
                                                                         Point location) {
    if (!window || !window->bounds().contains(location)) return nullptr;
    for (auto v = window->hitTest(location); v; v = v->superview()) {
        for (auto& interaction : DropInteraction::interactions(*v)) {
            // The inserted false is a placeholder, and fresh tells whether this interaction still
            // has to be asked. One that refused is passed over on later moves, and the search goes
            // on to the next interaction or the superview.
            auto [it, fresh] = canHandle.try_emplace(interaction, false);
            if (fresh) {
                // Asked once per session: the answer may not change while it moves.
                it->second = !interaction->canHandleSession || interaction->canHandleSession(*interaction, *session);
                // Accepting interactions are recorded once, and they are the ones told when the
                // session ends.
                if (it->second) involved.push_back(interaction);
            }
            if (it->second) return interaction;
        }
    }
    return nullptr;
}

// Moves the session, switches targets if needed and returns the operation now on offer. The old
// target's exit always comes before the new one's enter.
DropOperation DragDropController::Targeting::update(const std::shared_ptr<Window>& window, Point location) {
    session->moveTo(window, location);
    auto target = targetAt(window, location);
    if (target != current) {
        if (auto old = current) {
            // Cleared before the callback, so a leave or drop made from inside it can't send a
            // second exit.
            current = nullptr;
            if (old->sessionDidExit) old->sessionDidExit(*old, *session);
        }
        current = target;
        if (current && current->sessionDidEnter) current->sessionDidEnter(*current, *session);
    }
    // Starts afresh on each move, so an earlier target's answer never carries over to one without
    // sessionDidUpdate.
    proposal = DropProposal{};
    if (current && current->sessionDidUpdate) proposal = current->sessionDidUpdate(*current, *session);
    // A move the session does not allow still delivers the items, as a copy: the
    // source keeps its own.
    if (proposal.operation == DropOperation::Move && !session->allowsMoveOperation())
        proposal.operation = DropOperation::Copy;
    return proposal.operation;
}

// Acts on the proposal of the last update without testing the location again. A target offering
// Copy or Move gets performDrop and concludeDrop; one offering anything else gets an exit instead.
// Both cases then end the session for every involved interaction.
DropOperation DragDropController::Targeting::drop() {
    auto target = current;
    const auto operation = target ? proposal.operation : DropOperation::Cancel;
    if (target && delivers(operation)) {
        if (target->performDrop) target->performDrop(*target, *session);
        if (target->concludeDrop) target->concludeDrop(*target, *session);
    } else if (target && target->sessionDidExit) {
        target->sessionDidExit(*target, *session);
    }
    current = nullptr;
    endEverywhere();
    return target && delivers(operation) ? operation : DropOperation::Cancel;
}

// Sends the exit alone; sessionDidEnd is left to endEverywhere, because the drag may still come
// back.
void DragDropController::Targeting::leave() {
    if (auto old = current) {
        current = nullptr;
        if (old->sessionDidExit) old->sessionDidExit(*old, *session);
    }
    proposal = DropProposal{};
}

void DragDropController::Targeting::endEverywhere() {
    // The list is taken out first, so a nested call finds it empty and nobody is told twice.
    auto list = std::move(involved);
    involved.clear();
    for (auto& weak : list)
        if (auto interaction = weak.lock(); interaction && interaction->sessionDidEnd)
            interaction->sessionDidEnd(*interaction, *session);
}

// --- in-app drags ---

bool DragDropController::beginDrag(const std::shared_ptr<DragInteraction>& source,
                                   const std::shared_ptr<DragSession>& session) {
    assertMainThread("DragDropController::beginDrag");
    // Refusing an empty session here is what lets showPreview take the first item without
    // checking.
    if (drag_ || !session || session->items().empty()) return false;
    drag_ = session;
    source_ = source;
    leftWindow_ = false;
    local_ = std::make_unique<Targeting>();
    local_->session = DropSession::forLocalDrag(session);
    if (source->sessionWillBegin) source->sessionWillBegin(*source, *session);
    showPreview(*source, *session);
    // Finds a target at the starting point at once, without waiting for the pointer to move.
    moveDrag(session->windowLocation());
    return true;
}

void DragDropController::moveDrag(Point location) {
    if (!drag_ || leftWindow_) return;
    auto window = drag_->window();
    drag_->moveTo(window, location);
    if (preview_) preview_->setCenter(location + previewGrabOffset_);
    if (auto source = source_.lock(); source && source->sessionDidMove) source->sessionDidMove(*source, *drag_);
    if (!drag_) return;  // the source ended it
    const bool outside = window && !window->bounds().contains(location);
    if (outside && dragOutOfWindow && !drag_->isRestrictedToDraggingApplication) {
        // Set before dragOutOfWindow is called, so moves arriving while it runs are ignored.
        leftWindow_ = true;
        local_->leave();
        // A local reference keeps the session alive through the call even if drag_ is cleared
        // meanwhile.
        auto session = drag_;
        finishDrag(dragOutOfWindow(*session));
        return;
    }
    local_->update(window, location);
}

DropOperation DragDropController::endDrag() {
    if (!drag_) return DropOperation::Cancel;
    const auto operation = local_->drop();
    finishDrag(operation);
    return operation;
}

void DragDropController::cancelDrag() {
    if (!drag_) return;
    local_->leave();
    local_->endEverywhere();
    finishDrag(DropOperation::Cancel);
}

// Shared ending of a drop, a cancel and a drag out of the window. The members are emptied before
// the source hears of it, so its closing callbacks may begin a new drag.
void DragDropController::finishDrag(DropOperation operation) {
    auto session = std::move(drag_);
    auto source = source_.lock();
    source_.reset();
    // After a drop or cancel the list is already empty; this serves the drag that left the window,
    // where only the exit was sent.
    if (local_ && !local_->involved.empty()) local_->endEverywhere();
    local_.reset();
    removePreview(delivers(operation));
    if (source && source->sessionWillEnd) source->sessionWillEnd(*source, *session, operation);
    if (source && source->sessionDidEnd) source->sessionDidEnd(*source, *session, operation);
}

// The source's own preview comes first, then the first item's provider, then a snapshot of the
// source view.
void DragDropController::showPreview(DragInteraction& source, DragSession& session) {
    auto window = session.window();
    auto sourceView = source.view();
    if (!window || !sourceView) return;
    auto items = session.items();
    std::shared_ptr<View> preview;
    if (source.previewForLiftingItem) preview = source.previewForLiftingItem(source, *items.front(), session);
    if (!preview && items.front()->previewProvider) preview = items.front()->previewProvider();
    if (!preview) {
        // A picture of the source as it is on screen now, placed where it is.
        auto image = View::make<ImageView>();
        image->setImage(ViewImage{ViewRenderer::renderToImage(*sourceView, window->traitCollection().displayScale),
                                  window->traitCollection().displayScale});
        image->setFrame(sourceView->convertRectTo(sourceView->bounds(), window.get()));
        preview = image;
    }
    if (preview->frame().size.width <= 0 || preview->frame().size.height <= 0) preview->sizeToFit();
    // The preview lies under the pointer, so interaction is turned off to let the drop target's
    // hit test reach the views below.
    preview->setUserInteractionEnabled(false);
    preview->setAlpha(0.85);
    preview->layer()->setShadowOpacity(0.3);
    preview->layer()->setShadowRadius(8);
    window->addSubview(preview);
    preview_ = preview;
    previewOrigin_ = preview->center();
    // Keeps the grabbed spot under the pointer. With the centre at (100, 80) and the pointer at
    // (90, 70) the offset is (10, 10), so a move to (200, 150) puts the centre at (210, 160).
    previewGrabOffset_ = preview->center() - session.windowLocation();
}

void DragDropController::removePreview(bool dropped) {
    auto preview = std::move(preview_);
    if (!preview) return;
    AnimationOptions options;
    // Without this, touches beginning during the 0.2 second animation would be ignored by the
    // window.
    options.allowUserInteraction = true;
    const Point home = previewOrigin_;
    // A delivered preview fades out, any other glides back to its origin. The animation block
    // captures locals by reference and so relies on running before animate returns, while the
    // completion holds its own reference to the preview.
    ViewAnimation::animate(
        0.2, 0, options,
        [&] {
            if (dropped) preview->setAlpha(0);
            else preview->setCenter(home);
        },
        [preview](bool) { preview->removeFromSuperview(); });
}

// --- drags from other applications ---

DropOperation DragDropController::externalEnter(const std::shared_ptr<Window>& window, DragItems items,
                                                bool allowsMove, Point location) {
    assertMainThread("DragDropController::externalEnter");
    // A session still open is closed first, so its targets get their exit and end calls.
    if (external_) externalLeave();
    external_ = std::make_unique<Targeting>();
    external_->session = DropSession::forExternalItems(std::move(items), allowsMove);
    return external_->update(window, location);
}

DropOperation DragDropController::externalMove(Point location) {
    if (!external_) return DropOperation::Cancel;
    return external_->update(external_->session->window(), location);
}

void DragDropController::externalLeave() {
    if (!external_) return;
    // Detached before the callbacks, so a nested call sees no external drag.
    auto targeting = std::move(external_);
    targeting->leave();
    targeting->endEverywhere();
}

DropOperation DragDropController::externalDrop(Point location) {
    if (!external_) return DropOperation::Cancel;
    // drop uses the last proposal, so the target is refreshed for the final location first.
    external_->update(external_->session->window(), location);
    auto targeting = std::move(external_);
    return targeting->drop();
}

// Discards both drags without calling any source or target handler, and removes the preview with
// no animation.
void DragDropController::reset() {
    drag_.reset();
    source_.reset();
    local_.reset();
    external_.reset();
    if (preview_) preview_->removeFromSuperview();
    preview_.reset();
    leftWindow_ = false;
}

}  // namespace lumigra::platform
