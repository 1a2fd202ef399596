/*
 * Blends two cover backgrounds by scroll position: while there are covers, update sets the fade,
 * and it sets the drawables anew just when the centred and next index differ from shown_.
 */
#include "library/screens/folders/FolderCarouselBackground.h"

namespace lumigra::library {

void FolderCarouselBackground::update(FolderCarouselView& carousel) {
    if (!view_ || carousel.count() == 0) return;
    const auto layout = carousel.layout();
    const auto offset = carousel.contentOffset();
    const std::size_t centred = carousel.centredIndex();
    const std::size_t next = layout.nextIndex(offset, carousel.count()).value_or(centred);
    view_->setBlending(1 - layout.progress(offset, carousel.count()));
    const std::pair pair{centred, next};
    if (shown_ == pair) return;
    shown_ = pair;
    std::map<std::size_t, Drawable> kept;
    for (std::size_t index : {centred, next}) {
        if (kept.contains(index)) continue;
        const auto known = drawables_.find(index);
        // When the pair {2, 3} swaps to {3, 2}, both drawables come from drawables_ and no content
        // is read.
        kept.emplace(index, known != drawables_.end() ? known->second : carousel.contentAtIndex(index).backgroundDrawable());
    }
    drawables_ = std::move(kept);
    view_->setFrontDrawable(drawables_.at(centred));
    view_->setBackDrawable(drawables_.at(next));
}

void FolderCarouselBackground::forget(const std::vector<std::size_t>& indexes) {
    for (auto index : indexes) {
        drawables_.erase(index);
        // Clearing shown_ gets the next update past its early return; the other cover's drawable
        // can still be reused.
        if (shown_ && (shown_->first == index || shown_->second == index)) shown_.reset();
    }
}

}  // namespace lumigra::library
