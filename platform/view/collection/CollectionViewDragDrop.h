#pragma once

// Drags out of and drops into a collection view, by index path. A drag delegate names
// the items for the cell under a lifting finger (the preview is that cell); a drop
// delegate proposes an operation for the index path under the drag and performs the
// drop through a coordinator that lists the items (with their source index paths when
// they come from this same collection view) and the destination.

#include "platform/view/collection/CollectionView.h"
#include "platform/view/dragdrop/DragInteraction.h"
#include "platform/view/dragdrop/DropInteraction.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace lumigra::platform {

// How a dragged cell is shown: the part of the cell that is visible (its bounds when
// unset), with rounded corners.
struct DragPreviewParameters {
    std::optional<Rect> visibleRect;
    double cornerRadius = 0;
    std::optional<ViewColor> backgroundColor;
};

struct CollectionViewDragDelegate {
    // Required: none means no drag from that item.
    std::function<DragItems(CollectionView&, DragSession&, IndexPath)> itemsForBeginningDragSession;
    std::function<std::optional<DragPreviewParameters>(CollectionView&, IndexPath)> dragPreviewParametersForItem;
    std::function<void(CollectionView&, DragSession&)> dragSessionWillBegin;
    std::function<void(CollectionView&, DragSession&, DropOperation)> dragSessionDidEnd;
    std::function<bool(CollectionView&, DragSession&)> dragSessionAllowsMoveOperation;
};

enum class DropIntention { Unspecified, InsertAtDestinationIndexPath, InsertIntoDestinationIndexPath };

struct CollectionViewDropProposal {
    DropOperation operation = DropOperation::Cancel;
    DropIntention intent = DropIntention::Unspecified;
};

class CollectionViewDropCoordinator {
public:
    struct Item {
        std::shared_ptr<DragItem> dragItem;
        std::optional<IndexPath> sourceIndexPath;  // set when dragged from this collection view
    };
    std::vector<Item> items;
    std::optional<IndexPath> destinationIndexPath;
    CollectionViewDropProposal proposal;
    std::shared_ptr<DropSession> session;
};

struct CollectionViewDropDelegate {
    // Unset: any session.
    std::function<bool(CollectionView&, DropSession&)> canHandleDropSession;
    // Unset: cancel.
    std::function<CollectionViewDropProposal(CollectionView&, DropSession&, std::optional<IndexPath>)>
        dropSessionDidUpdate;
    std::function<void(CollectionView&, CollectionViewDropCoordinator&)> performDrop;
    std::function<void(CollectionView&, DropSession&)> dropSessionDidEnter, dropSessionDidExit, dropSessionDidEnd;
};

struct CollectionViewDragDrop {
    // Installs (or replaces) the delegate; nullopt removes it.
    static void setDragDelegate(const std::shared_ptr<CollectionView>& view,
                                std::optional<CollectionViewDragDelegate> delegate);
    static void setDropDelegate(const std::shared_ptr<CollectionView>& view,
                                std::optional<CollectionViewDropDelegate> delegate);
    static std::shared_ptr<DragInteraction> dragInteraction(const CollectionView& view);
    static std::shared_ptr<DropInteraction> dropInteraction(const CollectionView& view);
    // Where an item dropped at `point` (content coordinates) goes: before the item under
    // it (or the nearest), after it when the point lies past its middle; the end of the
    // last section when it has no items; nullopt without sections.
    static std::optional<IndexPath> destinationIndexPathForPoint(const CollectionView& view, Point point);
    // The index path a drag item was lifted from, when it came from this view.
    static std::optional<IndexPath> sourceIndexPath(const CollectionView& view, const DragItem& item);
};

}  // namespace lumigra::platform
