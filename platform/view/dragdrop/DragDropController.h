#pragma once

// Runs the drag under way: an in-app drag started by a drag interaction, or a drag that
// another application moves over one of our windows. It finds the drop target under
// the pointer (the nearest view up the hit-tested chain with a drop interaction that can
// handle the session), tells targets when the drag enters, moves and leaves, keeps the
// current proposal, performs the drop and ends the session everywhere, exactly once.
// In-app drags show a preview that follows the finger.

#include "platform/view/dragdrop/DragSession.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace lumigra::platform {

class DragInteraction;
class DropInteraction;

class DragDropController {
public:
    static DragDropController& shared();

    // --- drags started in the app ---
    // Starts the session (it must hold items); false when another drag is under way.
    bool beginDrag(const std::shared_ptr<DragInteraction>& source, const std::shared_ptr<DragSession>& session);
    void moveDrag(Point windowLocation);
    // The finger lifts: drops with the current proposal, or cancels.
    DropOperation endDrag();
    void cancelDrag();
    std::shared_ptr<DragSession> activeDragSession() const { return drag_; }
    std::shared_ptr<View> previewView() const { return preview_; }
    // An in-app drag left its window: the host offers the items to other applications
    // and answers what was done with them (Cancel when nothing took them). Unset, or
    // for drags restricted to the app, the drag stays in its window.
    std::function<DropOperation(DragSession&)> dragOutOfWindow;

    // --- drags from other applications (fed by the window host) ---
    // Each answers the operation the target under the pointer proposes.
    DropOperation externalEnter(const std::shared_ptr<Window>& window, DragItems items, bool allowsMove,
                                Point windowLocation);
    DropOperation externalMove(Point windowLocation);
    void externalLeave();
    DropOperation externalDrop(Point windowLocation);
    std::shared_ptr<DropSession> activeExternalSession() const { return external_ ? external_->session : nullptr; }

    // Tests: drops every session without telling anyone.
    void reset();

private:
    DragDropController() = default;

    struct Targeting {
        std::shared_ptr<DropSession> session;
        std::shared_ptr<DropInteraction> current;
        DropProposal proposal;
        // Keyed by ownership, not address: an interaction made during the session where a
        // freed one was is a new target and is asked afresh.
        std::map<std::weak_ptr<DropInteraction>, bool, std::owner_less<>> canHandle;
        std::vector<std::weak_ptr<DropInteraction>> involved;

        DropOperation update(const std::shared_ptr<Window>& window, Point location);
        std::shared_ptr<DropInteraction> targetAt(const std::shared_ptr<Window>& window, Point location);
        DropOperation drop();
        void leave();
        void endEverywhere();
    };

    void finishDrag(DropOperation operation);
    void showPreview(DragInteraction& source, DragSession& session);
    void removePreview(bool dropped);

    std::shared_ptr<DragSession> drag_;
    std::weak_ptr<DragInteraction> source_;
    std::unique_ptr<Targeting> local_;
    std::unique_ptr<Targeting> external_;
    std::shared_ptr<View> preview_;
    Point previewOrigin_;       // the preview's centre at the lift, in window coordinates
    Point previewGrabOffset_;   // preview centre minus finger at the lift
    bool leftWindow_ = false;
};

}  // namespace lumigra::platform
