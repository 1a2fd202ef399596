/*
 * Wires a drop interaction to a button and turns its callbacks into delegate calls. Acceptance,
 * entering, leaving and dropping all go through itemsForSession, so they filter by one rule. The
 * delegate is asked for its types afresh each time, so its answer may change while a drag is under
 * way.
 */
#include "ui/views/DropButton.h"

namespace lumigra {

using namespace platform;

std::shared_ptr<DropButton> DropButton::create(ButtonType type) {
    auto button = View::make<DropButton>(type);
    button->awakeFromNib();
    return button;
}

void DropButton::awakeFromNib() {
    // A repeated call returns here while the first interaction is alive, so the button does not
    // answer one drag twice.
    if (dropInteraction()) return;
    auto interaction = DropInteraction::addToView(self<View>());
    // Weak, because the callbacks are stored in the interaction and must not keep the button
    // alive.
    std::weak_ptr<DropButton> weak = self<DropButton>();
    interaction->canHandleSession = [weak](DropInteraction&, DropSession& session) {
        auto button = weak.lock();
        return button && button->canHandleSession(session);
    };
    interaction->sessionDidEnter = [weak](DropInteraction&, DropSession& session) {
        auto button = weak.lock();
        if (!button) return;
        button->setHighlighted(true);
        // The types may have become nullopt since the session was accepted; the delegate then gets
        // an empty list.
        if (auto d = button->delegate.lock()) d->itemsDidEnter(*button, button->itemsForSession(session).value_or(DragItems{}));
    };
    interaction->sessionDidExit = [weak](DropInteraction&, DropSession& session) {
        auto button = weak.lock();
        if (!button) return;
        button->setHighlighted(false);
        if (auto d = button->delegate.lock()) d->itemsDidExit(*button, button->itemsForSession(session).value_or(DragItems{}));
    };
    interaction->sessionDidUpdate = [](DropInteraction&, DropSession&) { return DropProposal{DropOperation::Move}; };
    interaction->performDrop = [weak](DropInteraction&, DropSession& session) {
        auto button = weak.lock();
        if (!button) return;
        // Cleared here too, so the highlight does not depend on an exit callback following the
        // drop.
        button->setHighlighted(false);
        if (auto d = button->delegate.lock()) d->itemsDidDrop(*button, button->itemsForSession(session).value_or(DragItems{}));
    };
    interaction_ = interaction;
}

std::optional<DragItems> DropButton::itemsForSession(DropSession& session) {
    auto d = delegate.lock();
    auto types = d ? d->acceptableItemTypeIdentifiersForButton(*this) : std::nullopt;
    if (!types) return std::nullopt;
    DragItems source;
    if (local_) {
        auto drag = session.localDragSession();
        if (!drag) return std::nullopt;
        source = drag->items();
    } else {
        source = session.items();
    }
    DragItems accepted;
    for (auto& item : source)
        for (auto& type : *types)
            if (item->itemProvider()->hasRepresentationConformingTo(type)) {
                accepted.push_back(item);
                // An item offering two of the types is added once.
                break;
            }
    return accepted;
}

bool DropButton::canHandleSession(DropSession& session) {
    auto items = itemsForSession(session);
    // No acceptable types and no matching items both refuse the session.
    return items && !items->empty();
}

}  // namespace lumigra
