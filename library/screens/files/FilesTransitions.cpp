#include "library/screens/files/FilesTransitions.h"

#include "app/config/Config.h"
#include "canvas/screen/CanvasChrome.h"
#include "canvas/screen/CanvasViewController.h"
#include "engine/canvas/EngineCanvas.h"
#include "library/screens/files/FilesCanvasGeometry.h"
#include "library/screens/files/FilesTileCopies.h"
#include "library/screens/files/FilesTitleBar.h"
#include "library/screens/files/FilesViewController.h"
#include "platform/view/collection/CollectionView.h"
#include "platform/view/controls/ImageView.h"
#include "platform/view/core/View.h"
#include "platform/view/navigation/NavigationController.h"
#include "platform/view/render/ViewRenderer.h"
#include "tools/toolbar/ToolBarViewController.h"

#include <cmath>
#include <optional>
#include <vector>

namespace lumigra::library {

using platform::Rect;
using platform::TransitionKey;
using platform::View;

namespace {

using Views = std::vector<std::shared_ptr<View>>;

// A background colour as the view had it (none is not the same as clear).
struct Background {
    std::optional<platform::ViewColor> color;
    static Background of(const View& view) {
        return {view.hasBackgroundColor() ? std::optional(view.backgroundColor()) : std::nullopt};
    }
    void restore(View& view) const { view.setBackgroundColor(color); }
};

// A still picture of a view, over the same rectangle of `container`.
std::shared_ptr<platform::ImageView> snapshotOf(View& view, View& container) {
    // The picture is taken at the call, so the view must still be showing: both moves hide the
    // header only after this.
    auto snapshot = View::make<platform::ImageView>();
    snapshot->setImage({platform::ViewRenderer::renderToImage(view, 2), 2});
    snapshot->contentMode = platform::ContentMode::ScaleToFill;
    snapshot->setFrame(view.convertRectTo(view.bounds(), &container));
    return snapshot;
}

// The canvas screen's panels that slide in once the canvas shows: the tool chooser, and
// beside it the buttons that share its edge. Those the screen keeps hidden stay so.
struct CanvasPanels {
    std::shared_ptr<View> chooser;
    Views others;
    // One flag for each view of all(), in that order. show() pairs them by index, so `chooser` and
    // `others` must not change between hide() and show().
    std::vector<bool> wasHidden;

    static CanvasPanels of(const platform::ViewController* screen, bool vertical) {
        CanvasPanels panels;
        auto canvas = dynamic_cast<const CanvasViewController*>(screen);
        // For a screen that is not the canvas the set stays empty, and hiding, showing and sliding
        // do nothing.
        if (!canvas) return panels;
        if (auto bars = ToolBarViewController::toolBarOf(*canvas))
            panels.chooser = vertical ? bars->compactBar() : bars->regularBar();
        const auto& chrome = canvas->chrome();
        for (const auto& view : vertical ? Views{chrome.bottomStackView} : Views{chrome.leftStackView, chrome.undoRedoStackView})
            if (view) panels.others.push_back(view);
        return panels;
    }
    Views all() const {
        Views views = others;
        if (chooser) views.insert(views.begin(), chooser);
        return views;
    }
    void hide() {
        for (const auto& view : all()) {
            wasHidden.push_back(view->isHidden());
            view->setHidden(true);
        }
    }
    void show() const {
        const auto views = all();
        // Puts back each view's earlier state instead of showing it outright. Without a hide()
        // before it there are no flags, and nothing changes.
        for (std::size_t i = 0; i < views.size() && i < wasHidden.size(); ++i) views[i]->setHidden(wasHidden[i]);
    }
    // From just beyond the screen's edge back to where they were.
    void slideIn(double screenHeight, bool vertical) const {
        // The offset is worked out from the chooser's frame, so without a visible chooser the
        // other panels stay in place too. This is why show() must come first.
        if (!chooser || chooser->isHidden()) return;
        // One offset serves all the panels, so they move as a group and keep their distances.
        const auto offset = panelSlideOffset(chooser->frame(), screenHeight, vertical);
        std::vector<std::pair<std::shared_ptr<View>, Rect>> places;
        for (const auto& view : all()) {
            places.emplace_back(view, view->frame());
            view->setFrame(view->frame().offsetBy(offset.x, offset.y));
        }
        // The frames were moved out above without animation; only the way back is animated. The
        // block holds its own copy of the places.
        View::animate(Config::defaultAnimationDuration(), [places] {
            for (const auto& [view, frame] : places) view->setFrame(frame);
        });
    }
};

std::shared_ptr<CanvasView> canvasViewOf(const platform::ViewController* screen) {
    auto canvas = dynamic_cast<const CanvasViewController*>(screen);
    return canvas ? canvas->canvasView() : nullptr;
}

}  // namespace

// Reads where the paper lies on the canvas, in pixels of the frame image, and cuts its picture out
// of that frame. A screen that is not the canvas gives the default values.
CanvasPaper CanvasPaper::of(const platform::ViewController* screen) {
    CanvasPaper out;
    auto canvas = dynamic_cast<const CanvasViewController*>(screen);
    if (!canvas) return out;
    auto canvasView = canvas->canvasView();
    canvasView->synchronizeBlock([&] {
        if (auto* engine = canvasView->canvas()) canvasGetTransform(engine, out.centre, out.size, &out.rotation);
    });
    // A factor of zero is not taken over, because the closing move divides by `scale`.
    if (canvasView->contentScaleFactor() > 0) out.scale = canvasView->contentScaleFactor();
    const QImage& frame = canvasView->frameImage();
    // The cut is an upright rectangle, so a paper turned by more than 0.01 gets no picture and the
    // tile's own image is used instead. The corner comes from the centre: a centre of (500, 400)
    // and a size of 600 by 400 start at (200, 200).
    if (!frame.isNull() && out.size[0] > 0 && std::abs(out.rotation) <= 0.01) {
        const QRect area(int(out.centre[0] - out.size[0] / 2), int(out.centre[1] - out.size[1] / 2), int(out.size[0]),
                         int(out.size[1]));
        out.picture = {frame.copy(area.intersected(frame.rect())), 1};
    }
    return out;
}

FilesToCanvasTransition::FilesToCanvasTransition(std::shared_ptr<FilesViewController> files,
                                                 std::shared_ptr<platform::ViewController> canvas)
    : vertical(Config::isVerticalDisplay()), files_(std::move(files)), canvas_(std::move(canvas)) {}

// Builds the layers from back to front, as each added view lies over the earlier ones: tile
// copies, the opened tile, the canvas screen, then the header's picture. The colours are saved
// before anything is cleared, and the completion block undoes each change made here.
void FilesToCanvasTransition::animateTransition(platform::TransitionContext& context) {
    auto container = context.containerView();
    auto fromView = context.viewForKey(TransitionKey::From);
    auto toView = context.viewForKey(TransitionKey::To);
    const Rect bounds = container->bounds();
    const auto containerBackground = Background::of(*container);
    // The files screen is made clear further down, so the container carries its colour behind the
    // tiles meanwhile.
    if (fromView) container->setBackgroundColor(fromView->backgroundColor());

    // The tiles: copies move, the grid hides under them.
    Views others;
    std::shared_ptr<platform::ImageView> tile;
    std::shared_ptr<View> grid, header;
    if (files_) {
        others = otherFilesViews(*files_);
        tile = selectedFileView(*files_);
        grid = files_->collectionView();
        header = files_->titleBar();
    }
    if (grid) grid->setHidden(true);
    for (const auto& other : others) {
        // The copies come framed in window coordinates, and a null source view means just that.
        // The container need not start at the window's origin.
        other->setFrame(container->convertRectFrom(other->frame(), nullptr));
        container->addSubview(other);
    }
    GrownTile grown;
    if (tile) {
        tile->setFrame(container->convertRectFrom(tile->frame(), nullptr));
        container->addSubview(tile);
        const auto picture = tile->image().size();
        // The picture's proportions decide the grown size, for example 1024 by 768 gives 1.33. A
        // tile without a picture falls back on its own frame, where the floor of 1 avoids a
        // division by zero.
        const double aspect = picture.width > 0 && picture.height > 0
                                  ? picture.width / picture.height
                                  : tile->frame().size.width / std::max(1.0, tile->frame().size.height);
        grown = grownTile(tile->frame(), aspect, bounds.size, bounds);
    }

    // The canvas screen over the tiles, clear but for its controls.
    toView->setFrame(bounds);
    container->addSubview(toView);
    // The view being moved in can be a wrapper around the canvas screen's own view. That inner
    // view then has a background of its own, which must be cleared as well or it would cover the
    // tiles.
    auto canvasScreenView = canvas_ && canvas_->view() != toView ? canvas_->view() : nullptr;
    const auto fromBackground = fromView ? Background::of(*fromView) : Background{};
    const auto toBackground = Background::of(*toView);
    const auto canvasScreenBackground = canvasScreenView ? Background::of(*canvasScreenView) : Background{};
    // The colour the container fades to: the inner screen's when there is one, since that is what
    // shows once the move is over.
    const auto canvasBackground = canvasScreenView ? canvasScreenBackground : toBackground;
    if (fromView) fromView->setBackgroundColor(platform::ViewColor::clear());
    toView->setBackgroundColor(platform::ViewColor::clear());
    if (canvasScreenView) canvasScreenView->setBackgroundColor(platform::ViewColor::clear());

    // The folder's header: a picture of it steps aside on top of everything.
    std::shared_ptr<platform::ImageView> headerSnapshot;
    Rect headerAside;
    if (header && !header->isHidden()) {
        headerSnapshot = snapshotOf(*header, *container);
        headerAside = folderHeaderAside(headerSnapshot->frame(), vertical);
        container->addSubview(headerSnapshot);
        header->setHidden(true);
    }

    auto panels = CanvasPanels::of(canvas_.get(), vertical);
    // Hidden for the whole move, so the panels do not fade in with the controls; they slide in
    // after it.
    panels.hide();
    auto canvasView = canvasViewOf(canvas_.get());
    if (canvasView) {
        canvasView->resetWindowSize();
        // The growing tile stands for the drawing until the end, so the real one must not show
        // through the fading screen.
        canvasView->setHidden(true);
    }
    toView->setAlpha(0);
    // Laid out before the animation starts; otherwise the controls would travel to their places
    // while they fade in.
    View::performWithoutAnimation([&] { toView->layoutIfNeeded(); });

    auto ctx = context.shared_from_this();
    const bool isVertical = vertical;
    // The first block captures by reference and so has to run before this method returns. The
    // completion runs later, which is why it holds copies and a shared pointer that keeps the
    // context alive.
    View::animate(
        kDuration,
        [&] {
            if (canvasBackground.color) container->setBackgroundColor(canvasBackground.color);
            if (tile) {
                tile->layer()->setCornerRadius(0);
                tile->layer()->setShadowOpacity(0);
                // A turned view's frame is only its bounding box, so the size is set through the
                // bounds and the place through the centre.
                tile->setTransform(platform::AffineTransform::rotation(grown.rotation));
                tile->setBounds(Rect(0, 0, grown.size.width, grown.size.height));
                tile->setCenter(grown.box.center());
            }
            for (const auto& other : others) other->setAlpha(0);
            toView->setAlpha(1);
            if (headerSnapshot) headerSnapshot->setFrame(headerAside);
        },
        [ctx, container, containerBackground, fromView, toView, fromBackground, toBackground, canvasScreenView,
         canvasScreenBackground, others, tile, headerSnapshot, grid, header, canvasView, panels, isVertical](bool finished) {
            containerBackground.restore(*container);
            // Only one screen stays in the container: the canvas after a finished move, the files
            // after a cancelled one.
            if (finished) {
                if (fromView) fromView->removeFromSuperview();
            } else {
                toView->removeFromSuperview();
            }
            for (const auto& other : others) other->removeFromSuperview();
            if (tile) tile->removeFromSuperview();
            if (headerSnapshot) headerSnapshot->removeFromSuperview();
            if (grid) grid->setHidden(false);
            if (header) header->setHidden(false);
            if (fromView) fromBackground.restore(*fromView);
            // Shown in the same block that removes the grown tile, so the drawing is not missing
            // in between.
            if (canvasView) canvasView->setHidden(false);
            toBackground.restore(*toView);
            toView->setAlpha(1);
            if (canvasScreenView) canvasScreenBackground.restore(*canvasScreenView);
            panels.show();
            ctx->completeTransition(finished);
            // Comes last, as it needs the panels visible again and the screen in place. After a
            // cancelled move there is nothing to slide.
            if (finished) panels.slideIn(toView->bounds().size.height, isVertical);
        });
}

// A `paper` given here is used as it is; without one the canvas is read when the move starts.
CanvasToFilesTransition::CanvasToFilesTransition(std::shared_ptr<platform::ViewController> canvas,
                                                 std::shared_ptr<FilesViewController> files, std::optional<CanvasPaper> paper)
    : vertical(Config::isVerticalDisplay()), canvas_(std::move(canvas)), files_(std::move(files)), paper_(std::move(paper)) {}

// Runs the opening move backwards. The files screen goes under the canvas screen and must be laid
// out and scrolled first, because the tile's final frame is read from the grid.
void CanvasToFilesTransition::animateTransition(platform::TransitionContext& context) {
    auto container = context.containerView();
    auto fromView = context.viewForKey(TransitionKey::From);
    auto toView = context.viewForKey(TransitionKey::To);
    const Rect bounds = container->bounds();

    // The bar takes no input until the files are back.
    std::shared_ptr<View> bar;
    if (files_)
        if (auto navigation = std::dynamic_pointer_cast<platform::NavigationController>(files_->parentViewController()))
            bar = navigation->navigationBar();
    // Remembered so that a bar that was already disabled stays so after the move.
    const bool barWasEnabled = bar && bar->isUserInteractionEnabled();
    if (bar) bar->setUserInteractionEnabled(false);

    const auto containerBackground = Background::of(*container);
    // Has to be read before the files screen's background is cleared below.
    container->setBackgroundColor(toView->backgroundColor());
    std::shared_ptr<View> grid = files_ ? files_->collectionView() : nullptr;
    std::shared_ptr<View> header = files_ ? std::static_pointer_cast<View>(files_->titleBar()) : nullptr;
    if (grid) grid->setHidden(true);
    toView->setFrame(bounds);
    if (fromView) container->insertSubviewBelow(toView, fromView);
    else container->addSubview(toView);
    const auto fromBackground = fromView ? Background::of(*fromView) : Background{};
    const auto toBackground = Background::of(*toView);
    if (fromView) fromView->setBackgroundColor(platform::ViewColor::clear());
    toView->setBackgroundColor(platform::ViewColor::clear());
    // The first pass gives the grid its size, the scroll brings the drawing's tile into sight, and
    // the second pass places the cells there. Copies taken earlier would show the old scroll
    // position.
    toView->layoutIfNeeded();
    if (files_ && files_->lastOpenedURL()) files_->scrollToFile(*files_->lastOpenedURL());
    toView->layoutIfNeeded();

    // Each view goes directly beneath the canvas screen and so over those inserted before it: the
    // tile lies over the other copies, and the header over the tile.
    auto below = [&](const std::shared_ptr<View>& view) {
        if (fromView) container->insertSubviewBelow(view, fromView);
        else container->addSubview(view);
    };
    Views others = files_ ? otherFilesViews(*files_) : Views{};
    for (const auto& other : others) {
        other->setFrame(container->convertRectFrom(other->frame(), nullptr));
        other->setAlpha(0);
        below(other);
    }

    // The drawing starts where and as the canvas shows it, and shrinks into its tile.
    const auto paper = paper_ ? *paper_ : CanvasPaper::of(canvas_.get());
    auto tile = files_ ? selectedFileView(*files_, paper.picture) : nullptr;
    Rect end;
    if (tile) {
        // Kept before the tile is turned and resized, since its frame is then no longer that of
        // the grid's tile.
        end = container->convertRectFrom(tile->frame(), nullptr);
        below(tile);
        tile->layer()->setCornerRadius(0);
        tile->layer()->setShadowOpacity(0);
        tile->setTransform(platform::AffineTransform::rotation(paper.rotation));
        // The paper is measured in pixels and the view in points. At a scale of 2, a paper of 2048
        // by 1536 centred at (1024, 768) becomes 1024 by 768 centred at (512, 384).
        tile->setBounds(Rect(0, 0, paper.size[0] / paper.scale, paper.size[1] / paper.scale));
        tile->setCenter({paper.centre[0] / paper.scale, paper.centre[1] / paper.scale});
    }

    // The header comes back from where the opening move left it.
    std::shared_ptr<platform::ImageView> headerSnapshot;
    Rect headerHome;
    if (header && !header->isHidden()) {
        headerSnapshot = snapshotOf(*header, *container);
        headerHome = headerSnapshot->frame();
        // Placed aside without animation; `headerHome` keeps the frame it slides back to.
        headerSnapshot->setFrame(folderHeaderAside(headerHome, vertical));
        below(headerSnapshot);
        header->setHidden(true);
    }
    auto canvasView = canvasViewOf(canvas_.get());
    if (canvasView) canvasView->setHidden(true);

    auto ctx = context.shared_from_this();
    View::animate(
        kDuration,
        [&] {
            // The files screen itself is still clear, so the container fades to its colour in its
            // place.
            toBackground.restore(*container);
            if (tile) {
                tile->layer()->setCornerRadius(kTileCopyCornerRadius);
                tile->layer()->setShadowOpacity(kTileCopyShadowOpacity);
                // The rotation is taken off before the frame is set, because a frame describes the
                // tile itself only without one.
                tile->setTransform(platform::AffineTransform());
                tile->setFrame(end);
            }
            if (fromView) fromView->setAlpha(0);
            for (const auto& other : others) other->setAlpha(1);
            if (headerSnapshot) headerSnapshot->setFrame(headerHome);
        },
        [ctx, container, containerBackground, fromView, toView, fromBackground, toBackground, others, tile,
         headerSnapshot, grid, header, canvasView, bar, barWasEnabled](bool finished) {
            containerBackground.restore(*container);
            if (finished) {
                if (fromView) fromView->removeFromSuperview();
            } else {
                toView->removeFromSuperview();
            }
            for (const auto& other : others) other->removeFromSuperview();
            if (tile) tile->removeFromSuperview();
            if (headerSnapshot) headerSnapshot->removeFromSuperview();
            if (fromView) {
                // The fade left the canvas screen invisible; after a cancelled move it is the
                // screen that stays, so it must show again.
                fromView->setAlpha(1);
                fromBackground.restore(*fromView);
            }
            if (canvasView) canvasView->setHidden(false);
            if (grid) grid->setHidden(false);
            if (header) header->setHidden(false);
            toBackground.restore(*toView);
            if (bar) bar->setUserInteractionEnabled(barWasEnabled);
            // Reported only after the views, colours and the bar's input are back, so whatever
            // follows finds the screens in their normal state.
            ctx->completeTransition(finished);
        });
}

}  // namespace lumigra::library
