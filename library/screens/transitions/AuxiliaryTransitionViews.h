#pragma once

// What both folders ↔ learning page transitions take from the two screens, framed in
// the transition's container: pictures of the title views above the carousel's covers,
// copies of its covers (the centred one apart), pictures of the page's items in their
// order and of its titles and buttons, and the page's folder picture's place.

#include "platform/graphics/Geometry.h"

#include <initializer_list>
#include <memory>
#include <vector>

namespace lumigra {
class AuxiliaryItemsViewController;
}

namespace lumigra::platform {
class View;
}

namespace lumigra::library {

class FolderCarouselView;
class FoldersViewController;

struct AuxiliaryTransitionViews {
    std::vector<std::shared_ptr<platform::View>> folderTitles;  // pictures of the covers' title views
    std::shared_ptr<platform::View> mainFolder;                 // copy of the centred cover (may be none)
    std::vector<std::shared_ptr<platform::View>> otherFolders;  // copies of the other covers in sight
    std::vector<std::shared_ptr<platform::View>> pageItems;     // pictures of the page's items, first first
    std::vector<std::shared_ptr<platform::View>> pageTitles;    // pictures of its titles and buttons
    std::vector<double> pageTitleAlphas;                        // how much each shows on the page
    platform::Rect folderImage;                                 // the page's folder picture

    // The folders screen's views; its carousel must be laid out where it will be shown.
    void takeFolders(FoldersViewController& folders, platform::View& container);
    // The same from any carousel of covers (the change-folder screen's).
    void takeCarousel(FolderCarouselView& carousel, platform::View& container);
    // The page's views; the page must be in the container and laid out.
    void takePage(AuxiliaryItemsViewController& page, platform::View& container);
    static void removeAll(const std::vector<std::shared_ptr<platform::View>>& views);
    // Either way a transition ends: the leaving screen's view goes when it completed (the
    // arriving one's when it was cancelled), the views hidden for it show again and the
    // title pictures go.
    static void finish(bool completed, const std::shared_ptr<platform::View>& leaving,
                       const std::shared_ptr<platform::View>& arriving,
                       std::initializer_list<std::shared_ptr<platform::View>> hidden,
                       const std::vector<std::shared_ptr<platform::View>>& pageTitles,
                       const std::vector<std::shared_ptr<platform::View>>& folderTitles);
};

}  // namespace lumigra::library
