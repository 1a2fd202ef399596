/*
 * Keeps a view's drop interactions as a list in the view's associated storage, under one private
 * key. Adding and removing both copy the list, change the copy and store it back, while the
 * interaction points to its view only weakly.
 */
#include "platform/view/dragdrop/DropInteraction.h"

#include "platform/view/core/MainThread.h"
#include "platform/view/core/View.h"

#include <algorithm>

namespace lumigra::platform {

namespace {
using InteractionList = std::vector<std::shared_ptr<DropInteraction>>;
const AssociationKey<InteractionList> kDropInteractions{"dropInteractions"};
}  // namespace

std::shared_ptr<DropInteraction> DropInteraction::create() {
    return std::shared_ptr<DropInteraction>(new DropInteraction());
}

std::shared_ptr<DropInteraction> DropInteraction::addToView(const std::shared_ptr<View>& view) {
    assertMainThread("DropInteraction::addToView");
    auto interaction = create();
    interaction->view_ = view;
    // interactions() returns a copy, so a caller that is walking an earlier result is not
    // disturbed by this change.
    auto list = interactions(*view);
    list.push_back(interaction);
    view->associated().set(kDropInteractions, std::move(list));
    return interaction;
}

void DropInteraction::removeFromView() {
    auto v = view();
    if (!v) return;
    auto list = interactions(*v);
    list.erase(std::remove_if(list.begin(), list.end(), [this](auto& i) { return i.get() == this; }), list.end());
    v->associated().set(kDropInteractions, std::move(list));
    view_.reset();
}

std::vector<std::shared_ptr<DropInteraction>> DropInteraction::interactions(const View& view) {
    auto list = view.associated().get(kDropInteractions);
    // A view that never had an interaction stores no list and yields an empty one.
    return list ? *list : InteractionList{};
}

}  // namespace lumigra::platform
