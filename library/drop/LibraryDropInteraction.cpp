/*
 * Connects one shared delegate to a view's drop interaction by filling in the interaction's
 * callbacks. Each callback first locks the wrapper, then what it needs from it, and passes the
 * session on only while that is still there. The wrapper owns neither delegate, view nor
 * interaction, so the caller must hold on to the returned pointer for as long as drops are wanted.
 */
#include "library/drop/LibraryDropInteraction.h"

#include "platform/view/core/View.h"

namespace lumigra::library {

using platform::DropInteraction;
using platform::DropSession;

std::shared_ptr<LibraryDropInteraction> LibraryDropInteraction::make(const std::shared_ptr<ExtendedDropDelegate>& delegate,
                                                                     const std::shared_ptr<platform::View>& view) {
    // The constructor is private, which std::make_shared cannot reach, hence the plain new.
    std::shared_ptr<LibraryDropInteraction> wrapper(new LibraryDropInteraction());
    wrapper->delegate_ = delegate;
    wrapper->view_ = view;
    auto interaction = DropInteraction::addToView(view);
    wrapper->interaction_ = interaction;
    // The interaction lives with the view; it reaches the wrapper weakly, so a released
    // wrapper answers nothing and refuses every session.
    std::weak_ptr<LibraryDropInteraction> weak = wrapper;
    const auto target = [weak]() -> std::pair<std::shared_ptr<ExtendedDropDelegate>, std::shared_ptr<platform::View>> {
        auto strong = weak.lock();
        if (!strong) return {};
        // The locked pointers keep delegate and view alive until the forwarded call returns.
        return {strong->delegate_.lock(), strong->view_.lock()};
    };
    const auto highlight = [weak](bool on) {
        // The action is looked up at each call, so it may be set or replaced after make. No last
        // state is kept, so a repeated false is passed on too.
        if (auto strong = weak.lock(); strong && strong->highlightAction) strong->highlightAction(on);
    };
    interaction->canHandleSession = [target](DropInteraction& i, DropSession& s) {
        auto [delegate, view] = target();
        return delegate && view && delegate->canHandleSession(i, s, *view);
    };
    interaction->sessionDidEnter = [highlight](DropInteraction&, DropSession&) { highlight(true); };
    interaction->sessionDidExit = [highlight](DropInteraction&, DropSession&) { highlight(false); };
    interaction->sessionDidEnd = [highlight](DropInteraction&, DropSession&) { highlight(false); };
    interaction->sessionDidUpdate = [target](DropInteraction& i, DropSession& s) {
        auto [delegate, view] = target();
        // Without a delegate the drop is cancelled, as a refused session would be.
        return delegate && view ? delegate->sessionDidUpdate(i, s, *view) : platform::DropProposal{};
    };
    interaction->performDrop = [target](DropInteraction& i, DropSession& s) {
        auto [delegate, view] = target();
        if (delegate && view) delegate->performDrop(i, s, *view);
    };
    return wrapper;
}

LibraryDropInteraction::~LibraryDropInteraction() {
    // The interaction may already have gone with its view. By now the callbacks' weak pointers to
    // this wrapper have expired, so none can reach it during the removal.
    if (auto interaction = interaction_.lock()) interaction->removeFromView();
}

}  // namespace lumigra::library
