#pragma once

// A folder's files screen → the folders: the opening played backwards. The drawings
// shrink into the middle of the screen, the header cover shrinks back onto the folder's
// cover in the carousel (centred on that folder first), the other covers fly back in
// and the files screen fades out, in a quarter of a second. A pinch on the grid or a
// drag on the header cover can drive it; cancelled, the files screen is left as it was.

#include "library/screens/transitions/AuxiliaryTransitionViews.h"
#include "library/screens/transitions/FilesScreenStandIns.h"
#include "library/screens/transitions/FolderFilesGeometry.h"
#include "library/screens/transitions/PhasedTransition.h"

#include <optional>

namespace lumigra::library {

class FilesToFoldersTransition : public PhasedTransition {
public:
    const std::optional<FolderFilesGeometry>& geometry() const { return geometry_; }

protected:
    Phase prepareTransition(platform::TransitionContext& context) override;
    // The drawings shrinking into the folder.
    Phase prepareItemsAnimation(platform::TransitionContext& context) override;
    Phase prepareOtherFoldersAnimation(platform::TransitionContext& context) override;
    Phase prepareMainFolderAnimation(platform::TransitionContext& context) override;

private:
    AuxiliaryTransitionViews folders_;  // the carousel's covers and their titles
    FilesScreenStandIns standIns_;
    std::optional<FolderFilesGeometry> geometry_;
};

}  // namespace lumigra::library
