#pragma once

// The layers panel: a scrolling column of rows, top layer at the top and the paper at
// the bottom, with the guides row above the paper and a "New layer" row above the
// current layer. Tapping a row selects its layer (or opens the guides panel, or adds a
// layer); a row's buttons lock transparency, hide, and open the blend-mode and option
// panels; pressing a row and dragging it moves the layer between rows, or merges it
// into the row it is dropped on (see layerDropProposal), after a confirmation. The
// panel follows the document's layer notifications, so undo and redo show at once, and
// saves the drawing when it closes.

#include "canvas/layerspanel/LayerActions.h"
#include "canvas/layerspanel/LayerRowView.h"
#include "canvas/layerspanel/LayerRows.h"
#include "canvas/layerspanel/LayerRowsBatch.h"
#include "canvas/layerspanel/LayerThumbnails.h"
#include "canvas/layerspanel/LayersLayout.h"
#include "canvas/presenters/CanvasChildViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/view/controls/ScrollView.h"
#include "ui/views/EdgeAutoScroller.h"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace lumigra {

namespace CanvasPanelKinds {
inline const std::string layers = "layers";
}

class LayersViewController : public CanvasChildViewController {
public:
    std::string className() const override { return "LayersViewController"; }
    static std::shared_ptr<LayersViewController> layersViewController();

    // The dock's layers button: shows the panel over the canvas screen, or closes it
    // when it is shown.
    static void toggleOnCanvas(const std::shared_ptr<CanvasViewController>& screen,
                               std::shared_ptr<platform::View> sourceView = nullptr);

    static constexpr double panelWidth = 230;

    const std::vector<LayerRow>& rows() const { return rows_; }
    const std::vector<std::shared_ptr<LayerRowView>>& rowViews() const { return rowViews_; }
    const std::vector<std::shared_ptr<platform::View>>& separatorViews() const { return separatorViews_; }
    const LayersLayout& layout() const { return layout_; }
    const std::shared_ptr<platform::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<LayerThumbnails>& thumbnails() const { return thumbnails_; }

    // Posted when a layer row is chosen: object the panel, "kLayer" the layer
    // (std::shared_ptr<Layer>).
    static constexpr const char* kDidSelectItemNotification = "LayersDidSelectItemNotification";

    // The panel's help button: the layers help, and the bubble pointing at it.
    std::shared_ptr<platform::Button> helpButton;
    void help();
    // The panel stays open over a hidden current layer (drawing on it would show
    // nothing), unless that layer is the base of a clipping group; the user is told why.
    bool shouldClose();

    // Rebuilds the rows from the document and shows every one anew.
    void reloadData();
    // Rebuilds the rows and shows only what changed, as one batch (LayerRowsBatch.h):
    // rows inserted, deleted or moved slide to their places, the rows the change touched
    // are shown anew, the others are left as they are. The document's layer changes come
    // this way; animated false shows the batch at once.
    void updateRows(const LayerChanges& changes, bool animated = true);
    void reloadData(bool animated);
    // Told of each batch of row updates, once it is shown.
    std::function<void(const LayerRowsBatch&)> didUpdateRows;
    // Row animations still running.
    int rowAnimationCount() const { return rowAnimations_; }
    // A tap on a row.
    void selectRow(std::size_t row);

    // Dragging a row: where the touch is, in the scroll view's content. Held near the
    // panel's top or bottom edge, the list scrolls on under it.
    bool beginDrag(std::size_t row);
    LayerDropOperation dragMoved(platform::Point contentPoint);
    void endDrag();
    void cancelDrag();
    std::optional<std::size_t> mergeRow() const { return mergeRow_; }

    // Asks before a merge; unset, the "Merge layers?" alert asks.
    std::function<void(std::function<void(bool)>)> confirmMerge;
    // Presents a panel of the layers panel (option panels, alerts); unset, this panel
    // presents it.
    std::function<void(const std::shared_ptr<platform::ViewController>&)> presentPanel;

    // Follows the document while shown (its presenter calls these); stopping saves the
    // drawing, so what was done in the panel is kept.
    void startObserving();
    void stopObserving();

    void loadView() override;
    void viewDidLayoutSubviews() override;
    void canvasWasInitialized(EngineCanvas* canvas) override;
    void canvasWasDestroyed(EngineCanvas* canvas) override;
    // Each state change (a stroke ending, a fill) renews the thumbnails whose pixels
    // changed; the others answer from the cache.
    void canvasStateDidChange(EngineCanvas* canvas, int32_t state) override;
    void refreshThumbnails();

protected:
    LayersViewController() = default;
    friend class platform::ViewController;

private:
    std::shared_ptr<Document> document() const;
    void layoutRows();
    void configure(LayerRowView& view, const LayerRow& row);
    void updateThumbnail(const std::shared_ptr<LayerRowView>& view, const std::shared_ptr<Layer>& layer);
    void present(const std::shared_ptr<platform::ViewController>& controller);
    void scrollToCurrentRow();
    void animateRows(const std::vector<std::optional<std::size_t>>& formerRow, const std::vector<platform::Rect>& formerFrames,
                     const std::vector<std::shared_ptr<LayerRowView>>& gone);
    std::optional<std::size_t> rowAtGesturePoint(platform::Point pointInContent) const;

    std::vector<LayerRowLook> looksOf(const std::vector<LayerRow>& rows) const;
    // The panel's part after its rows changed: the bubble on the clipping button.
    void offerClippingHelp();

    std::vector<LayerRow> rows_;
    // What each row shows now, to tell the rows a change touched.
    std::vector<LayerRowLook> looks_;
    std::vector<std::shared_ptr<LayerRowView>> rowViews_;
    // One line in the gap above each row.
    std::vector<std::shared_ptr<platform::View>> separatorViews_;
    LayersLayout layout_;
    std::shared_ptr<platform::ScrollView> scrollView_;
    std::shared_ptr<platform::View> contentView_;
    std::shared_ptr<LayerThumbnails> thumbnails_;
    std::vector<platform::NotificationObserver> observers_;
    std::optional<std::size_t> draggedRow_, mergeRow_;
    LayerDropOperation proposal_ = LayerDropOperation::cancel;
    std::optional<std::size_t> dropTarget_;
    std::unique_ptr<EdgeAutoScroller> autoScroller_;
    platform::Point lastDragPoint_;
    bool scrolledToCurrent_ = false;
    int rowAnimations_ = 0;
};

}  // namespace lumigra
