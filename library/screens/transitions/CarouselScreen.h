#pragma once

// The screen of covers a folder opens from and closes into: the folders screen, or, on a
// narrow window, the change-folder screen, which looks like it. What the folders ↔ files
// transitions need of either: its carousel, and centring the folders screen's carousel
// on a folder so a closing folder lands on its own cover.

#include "library/disk/LibraryURL.h"

#include <memory>

namespace lumigra::platform {
class ViewController;
}

namespace lumigra::library {

class FolderCarouselView;

class CarouselScreen {
public:
    // None (no carousel) for any other screen.
    static CarouselScreen of(const std::shared_ptr<platform::ViewController>& screen);

    const std::shared_ptr<FolderCarouselView>& carousel() const { return carousel_; }
    // The folders screen's carousel centres `folder` when it next lays out; the
    // change-folder screen's stays on the folder it starts on.
    void focus(const Path& folder) const;

private:
    std::shared_ptr<platform::ViewController> screen_;
    std::shared_ptr<FolderCarouselView> carousel_;
};

}  // namespace lumigra::library
