/*
 * Connects a collection view to its drag and drop interactions and translates what they report
 * into index paths. One shared state, associated with the view, holds both delegates, the
 * interactions and whatever one callback leaves for the next. Beginning a drag records the lifted
 * items, which the preview and the coordinator later use to find source index paths. Each update
 * of a drop stores the destination and proposal that performing the drop hands over. The handlers
 * look the state up whenever they run, so replacing a delegate needs no new interaction.
 */
#include "platform/view/collection/CollectionViewDragDrop.h"

#include "platform/view/controls/ImageView.h"
#include "platform/view/core/Window.h"
#include "platform/view/render/ViewRenderer.h"

#include <cmath>
#include <limits>

namespace lumigra::platform {

namespace {

// Owned by the view through its association. Handlers therefore hold the view weakly: a strong
// capture would form a cycle from view to state to interaction and back.
struct DragDropState {
    std::optional<CollectionViewDragDelegate> drag;
    std::optional<CollectionViewDropDelegate> drop;
    std::shared_ptr<DragInteraction> dragInteraction;
    std::shared_ptr<DropInteraction> dropInteraction;
    // Items lifted from this view, with where they came from.
    std::vector<std::pair<std::weak_ptr<DragItem>, IndexPath>> lifted;
    // Destination and proposal come from the latest sessionDidUpdate and are read by performDrop.
    std::optional<IndexPath> destination;
    CollectionViewDropProposal proposal;
};
using StatePtr = std::shared_ptr<DragDropState>;
const AssociationKey<StatePtr> kState{"collectionViewDragDrop"};

// Creates the state on first use. The public queries read the association directly instead, so
// asking about a view that never had a delegate adds nothing to it.
StatePtr dragState(const CollectionView& view) {
    if (auto s = view.associated().get(kState)) return *s;
    auto s = std::make_shared<DragDropState>();
    view.associated().set(kState, s);
    return s;
}

// A picture of the cell, placed over it in window coordinates.
std::shared_ptr<View> cellPreview(CollectionView& view, IndexPath indexPath) {
    // Without a cell at the index path, or without a window to place the picture in, there is no
    // preview.
    auto cell = view.cellForItem(indexPath);
    auto window = view.window();
    if (!cell || !window) return nullptr;
    auto s = dragState(view);
    std::optional<DragPreviewParameters> parameters;
    if (s->drag && s->drag->dragPreviewParametersForItem) parameters = s->drag->dragPreviewParametersForItem(view, indexPath);
    const double scale = window->traitCollection().displayScale;
    auto picture = ViewRenderer::renderToImage(*cell, scale);
    // Stays in the cell's own coordinates, in points, until the frame is converted to the window
    // below.
    Rect visible = cell->bounds();
    if (parameters && parameters->visibleRect) {
        visible = *parameters->visibleRect;
        // The picture is measured in pixels and the rectangle in points, hence the scaling. At
        // scale 3 a width of 33.5 points gives 100.5, which rounds to 101 pixels.
        picture = picture.copy(int(std::lround(visible.origin.x * scale)), int(std::lround(visible.origin.y * scale)),
                               int(std::lround(visible.size.width * scale)),
                               int(std::lround(visible.size.height * scale)));
    }
    auto preview = View::make<ImageView>();
    preview->setImage(ViewImage{picture, scale});
    // Uses the same rectangle the picture was cropped to, so the preview lies exactly over that
    // part of the cell.
    preview->setFrame(cell->convertRectTo(visible, window.get()));
    if (parameters) {
        preview->layer()->setCornerRadius(parameters->cornerRadius);
        preview->setClipsToBounds(parameters->cornerRadius > 0);
        if (parameters->backgroundColor) preview->setBackgroundColor(*parameters->backgroundColor);
    }
    return preview;
}

void installDrag(const std::shared_ptr<CollectionView>& view, DragDropState& s) {
    // Runs once per view; a later delegate is served by the interaction already there.
    if (s.dragInteraction) return;
    std::weak_ptr<CollectionView> weak = view;
    auto interaction = DragInteraction::addToView(view);
    interaction->itemsForBeginningSession = [weak](DragInteraction&, DragSession& session) -> DragItems {
        auto cv = weak.lock();
        if (!cv) return {};
        auto s = dragState(*cv);
        auto indexPath = cv->indexPathForItemAtPoint(session.locationInView(cv.get()));
        // An empty list, here for a point between cells or a missing callback, means that no drag
        // starts.
        if (!indexPath || !s->drag || !s->drag->itemsForBeginningDragSession) return {};
        auto items = s->drag->itemsForBeginningDragSession(*cv, session, *indexPath);
        // Records of an earlier drag are dropped first. All items from one lift share the index
        // path of the cell under the finger, even when the delegate returns several.
        s->lifted.clear();
        for (auto& item : items) s->lifted.emplace_back(item, *indexPath);
        return items;
    };
    interaction->previewForLiftingItem = [weak](DragInteraction&, DragItem& item, DragSession&) -> std::shared_ptr<View> {
        auto cv = weak.lock();
        // Relies on itemsForBeginningSession having recorded the item; one that is not recorded
        // gets no preview.
        auto ip = cv ? CollectionViewDragDrop::sourceIndexPath(*cv, item) : std::nullopt;
        return ip ? cellPreview(*cv, *ip) : nullptr;
    };
    interaction->sessionWillBegin = [weak](DragInteraction&, DragSession& session) {
        if (auto cv = weak.lock(); cv && dragState(*cv)->drag && dragState(*cv)->drag->dragSessionWillBegin)
            dragState(*cv)->drag->dragSessionWillBegin(*cv, session);
    };
    interaction->sessionAllowsMoveOperation = [weak](DragInteraction&, DragSession& session) {
        auto cv = weak.lock();
        // Moving is allowed unless the delegate says otherwise.
        if (!cv || !dragState(*cv)->drag || !dragState(*cv)->drag->dragSessionAllowsMoveOperation) return true;
        return dragState(*cv)->drag->dragSessionAllowsMoveOperation(*cv, session);
    };
    interaction->sessionDidEnd = [weak](DragInteraction&, DragSession& session, DropOperation operation) {
        auto cv = weak.lock();
        if (!cv) return;
        auto s = dragState(*cv);
        if (s->drag && s->drag->dragSessionDidEnd) s->drag->dragSessionDidEnd(*cv, session, operation);
        // Cleared after the delegate call, so that sourceIndexPath still answers inside
        // dragSessionDidEnd.
        s->lifted.clear();
    };
    s.dragInteraction = interaction;
}

void installDrop(const std::shared_ptr<CollectionView>& view, DragDropState& s) {
    if (s.dropInteraction) return;
    std::weak_ptr<CollectionView> weak = view;
    auto interaction = DropInteraction::addToView(view);
    interaction->canHandleSession = [weak](DropInteraction&, DropSession& session) {
        auto cv = weak.lock();
        // The interaction stays on the view after its delegate is removed, and this test is what
        // makes it refuse sessions from then on.
        if (!cv || !dragState(*cv)->drop) return false;
        auto& d = *dragState(*cv)->drop;
        return !d.canHandleDropSession || d.canHandleDropSession(*cv, session);
    };
    interaction->sessionDidUpdate = [weak](DropInteraction&, DropSession& session) {
        auto cv = weak.lock();
        if (!cv || !dragState(*cv)->drop) return DropProposal{};
        auto s = dragState(*cv);
        // Saved before the delegate is asked, since the proposal is made for this destination.
        s->destination = CollectionViewDragDrop::destinationIndexPathForPoint(*cv, session.locationInView(cv.get()));
        s->proposal = s->drop->dropSessionDidUpdate ? s->drop->dropSessionDidUpdate(*cv, session, s->destination)
                                                    : CollectionViewDropProposal{};
        // Only the operation goes back to the interaction; the intent stays in the state and
        // reaches the delegate through the coordinator.
        return DropProposal{s->proposal.operation};
    };
    // Builds a handler from a pointer to a delegate member. The member is resolved on the current
    // delegate at each call, and an unset callback is skipped.
    auto forward = [weak](auto member) {
        return [weak, member](DropInteraction&, DropSession& session) {
            auto cv = weak.lock();
            if (!cv || !dragState(*cv)->drop) return;
            auto& call = (*dragState(*cv)->drop).*member;
            if (call) call(*cv, session);
        };
    };
    interaction->sessionDidEnter = forward(&CollectionViewDropDelegate::dropSessionDidEnter);
    interaction->sessionDidExit = forward(&CollectionViewDropDelegate::dropSessionDidExit);
    interaction->sessionDidEnd = forward(&CollectionViewDropDelegate::dropSessionDidEnd);
    interaction->performDrop = [weak](DropInteraction&, DropSession& session) {
        auto cv = weak.lock();
        if (!cv || !dragState(*cv)->drop || !dragState(*cv)->drop->performDrop) return;
        auto s = dragState(*cv);
        CollectionViewDropCoordinator coordinator;
        // The destination is the one last proposed for, not one computed again from the drop
        // point, so it matches the proposal beside it.
        coordinator.destinationIndexPath = s->destination;
        coordinator.proposal = s->proposal;
        // The handler receives a reference, while the coordinator shares ownership, so a delegate
        // that keeps the pointer can go on using the session after this call.
        coordinator.session = std::static_pointer_cast<DropSession>(session.shared_from_this());
        for (auto& item : session.items())
            coordinator.items.push_back({item, CollectionViewDragDrop::sourceIndexPath(*cv, *item)});
        s->drop->performDrop(*cv, coordinator);
    };
    s.dropInteraction = interaction;
}

}  // namespace

void CollectionViewDragDrop::setDragDelegate(const std::shared_ptr<CollectionView>& view,
                                             std::optional<CollectionViewDragDelegate> delegate) {
    auto s = dragState(*view);
    s->drag = std::move(delegate);
    if (s->drag) installDrag(view, *s);
    // Removing the delegate disables the interaction rather than detaching it, and setting one
    // again enables it. Nothing happens here when no delegate was ever set.
    if (s->dragInteraction) s->dragInteraction->setEnabled(s->drag.has_value());
}

void CollectionViewDragDrop::setDropDelegate(const std::shared_ptr<CollectionView>& view,
                                             std::optional<CollectionViewDropDelegate> delegate) {
    auto s = dragState(*view);
    s->drop = std::move(delegate);
    if (s->drop) installDrop(view, *s);
}

std::shared_ptr<DragInteraction> CollectionViewDragDrop::dragInteraction(const CollectionView& view) {
    auto s = view.associated().get(kState);
    return s ? (*s)->dragInteraction : nullptr;
}

std::shared_ptr<DropInteraction> CollectionViewDragDrop::dropInteraction(const CollectionView& view) {
    auto s = view.associated().get(kState);
    return s ? (*s)->dropInteraction : nullptr;
}

std::optional<IndexPath> CollectionViewDragDrop::sourceIndexPath(const CollectionView& view, const DragItem& item) {
    auto s = view.associated().get(kState);
    if (!s) return std::nullopt;
    // Matches by object identity. An expired entry locks to null, which never equals the address
    // of a live item.
    for (auto& [weak, indexPath] : (*s)->lifted)
        if (weak.lock().get() == &item) return indexPath;
    return std::nullopt;
}

// Scans every item for the smallest distance, then decides between the place before and after that
// item. The item number returned may equal the section's count, meaning its end.
std::optional<IndexPath> CollectionViewDragDrop::destinationIndexPathForPoint(const CollectionView& view, Point point) {
    const long sections = view.numberOfSections();
    if (sections == 0) return std::nullopt;
    std::optional<IndexPath> nearest;
    double best = std::numeric_limits<double>::infinity();
    Rect nearestFrame;
    for (long section = 0; section < sections; ++section) {
        for (long item = 0; item < view.numberOfItemsInSection(section); ++item) {
            auto a = view.layoutAttributesForItemAtIndexPath({section, item});
            if (!a) continue;
            const Point c{a->frame.origin.x + a->frame.size.width / 2, a->frame.origin.y + a->frame.size.height / 2};
            // A frame holding the point scores -1 and so beats any centre distance, which is at
            // least 0. Between equal scores the first item stays, because the comparison is
            // strict.
            const double d = a->frame.contains(point) ? -1 : std::hypot(point.x - c.x, point.y - c.y);
            if (d < best) best = d, nearest = IndexPath{section, item}, nearestFrame = a->frame;
        }
    }
    // No item had layout attributes to compare with.
    if (!nearest) return IndexPath{sections - 1, view.numberOfItemsInSection(sections - 1)};
    // Past the middle of the item under the point, or of the nearest one (below its
    // line, or right of its centre on it): insert after it.
    const bool below = point.y >= nearestFrame.origin.y + nearestFrame.size.height;
    // For a frame at (0, 0) sized 100 by 50, the point (60, 20) is right of centre 50 and goes
    // after the item. (20, 60) is below the frame and also goes after it, while (60, -5) lies
    // above its top and goes before.
    const bool right = point.y >= nearestFrame.origin.y && point.x > nearestFrame.origin.x + nearestFrame.size.width / 2;
    if (below || right) ++nearest->item;
    return nearest;
}

}  // namespace lumigra::platform
