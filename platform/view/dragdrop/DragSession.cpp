/*
 * Implements the data side of a drag: items, their position in a window, and the two kinds of
 * session. A drop session for a local drag reads through a weak link to the drag session, while
 * one for outside items answers from its own fields.
 */
#include "platform/view/dragdrop/DragSession.h"

#include "platform/view/core/Window.h"

namespace lumigra::platform {

std::shared_ptr<DragItem> DragItem::create(std::shared_ptr<ItemProvider> provider) {
    return std::shared_ptr<DragItem>(new DragItem(provider ? std::move(provider) : ItemProvider::make()));
}

Point DraggingInfo::locationInView(const View* view) const {
    auto w = window();
    // With no view, or once the window is gone, the caller gets window coordinates unconverted.
    if (!view || !w) return location_;
    return view->convertPointFrom(location_, w.get());
}

bool DraggingInfo::hasItemsConformingToTypeIdentifiers(const std::vector<std::string>& types) const {
    for (auto& item : items())
        for (auto& type : types)
            if (item->itemProvider()->hasRepresentationConformingTo(type)) return true;
    return false;
}

void DraggingInfo::moveTo(const std::shared_ptr<Window>& window, Point windowLocation) {
    window_ = window;
    location_ = windowLocation;
}

std::shared_ptr<DragSession> DragSession::create() { return std::shared_ptr<DragSession>(new DragSession()); }

void DragSession::addItems(const DragItems& items) {
    // Null entries are dropped here, so code that walks the items can dereference them.
    for (auto& item : items)
        if (item) items_.push_back(item);
}

std::shared_ptr<DropSession> DropSession::forLocalDrag(const std::shared_ptr<DragSession>& drag) {
    auto s = std::shared_ptr<DropSession>(new DropSession());
    s->local_ = drag;
    // This copy is the fallback for items() once the drag session is destroyed; until then the
    // live list is used.
    s->items_ = drag->items();
    s->window_ = drag->window();
    s->location_ = drag->windowLocation();
    return s;
}

std::shared_ptr<DropSession> DropSession::forExternalItems(DragItems items, bool allowsMove) {
    auto s = std::shared_ptr<DropSession>(new DropSession());
    s->items_ = std::move(items);
    s->externalAllowsMove_ = allowsMove;
    return s;
}

DragItems DropSession::items() const {
    if (auto drag = localDragSession()) return drag->items();
    return items_;
}

bool DropSession::allowsMoveOperation() const {
    // After a local drag is gone this answers false, since forLocalDrag leaves externalAllowsMove_
    // at its default.
    if (auto drag = localDragSession()) return drag->allowsMoveOperation;
    return externalAllowsMove_;
}

}  // namespace lumigra::platform
