#pragma once

// Folders → a learning page: the centred cover flies onto the page's folder picture
// (parked just off the left edge beside the first item) while the other covers slide
// off the nearer edge, the page's items spread out of a cover-sized place in the middle
// and the page fades in over the carousel. A quarter of a second; a pinch on the
// learning cover can drive it.

#include "library/screens/transitions/AuxiliaryTransitionViews.h"
#include "library/screens/transitions/PhasedTransition.h"

namespace lumigra::library {

class FoldersToAuxiliaryItemsTransition : public PhasedTransition {
protected:
    Phase prepareTransition(platform::TransitionContext& context) override;
    Phase prepareItemsAnimation(platform::TransitionContext& context) override;
    Phase prepareOtherFoldersAnimation(platform::TransitionContext& context) override;
    Phase prepareMainFolderAnimation(platform::TransitionContext& context) override;

private:
    AuxiliaryTransitionViews views_;
};

}  // namespace lumigra::library
