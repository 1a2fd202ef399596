#include "library/screens/transitions/CarouselScreen.h"

#include "library/screens/changefolder/ChangeFolderViewController.h"
#include "library/screens/folders/FolderCarouselView.h"
#include "library/screens/folders/FoldersViewController.h"

namespace lumigra::library {

CarouselScreen CarouselScreen::of(const std::shared_ptr<platform::ViewController>& screen) {
    CarouselScreen found;
    if (auto folders = std::dynamic_pointer_cast<FoldersViewController>(screen)) {
        found.screen_ = folders;
        found.carousel_ = folders->carousel();
    } else if (auto change = std::dynamic_pointer_cast<ChangeFolderViewController>(screen)) {
        found.screen_ = change;
        found.carousel_ = change->carousel();
    }
    return found;
}

void CarouselScreen::focus(const Path& folder) const {
    // The change-folder screen keeps the folder it starts on (the one beside where the
    // drawings come from): they gather into the first destination it offers.
    if (auto folders = std::dynamic_pointer_cast<FoldersViewController>(screen_)) folders->setFocusedURL(folder);
}

}  // namespace lumigra::library
