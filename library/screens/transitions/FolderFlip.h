#pragma once

// What the two halves of the folders ↔ folder-settings flip share: copies of the
// carousel's covers standing in for it, black shades that darken a turning view, the
// perspective a turning view is given, and the sideways step that clears the other
// covers out of the way.

#include "platform/graphics/Geometry.h"
#include "platform/view/animation/ViewAnimation.h"

#include <QImage>

#include <memory>
#include <vector>

namespace lumigra::platform {
class ImageView;
class View;
}  // namespace lumigra::platform

namespace lumigra::library {

class FolderCarouselView;
class FoldersViewController;

class FolderFlip {
public:
    // Each half lasts a third of a second: the first eases in, the second eases out.
    static constexpr double kPhaseDuration = 1.0 / 3.0;
    static platform::AnimationOptions firstHalf();
    static platform::AnimationOptions secondHalf();

    struct CoverCopies {
        std::shared_ptr<platform::View> centred;               // none without a centred cover
        std::vector<std::shared_ptr<platform::View>> others;  // the other visible covers
    };
    // Detached copies of the carousel's visible covers, framed in the container's space.
    static CoverCopies coverCopies(FoldersViewController& folders, platform::View& container);
    // Any carousel of covers (the change-folder screen's too).
    static CoverCopies coverCopies(FolderCarouselView& carousel, platform::View& container);

    // A black view over the whole of `view`, at `alpha`, following its size.
    static std::shared_ptr<platform::View> addShade(platform::View& view, double alpha);
    // Brings `view` to the front and gives it the perspective of an eye `width` points
    // away (a container's width), so its turn about the x axis shows depth.
    static void giveDepth(platform::View& view, double width);
    // How far a cover steps sideways while the centred one turns: half the container's
    // width, leftwards for a cover left of the middle, else rightwards (the middle too).
    static double sideStep(const platform::Rect& frame, double width);
    // A picture of the view as it is laid out now, framed in the container's space.
    static std::shared_ptr<platform::ImageView> snapshotOf(platform::View& view, platform::View& container);
    // The same from a picture of the view made beforehand at `scale` (BandedSnapshot).
    static std::shared_ptr<platform::ImageView> snapshotOf(const QImage& picture, double scale, platform::View& view,
                                                           platform::View& container);
};

}  // namespace lumigra::library
