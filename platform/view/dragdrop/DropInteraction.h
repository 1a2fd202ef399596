#pragma once

// Makes a view a drop target. While a drag moves over the view, the interaction asks
// its delegate whether it can handle the session (once per session), then reports
// entering, every move (the delegate answers with a proposal: cancel, copy or move),
// leaving, the drop itself and the end of the session. The view keeps its
// interactions; an interaction holds its view weakly.

#include "platform/view/dragdrop/DragSession.h"

#include <functional>
#include <memory>
#include <vector>

namespace lumigra::platform {

class DropInteraction : public Object {
public:
    using SessionCall = std::function<void(DropInteraction&, DropSession&)>;
    // Unset: any session can be handled.
    std::function<bool(DropInteraction&, DropSession&)> canHandleSession;
    SessionCall sessionDidEnter;
    // Unset: cancel.
    std::function<DropProposal(DropInteraction&, DropSession&)> sessionDidUpdate;
    SessionCall sessionDidExit;
    SessionCall performDrop;
    SessionCall concludeDrop;
    SessionCall sessionDidEnd;

    static std::shared_ptr<DropInteraction> create();
    // Adds the interaction to the view (the view keeps it).
    static std::shared_ptr<DropInteraction> addToView(const std::shared_ptr<View>& view);
    void removeFromView();
    std::shared_ptr<View> view() const { return view_.lock(); }
    static std::vector<std::shared_ptr<DropInteraction>> interactions(const View& view);

    bool allowsSimultaneousDropSessions = false;

private:
    DropInteraction() = default;
    std::weak_ptr<View> view_;
};

}  // namespace lumigra::platform
