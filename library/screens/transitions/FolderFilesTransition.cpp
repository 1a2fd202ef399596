/*
 * Turns the captured covers and tiles into animation phases, with one flag choosing which end of
 * each move is the start. A subclass first fills `folders_` and `standIns_` and then calls
 * measureAndFade, which creates the geometry. The three item phases dereference that geometry, so
 * they can only be prepared afterwards. Each phase places its views at the start at once and
 * leaves the change to the end position to the animation.
 */
#include "library/screens/transitions/FolderFilesTransition.h"

#include "library/screens/files/FilesViewController.h"
#include "library/screens/folders/FolderCarouselView.h"

namespace lumigra::library {

using platform::TransitionKey;

PhasedTransition::Phase FolderFilesTransition::measureAndFade(platform::TransitionContext& context,
                                                              const std::shared_ptr<FolderCarouselView>& carousel,
                                                              const std::shared_ptr<FilesViewController>& files,
                                                              const platform::ViewColor& savedBackground) {
    auto container = context.containerView();
    auto fromView = context.viewForKey(TransitionKey::From);
    auto toView = context.viewForKey(TransitionKey::To);
    // Without a carousel the figure is treated as not vertical.
    const bool vertical = carousel && carousel->isVertical();
    const auto bounds = container->bounds();
    // Without a centred cover, a rectangle of no size in the middle of the container takes its
    // place, so the figure can still be built.
    const platform::Rect cover = folders_.mainFolder ? folders_.mainFolder->frame()
                                                     : platform::Rect{bounds.midX(), bounds.midY(), 0, 0};
    // A narrow files screen keeps its cover out of sight above its top edge: there the
    // centred cover flies off as the folder opens, and comes down from as it closes.
    const platform::Rect header = !standIns_.header.isEmpty() ? standIns_.header
                                  : cover.isEmpty()           ? cover
                                                              : cover.offsetBy(0, bounds.minY() - cover.maxY());
    // For the narrow case, a cover reaching from y 200 to 500 in a container starting at 0 is
    // shifted by -500. It ends between -300 and 0, just above the top edge and with its size
    // unchanged.
    geometry_.emplace(bounds, cover, header, vertical);

    auto grid = files ? files->collectionView() : nullptr;
    auto folderTitles = folders_.folderTitles;
    // The closures work on local copies and never on this transition object. The controller is
    // held weakly, and if it is gone by the end there is no screen left to show again.
    std::weak_ptr<FilesViewController> weakFiles = files;
    auto filesView = opening_ ? toView : fromView;
    const double shownAlpha = opening_ ? 1 : 0;
    // The grid's headers and link views hide with it: their pictures, above the screen,
    // fade as it does.
    standIns_.addSupplementary(*container, opening_ ? 0 : 1);
    const auto supplementary = standIns_.supplementary;
    return {[filesView, shownAlpha, supplementary] {
                filesView->setAlpha(shownAlpha);
                for (const auto& picture : supplementary) picture->setAlpha(shownAlpha);
            },
            [=](bool completed) {
                // This end runs for a finished and for a cancelled transition alike, and only the
                // last call is told which one it was.
                container->setBackgroundColor(savedBackground);
                for (const auto& picture : supplementary) picture->removeFromSuperview();
                // Closing fades the view to 0, so full alpha is restored in both directions.
                // Otherwise a cancelled close would leave the files screen invisible, and so would
                // reusing the view later.
                filesView->setAlpha(1);
                if (auto shown = weakFiles.lock()) FilesScreenStandIns::showScreen(*shown);
                AuxiliaryTransitionViews::finish(completed, fromView, toView, {carousel, grid}, {}, folderTitles);
            }};
}

PhasedTransition::Phase FolderFilesTransition::prepareItemsAnimation(platform::TransitionContext& context) {
    auto container = context.containerView();
    std::vector<Flight> flights;
    // Only the tiles in `others` fly here, and the copies in `moving` are left alone. The index
    // pairs each copy with the frame recorded for it when it was made.
    for (std::size_t i = 0; i < standIns_.tiles.others.size(); ++i) {
        const auto& copy = standIns_.tiles.others[i];
        const auto tile = standIns_.tiles.otherFrames[i];
        const auto gathered = geometry_->gathered(tile);
        container->addSubview(copy);
        // Out of the folder into the tiles, or back into the folder.
        copy->setFrame(opening_ ? gathered : tile);
        // A flight holds the view and its destination. The start was set just above, so opening
        // goes from gathered to tile and closing from tile to gathered.
        flights.push_back({copy, opening_ ? tile : gathered});
    }
    return flightsPhase(std::move(flights), false);
}

PhasedTransition::Phase FolderFilesTransition::prepareOtherFoldersAnimation(platform::TransitionContext& context) {
    auto container = context.containerView();
    std::vector<Flight> flights;
    for (const auto& other : folders_.otherFolders) {
        container->addSubview(other);
        // The resting place has to be read before the frame is overwritten, because it is both the
        // basis for the point off the edge and the destination when closing.
        const auto place = other->frame();
        const auto away = geometry_->away(place);
        // Off the nearer edge, or back in from it.
        if (!opening_) other->setFrame(away);
        flights.push_back({other, opening_ ? away : place});
    }
    container->layoutIfNeeded();
    return flightsPhase(std::move(flights), false);
}

PhasedTransition::Phase FolderFilesTransition::prepareMainFolderAnimation(platform::TransitionContext& context) {
    auto container = context.containerView();
    auto cover = folders_.mainFolder;
    // With no centred cover there is nothing to move, and the phase stays empty.
    if (!cover) return {};
    container->addSubview(cover);
    container->layoutIfNeeded();
    // Onto the header cover, or from it back into its place.
    const auto onHeader = geometry_->coverOnHeader();
    // The cover's frame remains its place in the carousel, and the move is made by the transform
    // alone. Opening starts from the untransformed cover and ends on the header. Closing puts it
    // on the header first, without animation, and ends at identity.
    const auto landed = opening_ ? onHeader : platform::AffineTransform::identity();
    if (!opening_) cover->setTransform(onHeader);
    return {[cover, landed] { cover->setTransform(landed); }, [cover](bool) { cover->removeFromSuperview(); }};
}

}  // namespace lumigra::library
