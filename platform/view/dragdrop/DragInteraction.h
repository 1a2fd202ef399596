#pragma once

// Makes a view a drag source. A press held for the lift delay asks the delegate for
// the items under the finger; with items, a drag session starts and follows the finger
// (the preview moves with it) until it is lifted over a drop target or the drag is
// cancelled. The view keeps the lift recognizer, which keeps the interaction.

#include "platform/view/dragdrop/DragSession.h"
#include "platform/view/input/TapGestureRecognizer.h"

#include <functional>
#include <memory>

namespace lumigra::platform {

class DragInteraction : public Object {
public:
    using SessionCall = std::function<void(DragInteraction&, DragSession&)>;
    // Required: the items for a drag starting at the session's location; none: no drag.
    std::function<DragItems(DragInteraction&, DragSession&)> itemsForBeginningSession;
    // The view shown for an item while it is dragged; unset or null: a snapshot of the
    // view (or of the item's own preview provider).
    std::function<std::shared_ptr<View>(DragInteraction&, DragItem&, DragSession&)> previewForLiftingItem;
    SessionCall sessionWillBegin;
    SessionCall sessionDidMove;
    std::function<void(DragInteraction&, DragSession&, DropOperation)> sessionWillEnd;
    std::function<void(DragInteraction&, DragSession&, DropOperation)> sessionDidEnd;
    std::function<bool(DragInteraction&, DragSession&)> sessionAllowsMoveOperation;
    std::function<bool(DragInteraction&, DragSession&)> sessionIsRestrictedToDraggingApplication;

    static std::shared_ptr<DragInteraction> addToView(const std::shared_ptr<View>& view);
    std::shared_ptr<View> view() const { return view_.lock(); }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    // The press that lifts an item; its minimum press duration is the lift delay.
    std::shared_ptr<LongPressGestureRecognizer> liftGestureRecognizer() const { return lift_.lock(); }
    static constexpr double defaultLiftDelay = 0.5;
    static constexpr const char* liftRecognizerName = "drag-lift";

private:
    DragInteraction() = default;
    void liftChanged(GestureRecognizer& recognizer);
    std::weak_ptr<View> view_;
    std::weak_ptr<LongPressGestureRecognizer> lift_;
    bool enabled_ = true;
};

}  // namespace lumigra::platform
