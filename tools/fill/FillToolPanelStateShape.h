#pragma once

// The shapes of the fill panel, 103 points square. A tap makes the shape the tool and
// puts it on the canvas as a floating sticker in the current colour, 300 points square
// in the middle of the canvas view, to move and turn before putting it down. A shape
// can also be dragged out onto the canvas: it floats, at the same size, where it drops.

#include "platform/view/dragdrop/DragSession.h"
#include "tools/fill/FillToolPanelState.h"

namespace lumigra {

class Shape;

class FillToolPanelStateShape : public FillToolPanelState {
public:
    std::string title() const override { return "Shapes"; }
    FillChooserItemMetrics itemMetrics() const override { return {{103, 103}, 40, 40}; }
    void enterFrom(FillToolPanelState* previous) override;
    void exitTo(FillToolPanelState* next) override;
    std::shared_ptr<platform::CollectionViewCell> cellForItem(platform::CollectionView& list, IndexPath path) override;
    void didSelectItem(platform::CollectionView& list, IndexPath path) override;

    // The drag of one shape: PNG data of the white shape, and what the canvas needs to
    // place it (its size at the drop); none for anything but a shape.
    platform::DragItems dragItemsForItem(IndexPath path) const;
};

}  // namespace lumigra
