/*
 * Static helpers that keep no state between calls and make the views used in place of real ones
 * during a transition. The cover copies and snapshots come back framed for the container but not
 * added to it, so the caller decides their stacking and removes them. A shade, by contrast, is
 * added at once to the view it darkens. The snapshots also serve the files screen's headers and
 * links.
 */
#include "library/screens/transitions/FolderFlip.h"

#include "library/screens/folders/FolderCarouselView.h"
#include "library/screens/folders/FoldersViewController.h"
#include "platform/view/controls/ImageView.h"
#include "platform/view/core/Layer.h"
#include "platform/view/render/ViewRenderer.h"

namespace lumigra::library {

using platform::View;

platform::AnimationOptions FolderFlip::firstHalf() {
    platform::AnimationOptions options;
    options.curve = platform::AnimationOptions::Curve::EaseIn;
    return options;
}

platform::AnimationOptions FolderFlip::secondHalf() {
    platform::AnimationOptions options;
    options.curve = platform::AnimationOptions::Curve::EaseOut;
    return options;
}

FolderFlip::CoverCopies FolderFlip::coverCopies(FoldersViewController& folders, View& container) {
    auto carousel = folders.carousel();
    if (!carousel) return {};
    return coverCopies(*carousel, container);
}

FolderFlip::CoverCopies FolderFlip::coverCopies(FolderCarouselView& carousel, View& container) {
    CoverCopies copies;
    const auto middle = carousel.centredIndex();
    for (auto index : carousel.visibleIndexes()) {
        auto cover = carousel.coverViewAtIndex(index);
        // A cover without a superview has no coordinate space to convert its frame from, so it is
        // skipped.
        if (!cover || !cover->superview()) continue;
        auto copy = cover->copy();
        copy->setFrame(cover->superview()->convertRectTo(cover->frame(), &container));
        // If the centred index is not among the visible ones, `centred` stays empty and every copy
        // goes to the others.
        if (index == middle) copies.centred = copy;
        else copies.others.push_back(copy);
    }
    return copies;
}

std::shared_ptr<View> FolderFlip::addShade(View& view, double alpha) {
    auto shade = View::make<View>();
    shade->setBackgroundColor(platform::ViewColor::black());
    shade->setFrame(view.bounds());
    shade->autoresizingMask = platform::FlexibleWidth | platform::FlexibleHeight;
    // Touches pass through the shade to the view it covers.
    shade->setUserInteractionEnabled(false);
    shade->setAlpha(alpha);
    view.addSubview(shade);
    return shade;
}

void FolderFlip::giveDepth(View& view, double width) {
    // A view without a superview cannot be brought forward but still gets its perspective.
    if (auto superview = view.superview()) superview->bringSubviewToFront(view.self<View>());
    view.layer()->setPerspectiveDistance(width);
}

double FolderFlip::sideStep(const platform::Rect& frame, double width) {
    // In a container 400 wide, a cover centred at 120 steps by -200 and one centred at 350 by 200.
    // A centre at exactly 200 is not less than half, so it steps right.
    return frame.midX() < width / 2 ? -width / 2 : width / 2;
}

std::shared_ptr<platform::ImageView> FolderFlip::snapshotOf(View& view, View& container) {
    // At the display's own scale, the most it is ever drawn at (a full-screen turn):
    // a sharper picture would only be more pixels to fill and to sample on every frame.
    const double scale = container.traitCollection().displayScale;
    // The same scale goes to the renderer and to the image, so the pixels map back to the view's
    // size in points: 300 points at scale 2 are drawn as 600 pixels and shown as 300 points.
    return snapshotOf(platform::ViewRenderer::renderToImage(view, scale), scale, view, container);
}

std::shared_ptr<platform::ImageView> FolderFlip::snapshotOf(const QImage& picture, double scale, View& view, View& container) {
    auto snapshot = View::make<platform::ImageView>();
    snapshot->setImage({picture, scale});
    snapshot->setDrawsThroughTransform(true);
    snapshot->contentMode = platform::ContentMode::ScaleToFill;
    snapshot->setClipsToBounds(true);
    // The bounds are converted from the view's own space, so the container need not be its direct
    // superview.
    snapshot->setFrame(view.convertRectTo(view.bounds(), &container));
    return snapshot;
}

}  // namespace lumigra::library
