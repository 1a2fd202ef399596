#pragma once

// Folders → a folder's files screen: the drawings spread out of the middle of the screen
// into their tiles, the other covers fly off the nearer edge, the centred cover grows
// onto the files screen's header cover and the files screen fades in over the carousel,
// in a quarter of a second. Drawings just added to the folder rise into their places
// during a second quarter (the files screen shows them so once). A pinch on the cover
// can drive it; cancelled, the carousel is left as it was.

#include "library/screens/transitions/FolderFilesTransition.h"

namespace lumigra::library {

class FoldersToFilesTransition : public FolderFilesTransition {
public:
    FoldersToFilesTransition() : FolderFilesTransition(true) {}
    // A quarter of a second, and as much again once newly added drawings rise in.
    double transitionDuration(platform::TransitionContext* context) override;

protected:
    Phase prepareTransition(platform::TransitionContext& context) override;
    // The drawings just added, rising in during the second half.
    LatePhase prepareLateItemsAnimation(platform::TransitionContext& context) override;

private:
    double appearingDuration_ = 0;
};

}  // namespace lumigra::library
