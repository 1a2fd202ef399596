#include "library/screens/files/FilesTransitions.h"

#include "canvas/screen/CanvasViewController.h"
#include "engine/canvas/EngineCanvas.h"
#include "library/screens/files/FilesViewController.h"
#include "platform/view/controls/ImageView.h"
#include "platform/view/core/View.h"

#include <cmath>

namespace lumigra::library {

using platform::Rect;
using platform::TransitionKey;
using platform::View;

namespace {

std::shared_ptr<platform::ImageView> standIn(const platform::ViewImage& image) {
    auto view = View::make<platform::ImageView>();
    view->setImage(image);
    view->contentMode = platform::ContentMode::ScaleToFill;
    view->setBackgroundColor(platform::ViewColor::white());
    view->layer()->setShadowColor(platform::ViewColor::black());
    view->layer()->setShadowOpacity(0.25);
    view->layer()->setShadowRadius(6);
    return view;
}

// The paper as the canvas shows it, in the container: its frame unturned and its turn.
struct PaperPlacement {
    Rect frame;
    double rotation = 0;
    bool known = false;
};

PaperPlacement paperPlacement(CanvasViewController& canvas, View& container) {
    PaperPlacement out;
    auto canvasView = canvas.canvasView();
    float centre[2] = {0, 0}, size[2] = {0, 0}, rotation = 0;
    canvasView->synchronizeBlock([&] {
        if (auto* engine = canvasView->canvas()) canvasGetTransform(engine, centre, size, &rotation);
    });
    if (size[0] <= 0 || size[1] <= 0) return out;
    const double s = canvasView->contentScaleFactor() > 0 ? canvasView->contentScaleFactor() : 1;
    const Rect local(centre[0] / s - size[0] / s / 2, centre[1] / s - size[1] / s / 2, size[0] / s, size[1] / s);
    out.frame = canvasView->convertRectTo(local, &container);
    out.rotation = rotation;
    out.known = true;
    return out;
}

// What the canvas shows of the paper, when the tile has no picture yet.
platform::ViewImage paperImage(CanvasViewController& canvas) {
    auto canvasView = canvas.canvasView();
    const QImage& frame = canvasView->frameImage();
    float centre[2] = {0, 0}, size[2] = {0, 0}, rotation = 0;
    canvasView->synchronizeBlock([&] {
        if (auto* engine = canvasView->canvas()) canvasGetTransform(engine, centre, size, &rotation);
    });
    if (frame.isNull() || size[0] <= 0 || std::abs(rotation) > 0.01) return {};
    const QRect paper(int(centre[0] - size[0] / 2), int(centre[1] - size[1] / 2), int(size[0]), int(size[1]));
    return {frame.copy(paper.intersected(frame.rect())), 1};
}

Rect aspectFit(const Rect& bounds, double width, double height) {
    if (width <= 0 || height <= 0) return bounds;
    return platform::rectForContentMode(platform::ContentMode::ScaleAspectFit, bounds.insetBy(20, 20),
                                        platform::Size(width, height));
}

}  // namespace

void FilesToCanvasTransition::animateTransition(platform::TransitionContext& context) {
    auto container = context.containerView();
    auto fromView = context.viewForKey(TransitionKey::From);
    auto toView = context.viewForKey(TransitionKey::To);
    auto files = std::dynamic_pointer_cast<FilesViewController>(context.viewControllerForKey(TransitionKey::From));
    const Rect bounds = container->bounds();
    toView->setFrame(bounds);
    container->addSubview(toView);
    toView->setAlpha(0);
    std::shared_ptr<platform::ImageView> tile;
    std::optional<Path> opened;
    if (files) {
        opened = files->lastOpenedURL();
        if (auto start = files->tileFrameInWindow(opened)) {
            auto image = files->tileImage(opened);
            tile = standIn(image);
            tile->setFrame(container->convertRectFrom(*start, nullptr));
            container->insertSubview(tile, 1);
            files->setTileHidden(opened, true);
        }
    }
    const auto imageSize = tile ? tile->image().size() : platform::Size();
    const Rect end = aspectFit(bounds, imageSize.width > 0 ? imageSize.width : 4, imageSize.height > 0 ? imageSize.height : 3);
    auto ctx = context.shared_from_this();
    View::animate(
        kDuration,
        [&] {
            if (tile) tile->setFrame(end);
            if (fromView) fromView->setAlpha(0);
            toView->setAlpha(1);
        },
        [ctx, tile, fromView, files, opened](bool finished) {
            if (tile) tile->removeFromSuperview();
            if (files) files->setTileHidden(opened, false);
            if (fromView) {
                fromView->setAlpha(1);
                fromView->removeFromSuperview();
            }
            ctx->completeTransition(finished);
        });
}

void CanvasToFilesTransition::animateTransition(platform::TransitionContext& context) {
    auto container = context.containerView();
    auto fromView = context.viewForKey(TransitionKey::From);
    auto toView = context.viewForKey(TransitionKey::To);
    auto canvas = std::dynamic_pointer_cast<CanvasViewController>(context.viewControllerForKey(TransitionKey::From));
    auto files = std::dynamic_pointer_cast<FilesViewController>(context.viewControllerForKey(TransitionKey::To));
    const Rect bounds = container->bounds();
    toView->setFrame(bounds);
    container->insertSubview(toView, 0);
    toView->setAlpha(0);
    toView->layoutIfNeeded();
    std::shared_ptr<platform::ImageView> tile;
    std::optional<Path> shown;
    Rect end;
    double rotation = 0;
    if (files) {
        shown = files->lastOpenedURL();
        if (shown) files->scrollToFile(*shown);
        if (auto target = files->tileFrameInWindow(shown)) {
            end = container->convertRectFrom(*target, nullptr);
            auto image = files->tileImage(shown);
            if (image.isNull() && canvas) image = paperImage(*canvas);
            tile = standIn(image);
            PaperPlacement start;
            if (canvas) start = paperPlacement(*canvas, *container);
            // Without a canvas the drawing grows from nothing at the corner.
            tile->setFrame(start.known ? start.frame : Rect(0, 0, 0, 0));
            rotation = start.rotation;
            tile->setTransform(platform::AffineTransform::rotation(rotation));
            container->addSubview(tile);
            files->setTileHidden(shown, true);
        }
    }
    if (canvas) canvas->canvasView()->setHidden(true);
    auto ctx = context.shared_from_this();
    View::animate(
        kDuration,
        [&] {
            if (tile) {
                tile->setTransform(platform::AffineTransform());
                tile->setFrame(end);
            }
            if (fromView) fromView->setAlpha(0);
            toView->setAlpha(1);
        },
        [ctx, tile, fromView, files, shown, canvas](bool finished) {
            if (tile) tile->removeFromSuperview();
            if (files) files->setTileHidden(shown, false);
            if (canvas) canvas->canvasView()->setHidden(false);
            if (fromView) {
                fromView->setAlpha(1);
                if (finished) fromView->removeFromSuperview();
            }
            ctx->completeTransition(finished);
        });
}

}  // namespace lumigra::library
