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
    view_->setFrontDrawable(carousel.contentAtIndex(centred).backgroundDrawable());
    view_->setBackDrawable(carousel.contentAtIndex(next).backgroundDrawable());
}

}  // namespace lumigra::library
