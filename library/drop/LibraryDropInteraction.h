#pragma once

// One drop delegate for many views: the wrapper attaches a drop interaction to a view
// and forwards every call to the delegate together with that view, so a library screen
// serves drops on its own view and on each of its cells. A drag entering the view calls
// the highlight action with true, leaving it or ending the session with false. Releasing
// the wrapper ends drops on the view (other interactions of the view stay).

#include "platform/view/dragdrop/DropInteraction.h"

#include <functional>
#include <memory>

namespace lumigra::library {

class ExtendedDropDelegate {
public:
    virtual ~ExtendedDropDelegate() = default;
    virtual bool canHandleSession(platform::DropInteraction&, platform::DropSession&, platform::View&) { return false; }
    virtual platform::DropProposal sessionDidUpdate(platform::DropInteraction&, platform::DropSession&, platform::View&) {
        return {};
    }
    virtual void performDrop(platform::DropInteraction&, platform::DropSession&, platform::View&) {}
};

class LibraryDropInteraction {
public:
    static std::shared_ptr<LibraryDropInteraction> make(const std::shared_ptr<ExtendedDropDelegate>& delegate,
                                                        const std::shared_ptr<platform::View>& view);
    ~LibraryDropInteraction();
    LibraryDropInteraction(const LibraryDropInteraction&) = delete;
    LibraryDropInteraction& operator=(const LibraryDropInteraction&) = delete;

    std::function<void(bool highlighted)> highlightAction;
    std::shared_ptr<platform::View> view() const { return view_.lock(); }
    std::shared_ptr<platform::DropInteraction> dropInteraction() const { return interaction_.lock(); }

private:
    LibraryDropInteraction() = default;
    std::weak_ptr<ExtendedDropDelegate> delegate_;
    std::weak_ptr<platform::View> view_;
    std::weak_ptr<platform::DropInteraction> interaction_;
};

}  // namespace lumigra::library
