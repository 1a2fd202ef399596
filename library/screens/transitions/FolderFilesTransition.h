#pragma once

// What opening a folder from the carousel and closing it again share: the carousel's
// covers and the files screen's stand-ins in the transition's area, the figure between
// the centred cover and the files screen's header cover, and the three moves (the
// drawings between the folder and their tiles, the other covers between their places
// and the nearer edge, the cover between its place and the header), played one way to
// open and the other to close.

#include "library/screens/transitions/AuxiliaryTransitionViews.h"
#include "library/screens/transitions/FilesScreenStandIns.h"
#include "library/screens/transitions/FolderFilesGeometry.h"
#include "library/screens/transitions/PhasedTransition.h"

#include <memory>
#include <optional>

namespace lumigra::library {

class FilesViewController;
class FolderCarouselView;

class FolderFilesTransition : public PhasedTransition {
public:
    // The figure, known once the transition has been prepared.
    const std::optional<FolderFilesGeometry>& geometry() const { return geometry_; }

protected:
    explicit FolderFilesTransition(bool opening) : opening_(opening) {}

    // Measures the figure once the covers and the stand-ins are in the area, and gives the
    // phase that fades the files screen (`filesView`) in or out and, at its end, puts the
    // area's ground back, shows the files screen again and hands the views back.
    Phase measureAndFade(platform::TransitionContext& context, const std::shared_ptr<FolderCarouselView>& carousel,
                         const std::shared_ptr<FilesViewController>& files, const platform::ViewColor& savedBackground);

    Phase prepareItemsAnimation(platform::TransitionContext& context) override;
    Phase prepareOtherFoldersAnimation(platform::TransitionContext& context) override;
    Phase prepareMainFolderAnimation(platform::TransitionContext& context) override;

    AuxiliaryTransitionViews folders_;  // the carousel's covers and their titles
    FilesScreenStandIns standIns_;
    std::optional<FolderFilesGeometry> geometry_;

private:
    bool opening_;
};

}  // namespace lumigra::library
