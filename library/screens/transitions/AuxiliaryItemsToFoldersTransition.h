#pragma once

// A learning page → folders: the figure of the opening played backwards. The page fades
// out, its items shrink into a cover-sized place in the middle, the other covers slide
// back in and the centred cover comes back from the page's folder picture to its place.

#include "library/screens/transitions/AuxiliaryTransitionViews.h"
#include "library/screens/transitions/PhasedTransition.h"

namespace lumigra::library {

class AuxiliaryItemsToFoldersTransition : public PhasedTransition {
protected:
    Phase prepareTransition(platform::TransitionContext& context) override;
    Phase prepareItemsAnimation(platform::TransitionContext& context) override;
    Phase prepareOtherFoldersAnimation(platform::TransitionContext& context) override;
    Phase prepareMainFolderAnimation(platform::TransitionContext& context) override;

private:
    AuxiliaryTransitionViews views_;
};

}  // namespace lumigra::library
