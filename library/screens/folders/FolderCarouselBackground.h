#pragma once

// The picture behind the folders carousel: the centred cover's background in front,
// its neighbour's behind, the front fading as the carousel moves towards the neighbour
// (fully shown at rest, half way at the point where the centred cover changes and the
// pair swaps, so the fade runs on without a jump). The drawables change only when the
// pair does; scrolling itself only changes the fade. The pair's drawables are kept, so
// the same cover shown again sets the same picture, which the views keep as drawn
// rather than scaling a new one to the whole screen.

#include "library/screens/folders/FolderCarouselView.h"
#include "ui/controls/DrawablesBlendingView.h"

#include <map>
#include <memory>
#include <optional>
#include <utility>

namespace lumigra::library {

class FolderCarouselBackground {
public:
    explicit FolderCarouselBackground(std::shared_ptr<DrawablesBlendingView> view) : view_(std::move(view)) {}

    void update(FolderCarouselView& carousel);
    // Forgets the pair shown (the list changed): the next update sets both drawables.
    void reset() {
        shown_.reset();
        drawables_.clear();
    }
    // Forgets the covers at these indexes (read again): shown, they are set afresh.
    void forget(const std::vector<std::size_t>& indexes);
    const std::shared_ptr<DrawablesBlendingView>& view() const { return view_; }

private:
    std::shared_ptr<DrawablesBlendingView> view_;
    std::optional<std::pair<std::size_t, std::size_t>> shown_;
    // The drawables of the pair shown, by cover index.
    std::map<std::size_t, Drawable> drawables_;
};

}  // namespace lumigra::library
