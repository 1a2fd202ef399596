/*
 * Shows the document's layers as a column of rows and turns taps, drags and row buttons into layer
 * actions. Document notifications lead to updateRows, which compares the new rows and looks with
 * those shown and refreshes just the difference; reloadData shows everything anew. rows_, looks_,
 * rowViews_ and the frames in layout_ are parallel by index, so a change of rows has to renew them
 * together. Dragging keeps its own state from beginDrag until cancelDrag, which endDrag also uses
 * to clean up. Startup and shutdown go through startObserving and stopObserving.
 */
#include "canvas/layerspanel/LayersViewController.h"

#include "canvas/layerspanel/LayerOptionPanels.h"
#include "canvas/layerspanel/LayersPresenter.h"
#include "canvas/layerspanel/PaperPanels.h"
#include "canvas/presenters/CanvasBottomEdgePanels.h"
#include "canvas/screen/CanvasAnalytics.h"
#include "canvas/screen/CanvasViewController.h"
#include "platform/view/input/TapGestureRecognizer.h"
#include "ui/alerts/AlertUtils.h"
#include "ui/screens/ViewControllerUtils.h"
#include "ui/views/ToolkitSupport.h"
#include "app/coredata/DisplayInfo.h"
#include "ui/foundation/Localization.h"

#include <algorithm>
#include <any>

namespace lumigra {

using platform::View;
using platform::ViewColor;
using platform::ViewController;
using platform::AlertActionStyle;
using platform::FlexibleWidth;
using platform::FlexibleHeight;
using platform::mainScreenScale;
using platform::Button;
using platform::Rect;
using platform::Point;
using platform::ScrollView;
using platform::GestureRecognizer;
using platform::GestureState;
using platform::GestureRecognized;
using platform::TapGestureRecognizer;
using platform::LongPressGestureRecognizer;
using platform::Touch;
using platform::Notification;
using platform::NotificationCenter;
using platform::SaveOperation;

namespace {

// In points: startObserving multiplies it by the screen scale, so at scale 2 the thumbnails are
// made for 320 pixels.
constexpr double kThumbnailSide = 160;
// The strip over the rows that holds the help button.
constexpr double kHelpStrip = 32;

// Room for the dock's column of buttons at the right of the canvas.
constexpr double kDockRoom = 70;
// Kept above and below the panel, and also taken off the widest panel the canvas has room for.
constexpr double kMargin = 12;

// Covers the canvas but takes only the touches that land on the panel inside it.
class PanelContainerView : public View {
public:
    // Has to be set before the first layout, because layoutSubviews uses it without a check.
    std::shared_ptr<View> panel;
    // Where the panels standing on the bottom edge (the colour mixer) begin, in this
    // view's coordinates: the panel ends above them, so neither hides the other's controls.
    std::function<std::optional<double>()> bottomEdgePanelsTop;
    std::shared_ptr<View> hitTest(Point point) override {
        auto hit = View::hitTest(point);
        // A hit on the container itself means the touch missed the panel, so null is returned and
        // the touch can go on to the canvas underneath.
        return hit.get() == this ? nullptr : hit;
    }
    void layoutSubviews() override {
        View::layoutSubviews();
        const Rect b = bounds();
        // A canvas 300 wide leaves 300 - 70 - 12 = 218 for the panel, which is used if panelWidth
        // is larger. The inner max keeps the width from going negative on a very narrow canvas.
        const double width = std::min(LayersViewController::panelWidth, std::max(0.0, b.width() - kDockRoom - kMargin));
        double bottom = b.height() - kMargin;
        // In a view 800 high the panel ends at 788. With a bottom panel starting at 600 it ends at
        // 588 instead, and its height becomes 576. Without the callback, or when it has no value,
        // the margin alone decides.
        if (auto top = bottomEdgePanelsTop ? bottomEdgePanelsTop() : std::nullopt) bottom = std::min(bottom, *top - kMargin);
        panel->setFrame(Rect(b.width() - kDockRoom - width, kMargin, width, std::max(0.0, bottom - kMargin)));
    }

protected:
    PanelContainerView() = default;
    friend class platform::View;
};

// Walks from the deepest view hit up to the content view, because the touch may land on a subview
// inside a button. A point that hits nothing gives false.
bool isOnButton(View& content, Point point) {
    for (auto hit = content.hitTest(point); hit; hit = hit->superview()) {
        if (dynamic_cast<Button*>(hit.get())) return true;
        if (hit.get() == &content) break;
    }
    return false;
}

}  // namespace

std::shared_ptr<LayersViewController> LayersViewController::layersViewController() {
    auto panel = ViewController::make<LayersViewController>();
    panel->preferredContentSize = {panelWidth, 600};
    return panel;
}

// Opens the panel, or closes it if it is already shown. Closing can be refused by the panel
// itself; opening first settles the unfinished edits on the canvas and installs the callbacks that
// the option panels use to reach this screen.
void LayersViewController::toggleOnCanvas(const std::shared_ptr<CanvasViewController>& screen,
                                          std::shared_ptr<View> sourceView) {
    if (!screen) return;
    // The rules are registered once, the first time no entry for this kind is found; later calls
    // go straight on.
    if (!CanvasPanelRules::forKind(CanvasPanelKinds::layers)) {
        CanvasPanelRules rules;
        rules.kind = CanvasPanelKinds::layers;
        rules.closes = {CanvasPanelKinds::compactPanel};
        CanvasPanelRules::registerKind(rules);
    }
    if (screen->presenters().isPresenting(CanvasPanelKinds::layers)) {
        auto presenter = screen->presenters().presenter(CanvasPanelKinds::layers);
        auto shown = presenter ? std::dynamic_pointer_cast<LayersViewController>(presenter->childViewController()) : nullptr;
        // shouldClose may show a toast as well as answer no, so it is asked just before the
        // dismissal and nowhere else in this function.
        if (shown && !shown->shouldClose()) return;
        screen->presenters().dismiss(CanvasPanelKinds::layers, {}, true);
        return;
    }
    // The rows show what the user painted: wet paint is dried and a floating picture is
    // put down into its layer first, so neither is left out of a thumbnail, nor moved,
    // merged or deleted apart from the layer it belongs to.
    screen->editing().imprintCanvas();
    // The bubble pointing at the layers button has done its job for good.
    if (auto info = HelpBubbleInfo::infoWithIdentifier("canvas.layers")) info->disable();
    ViewControllerUtils::dismissHelpBubbleWithIdentifier(*screen, "canvas.layers");
    // The first layer above the paper cannot be clipped to the paper: switching its
    // clipping mask on asks this screen to put a mask layer below it.
    std::weak_ptr<CanvasViewController> weakScreen = screen;
    // These callbacks are shared by the option panels rather than owned by one panel, so each
    // opening points them at the current screen. They hold it weakly, so a screen that has gone
    // turns them into no-ops. Index 0 is the paper, hence the test for at least 1.
    LayerOptionPanels::clippingMaskInsertionRequested = [weakScreen](const std::shared_ptr<Layer>& layer) {
        auto screen = weakScreen.lock();
        if (screen && layer && layer->indexInCanvas() >= 1)
            screen->editing().presentClippingMaskInsertionAtIndex(std::size_t(layer->indexInCanvas()));
    };
    LayerOptionPanels::transformRequested = [weakScreen](const std::shared_ptr<Layer>& layer) {
        auto screen = weakScreen.lock();
        auto document = screen ? screen->document() : nullptr;
        if (!screen || !document || !layer || layer->indexInCanvas() < 1) return;
        // The sticker is turned and moved on the canvas itself: the panel gets out of the way.
        screen->presenters().dismiss(CanvasPanelKinds::layers, {}, true);
        // A sticker already floating goes down first, into its own layer.
        screen->editing().putStickerIfNeeded();
        // The sticker bar is shown just when the lift succeeds. The index is read here, after the
        // earlier sticker has been put down, so it reflects where the layer stands now.
        if (LayerActions(document).liftLayerAsSticker(std::size_t(layer->indexInCanvas())))
            screen->stickers().presentStickerBarWithSourceView(nullptr, true);
    };
    LayerOptionPanels::refusalRequested = [weakScreen](const std::string& title, const std::string& message) {
        if (auto screen = weakScreen.lock()) ViewControllerUtils::presentToastWithTitle(*screen, title, message);
    };
    auto presenter = CanvasChildPresenter::presenter<LayersPresenter>(screen, layersViewController(),
                                                                      {CanvasPanelKinds::layers, {}}, std::move(sourceView));
    screen->presenters().present(presenter, true);
}

// Looked up through the screen on each call, not stored, so it is null whenever the screen or its
// document is. Callers test the result before using it.
std::shared_ptr<Document> LayersViewController::document() const {
    auto screen = canvasViewController();
    return screen ? screen->document() : nullptr;
}

// Builds the container, the panel, the scroll view and the content view that holds the rows.
// Nothing gets a frame here: the container places the panel and viewDidLayoutSubviews the rest.
// The closures hold the controller weakly, since views it owns keep them.
void LayersViewController::loadView() {
    auto root = View::make<PanelContainerView>();
    auto panel = View::make();
    panel->setBackgroundColor(ViewColor::gray(0.16, 0.96));
    panel->layer()->setCornerRadius(12);
    panel->setClipsToBounds(true);
    root->panel = panel;
    root->addSubview(panel);
    std::weak_ptr<LayersViewController> weakPanel = self<LayersViewController>();
    std::weak_ptr<View> weakRoot = root;
    // The container stores this closure, so it captures itself weakly; a strong reference would be
    // a cycle that keeps the view alive. Returning no value makes the layout fall back to the
    // bottom margin.
    root->bottomEdgePanelsTop = [weakPanel, weakRoot]() -> std::optional<double> {
        auto self = weakPanel.lock();
        auto container = weakRoot.lock();
        auto screen = self ? self->canvasViewController() : nullptr;
        if (!screen || !container) return std::nullopt;
        return CanvasBottomEdgePanels::top(screen->presenters(), *container);
    };
    scrollView_ = View::make<ScrollView>();
    panel->addSubview(scrollView_);
    helpButton = Button::create(platform::ButtonType::Custom);
    helpButton->setTitle("?", platform::ControlStateNormal);
    helpButton->setTitleColor(ViewColor::gray(0.85), platform::ControlStateNormal);
    helpButton->addAction(
        [weakPanel](platform::Control&) {
            if (auto self = weakPanel.lock()) self->help();
        },
        platform::ControlEventTouchUpInside);
    panel->addSubview(helpButton);
    contentView_ = View::make();
    scrollView_->addSubview(contentView_);

    std::weak_ptr<LayersViewController> weak = self<LayersViewController>();
    auto tap = TapGestureRecognizer::create([weak](GestureRecognizer& recognizer) {
        auto self = weak.lock();
        if (!self || recognizer.state() != GestureRecognized) return;
        // The recognizers sit on the content view and locations are asked for in its coordinates,
        // the same ones layout_ uses for its frames. A tap in a gap finds no row and does nothing.
        if (auto row = self->layout_.rowAt(recognizer.locationInView(self->contentView_.get()))) self->selectRow(*row);
    });
    auto press = LongPressGestureRecognizer::create([weak](GestureRecognizer& recognizer) {
        auto self = weak.lock();
        if (!self) return;
        const Point point = recognizer.locationInView(self->contentView_.get());
        switch (recognizer.state()) {
        case GestureState::Began:
            // A press in a gap, or on a row that cannot be dragged, leaves draggedRow_ empty. The
            // moves and the end that follow then have no effect, so the later cases need no check
            // of their own.
            if (auto row = self->layout_.rowAt(point)) self->beginDrag(*row);
            break;
        case GestureState::Changed: self->dragMoved(point); break;
        case GestureState::Ended:
            // The release point is evaluated once more, so the drop uses where the finger left and
            // not where the last move event was.
            self->dragMoved(point);
            self->endDrag();
            break;
        case GestureState::Cancelled:
        case GestureState::Failed: self->cancelDrag(); break;
        default: break;
        }
    });
    // Short enough that a drag starts almost at once, while a quicker touch can still count as a
    // tap on the row.
    press->minimumPressDuration = 0.1;
    // Touches on a row's buttons belong to the buttons.
    for (const auto& recognizer : std::vector<std::shared_ptr<GestureRecognizer>>{tap, press}) {
        recognizer->shouldReceiveTouch = [weak](GestureRecognizer&, const Touch& touch) {
            auto self = weak.lock();
            return self && !isOnButton(*self->contentView_, touch.locationInView(self->contentView_.get()));
        };
        contentView_->addGestureRecognizer(recognizer);
    }
    setView(root);
}

// Called by the presenter when it subscribes. Without a document it returns before registering,
// and observers_ stays empty, which the rest of the class reads as not observing.
void LayersViewController::startObserving() {
    // reloadData does nothing until the view is loaded, so the first rows depend on this.
    loadViewIfNeeded();
    auto doc = document();
    if (!doc) return;
    // Made once and kept for later calls, so pictures already held by it can serve again when
    // observing restarts.
    if (!thumbnails_) thumbnails_ = LayerThumbnails::make(doc, int(kThumbnailSide * mainScreenScale()));
    std::weak_ptr<LayersViewController> weak = self<LayersViewController>();
    // Each change shows as one batch of the rows it touched: the layer it names, the rows
    // whose look changed with it (the guides row with the guides, the paper with its grain).
    auto update = [weak](const Notification& notification) {
        if (auto self = weak.lock()) self->updateRows(LayerChanges::fromUserInfo(notification.userInfo), true);
    };
    auto& center = NotificationCenter::defaultCenter();
    observers_.clear();
    for (const char* name : {DocumentNotification::LayersDidUpdate, DocumentNotification::LayerIndexDidUpdate})
        observers_.push_back(center.addObserver(name, doc.get(), update));
    observers_.push_back(center.addObserver(DocumentNotification::GuidesDidUpdate, doc.get(), [weak](const Notification&) {
        // No layer is named: the comparison of old and new looks finds the guides row, whose look
        // includes whether the guides are hidden.
        if (auto self = weak.lock()) self->updateRows({}, false);
    }));
    // The grain shows in the paper's thumbnail.
    observers_.push_back(center.addObserver(DocumentNotification::PaperGrainDidUpdate, doc.get(), [weak](const Notification&) {
        auto self = weak.lock();
        auto doc = self ? self->document() : nullptr;
        if (!self || !doc || doc->layers().empty()) return;
        // The paper is the first layer of the document. It is named explicitly because its grain
        // is not among the values looksOf passes on, so comparing looks could not be relied on to
        // find it.
        self->updateRows({nullptr, nullptr, doc->layers().front()}, false);
    }));
    // Zen mode hides or shows the colour mixer: the panel's bottom follows at the next layout.
    observers_.push_back(center.addObserver("CanvasZenModeDidChangeNotification", canvasViewController().get(),
                                            [weak](const Notification&) {
                                                if (auto self = weak.lock()) self->view()->setNeedsLayout();
                                            }));
    // Comes after the registrations, because reloadData ends in offerClippingHelp, which does
    // nothing while observers_ is empty.
    reloadData();
    // Once, the first times: where the layers' help is.
    if (auto screen = canvasViewController())
        ViewControllerUtils::presentHelpBubbleIfNeededWithIdentifier(*screen, "layers.help", helpButton);
}

void LayersViewController::help() {
    auto screen = canvasViewController();
    if (!screen) return;
    // Asked for: the bubble pointing here has done its job for good.
    if (auto info = HelpBubbleInfo::infoWithIdentifier("layers.help")) info->disable();
    ViewControllerUtils::dismissHelpBubbleWithIdentifier(*screen, "layers.help");
    screen->feedback().presentHelpGroup("canvas.layer");
}

// Answers whether the panel may close now. During a drag it says no, without a toast; without a
// document it says yes. Otherwise a hidden current layer keeps the panel open and tells the user
// why.
bool LayersViewController::shouldClose() {
    auto doc = document();
    if (!doc || draggedRow_) return !draggedRow_;
    // An index past the last layer names no current layer, so nothing can be hidden and closing is
    // allowed.
    if (doc->layerIndex() >= doc->layers().size()) return true;
    const auto& layer = doc->layers()[doc->layerIndex()];
    // The first layer of a clipping group is exempt from the hidden test below, so the panel can
    // close with it hidden.
    const bool clippingBase = layer->isClipping() && layer->group().front() == layer;
    if (!layer->hidden || clippingBase) return true;
    if (auto screen = canvasViewController())
        ViewControllerUtils::presentToastWithTitle(*screen, localizedValue("Invalid Action"),
                                                   localizedValue("The destination layer is hidden or empty."));
    return false;
}

void LayersViewController::stopObserving() {
    // A second call finds no observers and returns, so the document is not saved again for the
    // same closing.
    if (observers_.empty()) return;
    observers_.clear();
    // Leaving the panel keeps what was done in it.
    if (auto doc = document(); doc && !doc->fileURL().empty())
        doc->saveToURL(doc->fileURL(), SaveOperation::ForOverwriting, {});
}

// Places what lies inside the panel, from the outside in: the panel's own frame, then the help
// strip and scroll view, then the rows, since each step reads the bounds set by the one before.
void LayersViewController::viewDidLayoutSubviews() {
    CanvasChildViewController::viewDidLayoutSubviews();
    // The container sets the panel's frame in its own layoutSubviews. Forcing that now keeps the
    // bounds read below from being those of the previous size.
    view()->layoutIfNeeded();
    // The help button has a strip of its own above the rows.
    const Rect panel = scrollView_->superview()->bounds();
    helpButton->setFrame(Rect(panel.width() - kHelpStrip, 2, kHelpStrip - 4, kHelpStrip - 4));
    // In a panel 500 high the list starts at 32 and is 468 high.
    scrollView_->setFrame(Rect(0, kHelpStrip, panel.width(), std::max(0.0, panel.height() - kHelpStrip)));
    layoutRows();
}

void LayersViewController::canvasWasInitialized(EngineCanvas*) { reloadData(); }

void LayersViewController::canvasWasDestroyed(EngineCanvas*) {
    // The rows themselves stay; canvasWasInitialized asks for their pictures again through
    // reloadData.
    if (thumbnails_) thumbnails_->clear();
}

void LayersViewController::canvasStateDidChange(EngineCanvas*, int32_t) {
    // Canvas changes are ignored while the panel is not observing. The next startObserving reloads
    // the rows and their pictures anyway.
    if (!observers_.empty()) refreshThumbnails();
}

// Goes through rows and views side by side and stops at the shorter list, so it tolerates being
// called when they differ in length. Rows for the guides and for a new layer have no picture.
void LayersViewController::refreshThumbnails() {
    for (std::size_t i = 0; i < rows_.size() && i < rowViews_.size(); ++i)
        if (rows_[i].kind == LayerRow::Kind::layer) updateThumbnail(rowViews_[i], rows_[i].layer);
}

// Rebuilds rows, looks and views from the document without animation. It serves the first showing,
// a newly initialized canvas, and updateRows when the stored lists do not match each other.
void LayersViewController::reloadData() {
    if (!isViewLoaded()) return;
    auto doc = document();
    if (!doc) return;
    rows_ = layerRows(doc->layers(), doc->layerIndex());
    looks_ = looksOf(rows_);
    // Every row shown anew; a view of the kind the row needs is reused, so reloading does
    // not rebuild every view.
    std::vector<std::shared_ptr<LayerRowView>> views(rows_.size());
    // Marks the old views already given to a row, so that one view never serves two rows. What is
    // still unmarked at the end leaves the screen.
    std::vector<bool> kept(rowViews_.size(), false);
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        for (std::size_t j = 0; j < rowViews_.size() && !views[i]; ++j)
            if (!kept[j] && rowViews_[j]->kind() == rows_[i].kind) {
                views[i] = rowViews_[j];
                kept[j] = true;
            }
        if (!views[i]) views[i] = LayerRowView::create(rows_[i].kind);
        // A reused view may come from a different layer, so its title, state and handlers are set
        // again here.
        configure(*views[i], rows_[i]);
    }
    for (std::size_t j = 0; j < rowViews_.size(); ++j)
        if (!kept[j]) rowViews_[j]->removeFromSuperview();
    for (const auto& view : views) {
        if (view->superview() != contentView_) contentView_->addSubview(view);
        // A reused view may still be faded from a drag or a row animation.
        view->setAlpha(1);
    }
    // Has to come before the next two calls: both work on rowViews_ and would otherwise fill and
    // place the old views.
    rowViews_ = std::move(views);
    refreshThumbnails();
    layoutRows();
    // Scrolling waits for a view with a height, since the centre cannot be found without one. The
    // flag then keeps later reloads from moving the list away from where the user left it.
    if (!scrolledToCurrent_ && view()->bounds().height() > 0) {
        scrollToCurrentRow();
        scrolledToCurrent_ = true;
    }
    offerClippingHelp();
}

void LayersViewController::reloadData(bool animated) {
    // Empty changes name no layer, so what gets updated is whatever the comparison of rows and
    // looks finds.
    if (animated) updateRows({}, true);
    else reloadData();
}

// Gives one look per row, in the same order. Without a document the list is empty, and its size
// then fails the check in updateRows.
std::vector<LayerRowLook> LayersViewController::looksOf(const std::vector<LayerRow>& rows) const {
    auto doc = document();
    std::vector<LayerRowLook> looks;
    if (!doc) return looks;
    // Having no guides chosen counts as hidden too, the same rule configure applies to the guides
    // row.
    const bool guidesHidden = doc->areGuidesHidden() || doc->guidesType() == GuidesSettings::kNoGuides;
    for (const auto& row : rows) looks.push_back(LayerRowLook::of(row, guidesHidden, doc->paperColor()));
    return looks;
}

// Applies a document change with as little redrawing as it can. It computes the new rows, compares
// them with the old ones into a batch, carries over the views of rows that stay, configures those
// reloaded or inserted, and finally lays out and perhaps animates. Old rows and frames are needed
// until the views have been matched, so the members are replaced midway, not at the start.
void LayersViewController::updateRows(const LayerChanges& changes, bool animated) {
    if (!isViewLoaded()) return;
    auto doc = document();
    if (!doc) return;
    // Nothing shown yet: there is nothing to update, only rows to show.
    if (rows_.empty() || rowViews_.size() != rows_.size() || looks_.size() != rows_.size()) return reloadData();
    std::vector<LayerRow> rows = layerRows(doc->layers(), doc->layerIndex());
    std::vector<LayerRowLook> looks = looksOf(rows);
    const LayerRowsBatch batch = layerRowsBatch(rows_, looks_, rows, looks, changes);
    // A copy, because layoutRows overwrites layout_ before animateRows needs the old positions.
    const std::vector<Rect> oldFrames = layout_.frames;
    // Nothing slides during a drag, outside a window or before a first layout has given the rows a
    // position to slide from.
    const bool animating = animated && batch.animated && !draggedRow_ && view()->window() && !oldFrames.empty();
    // A row that stays keeps its view, wherever it moves; a new row gets a new view (one
    // left over is reused when nothing slides).
    std::vector<std::shared_ptr<LayerRowView>> views(rows.size());
    // Old index of each new row, empty for a new one. With a row inserted at 2 among four, it
    // reads 0, 1, none, 2, 3.
    std::vector<std::optional<std::size_t>> formerRow(rows.size());
    std::vector<bool> kept(rowViews_.size(), false);
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (auto before = rowIndexOf(rows_, rows[i]); before && *before < rowViews_.size()) {
            views[i] = rowViews_[*before];
            formerRow[i] = before;
            kept[*before] = true;
        }
    std::vector<std::size_t> shownAnew = batch.reloaded;
    for (std::size_t i : batch.inserted) {
        shownAnew.push_back(i);
        // While animating, the leftover views are needed to fade out in their old places, so
        // inserted rows get fresh views instead of taking those.
        if (!animating)
            for (std::size_t j = 0; j < rowViews_.size() && !views[i]; ++j)
                if (!kept[j] && rowViews_[j]->kind() == rows[i].kind) {
                    views[i] = rowViews_[j];
                    kept[j] = true;
                }
        if (!views[i]) views[i] = LayerRowView::create(rows[i].kind);
    }
    std::vector<std::shared_ptr<LayerRowView>> gone;
    for (std::size_t j = 0; j < rowViews_.size(); ++j)
        if (!kept[j]) {
            // A leaving view stays in the content view until the animation's completion removes
            // it; without animation it goes at once.
            if (animating && j < oldFrames.size()) gone.push_back(rowViews_[j]);
            else rowViews_[j]->removeFromSuperview();
        }
    // The three lists are replaced together before configure and updateThumbnail run, because a
    // thumbnail callback looks its view up in rowViews_ and uses that index in rows_.
    rows_ = std::move(rows);
    looks_ = std::move(looks);
    rowViews_ = std::move(views);
    for (const auto& view : rowViews_)
        if (view->superview() != contentView_) contentView_->addSubview(view);
    // Only the rows the change touched are shown anew; the others only follow the current
    // layer, which is a selection, not a change of the row.
    for (std::size_t i : shownAnew) {
        configure(*rowViews_[i], rows_[i]);
        if (rows_[i].kind == LayerRow::Kind::layer) updateThumbnail(rowViews_[i], rows_[i].layer);
    }
    const auto current = doc->layerIndex() < doc->layers().size() ? doc->layers()[doc->layerIndex()] : nullptr;
    // Runs even for an empty batch, so choosing another layer moves the highlight without a new
    // layout or animation.
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].kind == LayerRow::Kind::layer) rowViews_[i]->setSelected(rows_[i].layer == current);
    if (!batch.isEmpty()) {
        for (const auto& view : rowViews_) view->setAlpha(1);
        layoutRows();
        // The order matters: layoutRows sets the final frames, which animateRows then reads as its
        // targets.
        if (animating) animateRows(formerRow, oldFrames, gone);
        if (didUpdateRows) didUpdateRows(batch);
    }
    offerClippingHelp();
}

// Offers a help bubble on the current layer's alpha lock button. It holds back for the paper
// (index 0), while not observing, for a layer already in clipping, and while another bubble is
// shown.
void LayersViewController::offerClippingHelp() {
    auto doc = document();
    // The current layer, when nothing is clipped to it yet, is where clipping starts.
    if (!doc || doc->layerIndex() == 0 || doc->layerIndex() >= doc->layers().size() || observers_.empty()) return;
    const auto& layer = doc->layers()[doc->layerIndex()];
    auto row = rowIndexOf(rows_, LayerRow::layerRow(layer));
    auto screen = canvasViewController();
    if (row && *row < rowViews_.size() && !layer->isClipping() && screen && rowViews_[*row]->alphaLockButton &&
        !ViewControllerUtils::presentedHelpBubbleIdentifier(*screen))
        ViewControllerUtils::presentHelpBubbleIfNeededWithIdentifier(*screen, "layers.clipping-mask",
                                                                      rowViews_[*row]->alphaLockButton);
}

// Expects the rows to stand in their final frames already. It notes those, puts the views back
// where they were, and lets the animation carry them forward again. formerRow has one entry per
// current row view.
void LayersViewController::animateRows(const std::vector<std::optional<std::size_t>>& formerRow,
                                       const std::vector<Rect>& formerFrames,
                                       const std::vector<std::shared_ptr<LayerRowView>>& gone) {
    // From where each row stood to where it stands now; new rows fade in at their place,
    // rows gone fade out where they were.
    ++rowAnimations_;
    std::vector<Rect> targets;
    for (std::size_t i = 0; i < rowViews_.size(); ++i) {
        targets.push_back(rowViews_[i]->frame());
        // A row that went from y 240 to 480 has 480 noted as its target and is set back to 240
        // before the animation begins.
        if (formerRow[i] && *formerRow[i] < formerFrames.size()) rowViews_[i]->setFrame(formerFrames[*formerRow[i]]);
        else rowViews_[i]->setAlpha(0);
    }
    // A copy, so the closure keeps to the views that match its targets even if rowViews_ is
    // replaced by another update.
    auto views = rowViews_;
    std::weak_ptr<LayersViewController> weak = self<LayersViewController>();
    View::animate(
        AnimationTiming::defaultAnimationDuration(),
        [views, targets, gone] {
            for (std::size_t i = 0; i < views.size(); ++i) {
                views[i]->setFrame(targets[i]);
                views[i]->setAlpha(1);
            }
            for (const auto& view : gone) view->setAlpha(0);
        },
        [weak, gone](bool) {
            // The leaving views are held by this closure and removed even if the controller is
            // gone; just the counter needs it.
            for (const auto& view : gone) view->removeFromSuperview();
            if (auto self = weak.lock()) --self->rowAnimations_;
        });
}

// Turns the scroll view's size into row, separator and content frames. It can run before loadView
// has made the scroll view, and then does nothing.
void LayersViewController::layoutRows() {
    if (!scrollView_) return;
    const Rect bounds = scrollView_->bounds();
    const double inset = LayersLayout::sectionInset;
    const double width = std::max(0.0, bounds.width() - 2 * inset);
    const double available = std::max(0.0, bounds.height() - 2 * inset);
    // A list 240.5 wide leaves 200.5 for the rows, and a default row becomes 200 high after
    // rounding down. The layout also gets the available height, so that a short stack can rest at
    // the bottom.
    layout_ = LayersLayout::layout(rows_, width, available, std::floor(width));
    contentView_->setFrame(Rect(inset, inset, width, layout_.contentHeight));
    scrollView_->setContentSize({bounds.width(), layout_.contentHeight + 2 * inset});
    for (std::size_t i = 0; i < rowViews_.size() && i < layout_.frames.size(); ++i) rowViews_[i]->setFrame(layout_.frames[i]);
    // One separator per row: surplus ones are removed and missing ones added, while the rest are
    // reused and just moved below.
    while (separatorViews_.size() > layout_.frames.size()) {
        separatorViews_.back()->removeFromSuperview();
        separatorViews_.pop_back();
    }
    while (separatorViews_.size() < layout_.frames.size()) {
        auto separator = View::make();
        separator->setBackgroundColor(ViewColor::white());
        separator->setUserInteractionEnabled(false);
        // Behind the rows: a row never shows a line across its picture.
        contentView_->insertSubview(separator, 0);
        separatorViews_.push_back(separator);
    }
    // The full list width is passed, not the row width, since separators start one inset to the
    // left of the content and run from edge to edge.
    for (std::size_t i = 0; i < separatorViews_.size(); ++i)
        separatorViews_[i]->setFrame(layout_.separatorFrame(i, bounds.width()));
}

// Centres the current layer's row in the visible part. The frames have to belong to rows_ already,
// so reloadData calls this after layoutRows.
void LayersViewController::scrollToCurrentRow() {
    auto doc = document();
    if (!doc || doc->layerIndex() >= doc->layers().size()) return;
    auto row = rowIndexOf(rows_, LayerRow::layerRow(doc->layers()[doc->layerIndex()]));
    if (!row) return;
    const Rect frame = layout_.frames[*row];
    const double visible = scrollView_->bounds().height();
    // A row centred at 900 in a list showing 600 gives 900 + 20 - 300 = 620. The clamp keeps the
    // first and last rows from leaving empty space at the ends.
    const Point target{0, std::clamp(frame.midY() + LayersLayout::sectionInset - visible / 2, scrollView_->minimumOffset().y,
                                     scrollView_->maximumOffset().y)};
    scrollView_->setContentOffset(target, false);
}

// Gives a view everything its row kind needs, including handlers, so nothing remains from the row
// it showed before. The handlers are passed in the order transparency, hide, blend mode, settings;
// an empty one means the row offers no such action. The document must exist, which the callers
// check first.
void LayersViewController::configure(LayerRowView& view, const LayerRow& row) {
    auto doc = document();
    view.setMerging(false);
    std::weak_ptr<LayersViewController> weak = self<LayersViewController>();
    switch (row.kind) {
    case LayerRow::Kind::guides: {
        view.setTitle(localizedValue("Guides"));
        const bool hidden = doc->areGuidesHidden() || doc->guidesType() == GuidesSettings::kNoGuides;
        view.setLayerState(false, false, false, hidden, 0);
        std::weak_ptr<Document> weakDocument = doc;
        // The state is read when the button is tapped, so the toggle reverses what holds then and
        // not what held when the row was configured.
        view.setHandlers({}, [weakDocument] {
            if (auto d = weakDocument.lock()) d->setGuidesHidden(!d->areGuidesHidden());
        }, {}, {});
        view.setSelected(false);
        return;
    }
    case LayerRow::Kind::newLayer:
        view.setTitle("+  " + localizedValue("New layer"));
        // No buttons here: a tap on the row itself reaches selectRow, which inserts the layer.
        view.setHandlers({}, {}, {}, {});
        view.setSelected(false);
        return;
    case LayerRow::Kind::layer: break;
    }
    const auto& layer = row.layer;
    const bool current = doc->layerIndex() < doc->layers().size() && doc->layers()[doc->layerIndex()] == layer;
    const bool clippingBase = layer->isClipping() && layer->group().front() == layer;
    view.setLayerState(layer->alphaLocked, layer->isGrouped(), clippingBase, layer->hidden, layer->compositingMode);
    view.setPaperColor(ViewColor::fromQColor(QColor(QString::fromStdString(doc->paperColor()))));
    view.setSelected(current);
    std::weak_ptr<Layer> weakLayer = layer;
    // Wraps an action so that controller, layer and document are looked up at the moment of the
    // tap. The view may outlive any of them, and the layer may have moved, so actions ask it for
    // its index instead of keeping one. A negative index stops the action.
    auto withLayer = [weak, weakLayer](const std::function<void(LayersViewController&, const std::shared_ptr<Document>&,
                                                                const std::shared_ptr<Layer>&)>& block) {
        return [weak, weakLayer, block] {
            auto self = weak.lock();
            auto layer = weakLayer.lock();
            auto doc = self ? self->document() : nullptr;
            if (self && layer && doc && layer->indexInCanvas() >= 0) block(*self, doc, layer);
        };
    };
    auto hide = withLayer([](LayersViewController&, const std::shared_ptr<Document>& d, const std::shared_ptr<Layer>& l) {
        LayerActions(d).setHidden(std::size_t(l->indexInCanvas()), !l->hidden);
    });
    auto settings = withLayer([](LayersViewController& self, const std::shared_ptr<Document>& d, const std::shared_ptr<Layer>& l) {
        std::weak_ptr<LayersViewController> weakSelf = self.self<LayersViewController>();
        // The options panel gets a way to open a further panel through this controller, held
        // weakly because the options may stay open after it has gone.
        self.present(LayerOptionPanels::optionsForLayer(d, l, [weakSelf](const std::shared_ptr<ViewController>& c) {
            if (auto s = weakSelf.lock()) s->present(c);
        }));
    });
    // Such a row keeps hiding and settings, but has no transparency or blend mode to change.
    if (!row.isEditable()) {
        view.setHandlers({}, hide, {}, settings);
        return;
    }
    view.setHandlers(
        withLayer([](LayersViewController& self, const std::shared_ptr<Document>& d, const std::shared_ptr<Layer>& l) {
            self.present(LayerOptionPanels::transparencyForLayer(d, l));
        }),
        hide,
        withLayer([](LayersViewController& self, const std::shared_ptr<Document>& d, const std::shared_ptr<Layer>& l) {
            self.present(LayerOptionPanels::blendModesForLayer(d, l));
        }),
        settings);
}

void LayersViewController::updateThumbnail(const std::shared_ptr<LayerRowView>& view, const std::shared_ptr<Layer>& layer) {
    if (!thumbnails_) return;
    std::weak_ptr<LayersViewController> weak = self<LayersViewController>();
    std::weak_ptr<LayerRowView> weakView = view;
    std::weak_ptr<Layer> weakLayer = layer;
    // What the call returns is shown at once. The callback asks again later and replaces the
    // picture, provided the view is still among the rows and still stands for the same layer.
    view->setThumbnail(thumbnails_->thumbnail(layer, [weak, weakView, weakLayer] {
        auto self = weak.lock();
        auto rowView = weakView.lock();
        auto layer = weakLayer.lock();
        if (!self || !rowView || !layer) return;
        // The view may show another layer by now.
        auto row = std::find(self->rowViews_.begin(), self->rowViews_.end(), rowView);
        if (row == self->rowViews_.end()) return;
        const auto index = std::size_t(row - self->rowViews_.begin());
        if (index < self->rows_.size() && self->rows_[index].layer == layer)
            rowView->setThumbnail(self->thumbnails_->thumbnail(layer, {}));
    }));
}

void LayersViewController::present(const std::shared_ptr<ViewController>& controller) {
    if (!controller) return;
    // A presentPanel callback, when set, takes the place of the normal presentation for the panels
    // opened from here.
    if (presentPanel) presentPanel(controller);
    else presentViewController(controller, true);
}

// Acts on a tapped row according to its kind: selects the layer, opens the guides panel or inserts
// a new layer. Taps are ignored while a row is being dragged.
void LayersViewController::selectRow(std::size_t index) {
    if (index >= rows_.size() || draggedRow_) return;
    auto doc = document();
    if (!doc) return;
    // A copy, because the actions below change the document, and its notifications can lead
    // updateRows to replace rows_ while the row is still in use.
    const LayerRow row = rows_[index];
    switch (row.kind) {
    case LayerRow::Kind::layer:
        LayerActions(doc).select(std::size_t(row.layer->indexInCanvas()));
        NotificationCenter::defaultCenter().post(kDidSelectItemNotification, this, {{"kLayer", row.layer}});
        break;
    case LayerRow::Kind::guides: present(PaperPanels::guidesPanel(doc)); break;
    case LayerRow::Kind::newLayer:
        // The event is sent just when a layer was really inserted.
        if (LayerActions(doc).insertLayer(row.insertIndex))
            CanvasAnalytics::send("ce_new_layer_tapped", CanvasAnalytics::withProject());
        break;
    }
}

// Starts a drag if the row allows being moved, and returns whether it did. The row is its own
// first target, so letting go without reaching another row changes nothing in endDrag.
bool LayersViewController::beginDrag(std::size_t row) {
    if (row >= rows_.size() || !rows_[row].canDrag(LayerDropOperation::move)) return false;
    draggedRow_ = row;
    proposal_ = LayerDropOperation::move;
    dropTarget_ = row;
    rowViews_[row]->setAlpha(0.6);
    return true;
}

// Updates scrolling, target and proposal for a point in content coordinates, and returns the
// proposal that a drop would carry out now. Both the press gesture and the edge scroller call it.
LayerDropOperation LayersViewController::dragMoved(Point point) {
    if (!draggedRow_) return LayerDropOperation::cancel;
    // Made on the first move and kept for later drags; cancelDrag stops it but does not destroy
    // it.
    if (!autoScroller_) {
        std::weak_ptr<LayersViewController> weak = self<LayersViewController>();
        autoScroller_ = std::make_unique<EdgeAutoScroller>(scrollView_, [weak](double dy) {
            // The finger stays put while the rows pass under it.
            if (auto self = weak.lock()) self->dragMoved({self->lastDragPoint_.x, self->lastDragPoint_.y + dy});
        });
    }
    lastDragPoint_ = point;
    // The scroller needs the position within the visible list. A content point at 500, with the
    // content view at 20 and a scroll offset of 300, lies at 220 there.
    autoScroller_->pointerMoved(point.y + contentView_->frame().minY() - scrollView_->contentOffset().y);
    auto target = layout_.rowAt(point);
    if (!target) {
        // Between rows the last proposal stands.
        return proposal_;
    }
    const Rect frame = layout_.frames[*target];
    // Rows grow upwards: the lower half of a row is the half nearer the paper.
    const bool lowerHalf = point.y > frame.midY();
    proposal_ = layerDropProposal(rows_, *draggedRow_, *target, lowerHalf);
    dropTarget_ = target;
    const std::optional<std::size_t> merge =
        proposal_ == LayerDropOperation::merge ? target : std::optional<std::size_t>();
    // The mark is touched just when the merge row changes: the old row loses it before the new one
    // gets it, so at most one row is marked by a drag.
    if (merge != mergeRow_) {
        if (mergeRow_ && *mergeRow_ < rowViews_.size()) rowViews_[*mergeRow_]->setMerging(false);
        if (merge) rowViews_[*merge]->setMerging(true);
        mergeRow_ = merge;
    }
    return proposal_;
}

// Ends any drag, finished or not: stops scrolling, restores the faded and marked rows and clears
// the state. The views are restored before the indexes that name them are reset. Calling it
// without a drag is harmless, as each part checks for itself.
void LayersViewController::cancelDrag() {
    if (autoScroller_) autoScroller_->stop();
    if (mergeRow_ && *mergeRow_ < rowViews_.size()) rowViews_[*mergeRow_]->setMerging(false);
    if (draggedRow_ && *draggedRow_ < rowViews_.size()) rowViews_[*draggedRow_]->setAlpha(1);
    mergeRow_.reset();
    draggedRow_.reset();
    dropTarget_.reset();
    proposal_ = LayerDropOperation::cancel;
}

// Carries out the drop. Dropping on the dragged layer itself, on a row that is not a layer, or
// with a cancel proposal changes nothing.
void LayersViewController::endDrag() {
    auto doc = document();
    if (!draggedRow_ || !dropTarget_ || !doc) {
        cancelDrag();
        return;
    }
    // These are copied out before cancelDrag, which clears the indexes and the proposal. Clearing
    // comes before the action, because updateRows does not animate while draggedRow_ is set.
    const auto dragged = rows_[*draggedRow_].layer;
    const LayerRow target = rows_[*dropTarget_];
    const LayerDropOperation proposal = proposal_;
    cancelDrag();
    if (!dragged || target.kind != LayerRow::Kind::layer || target.layer == dragged) return;
    std::weak_ptr<Document> weakDocument = doc;
    std::weak_ptr<Layer> from = dragged, to = target.layer;
    if (proposal == LayerDropOperation::move) {
        LayerActions(doc).moveLayer(std::size_t(dragged->indexInCanvas()), std::size_t(target.layer->indexInCanvas()));
    } else if (proposal == LayerDropOperation::merge) {
        // Runs after the user has answered, by which time layers may have moved or gone. So they
        // are held weakly and their indexes are read here, not when the drop happened.
        auto merge = [weakDocument, from, to](bool confirmed) {
            auto document = weakDocument.lock();
            auto upper = from.lock(), lower = to.lock();
            if (!confirmed || !document || !upper || !lower) return;
            const int a = upper->indexInCanvas(), b = lower->indexInCanvas();
            if (a >= 0 && b >= 0) LayerActions(document).mergeLayer(std::size_t(a), std::size_t(b));
        };
        // confirmMerge, when set, decides in place of the alert; either way the merge waits for a
        // confirmed answer.
        if (confirmMerge) {
            confirmMerge(merge);
        } else {
            present(AlertUtils::alertControllerWithTitle(std::string("Merge layers?"), std::nullopt, "Merge",
                                                         AlertActionStyle::Default, merge));
        }
    }
}

}  // namespace lumigra
