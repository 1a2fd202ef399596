#pragma once

// The library's animated screen changes, chosen by the pair of screens a navigation
// stack moves between:
//   folders → a folder's screen: the centred cover grows to fill the screen while the
//   other covers fly off the nearer edge and the folder's screen fades in; the pop
//   plays it backwards and lands on the cover of that folder.
//   folders ↔ folder settings: the cover glides between the carousel and the settings'
//   preview while the screens cross-fade.
// Anything else gets the stack's own push.

#include "platform/graphics/Geometry.h"
#include "platform/view/navigation/NavigationController.h"

#include <memory>

namespace lumigra::library {

// A snapshot's size fitted within maxW × maxH: first to the width, then to the height,
// always keeping the snapshot's proportions.
platform::Size fitSnapshotSize(platform::Size size, double maxWidth, double maxHeight);
// Where a cover flies to when it leaves: off the nearer side edge (wide) or the nearer
// top or bottom edge (narrow); a cover exactly in the middle goes right or down.
platform::Rect offScreenFrame(const platform::Rect& frame, const platform::Rect& container, bool vertical);
// The transform that carries rectangle a onto rectangle b (centre and width).
platform::AffineTransform coverTransform(const platform::Rect& a, const platform::Rect& b);

class LibraryTransitions : public platform::NavigationControllerDelegate {
public:
    static std::shared_ptr<LibraryTransitions> shared();
    std::shared_ptr<platform::AnimatedTransitioning> animationControllerForOperation(
        platform::NavigationController& navigation, platform::NavigationOperation operation,
        const std::shared_ptr<platform::ViewController>& from, const std::shared_ptr<platform::ViewController>& to) override;
    // The carousel has a title of its own: the stack's bar (with its way back) shows
    // only over the screens pushed on it.
    void willShowViewController(platform::NavigationController& navigation,
                                const std::shared_ptr<platform::ViewController>& shown, bool animated) override;
};

}  // namespace lumigra::library
