#pragma once

// A folder's files screen → the folders: the opening played backwards. The drawings
// shrink into the middle of the screen, the header cover shrinks back onto the folder's
// cover in the carousel (centred on that folder first), the other covers fly back in
// and the files screen fades out, in a quarter of a second. A pinch on the grid or a
// drag on the header cover can drive it; cancelled, the files screen is left as it was.

#include "library/screens/transitions/FolderFilesTransition.h"

namespace lumigra::library {

class FilesToFoldersTransition : public FolderFilesTransition {
public:
    FilesToFoldersTransition() : FolderFilesTransition(false) {}

protected:
    Phase prepareTransition(platform::TransitionContext& context) override;
};

}  // namespace lumigra::library
