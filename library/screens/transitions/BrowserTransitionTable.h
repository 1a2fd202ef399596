#pragma once

// The rows of the library's transition table that do not depend on the folders, files
// and canvas animators. In order:
//   the screen being shown asks for an animation of its own (TransitionRequest): 2 and 3
//   push both screens together, the new one from the top or from the bottom (0.5 s); 4
//   slides the new one up over the old one (0.25 s);
//   leaving the launch screen: it slides up and away, uncovering whatever comes next;
//   to the paper settings: they slide in from the right on a narrow window, down from
//   the top on a wide one; leaving them: they slide out to the right (narrow) or up
//   (wide), all in 0.5 s;
//   files ↔ change-folder on a wide window: the screens slide and the moving drawings
//   gather into the heap and back (FilesToChangeFolderTransition,
//   ChangeFolderToFilesTransition); on a narrow one, where the change-folder screen looks
//   like the folders screen, the folder's closing and opening stand in for them
//   (FilesToFoldersTransition to it, FoldersToFilesTransition from it to any screen).
// Whether the stack pushes or pops does not matter, only the two screens. A pair none of
// these rows names is left to the library's other rows (`decided` is false).

#include "platform/view/transitions/Transitioning.h"

#include <memory>

namespace lumigra::platform {
class ViewController;
}

namespace lumigra::library {

class BrowserTransitionTable {
public:
    struct Choice {
        // A row matched; `animator` may still be none (the stack's own animation).
        bool decided = false;
        std::shared_ptr<platform::AnimatedTransitioning> animator;
    };
    // `vertical`: the stack is narrow (a phone-like window).
    static Choice choose(const platform::ViewController& from, const platform::ViewController& to, bool vertical);
};

}  // namespace lumigra::library
