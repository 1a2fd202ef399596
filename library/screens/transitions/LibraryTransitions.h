#pragma once

// The library's animated screen changes, chosen by the pair of screens a navigation
// stack moves between:
//   folders ↔ a folder's files: the drawings spread out of the folder into their tiles
//   while its cover grows onto the files screen's header cover and the other covers fly
//   off the nearer edge; the pop plays it backwards and lands on the cover of that
//   folder (FoldersToFilesTransition, FilesToFoldersTransition). Any other screen a
//   folder opens on gets the plain figure: the cover grows to fill the screen.
//   folders ↔ folder settings: the centred cover flips over into the settings screen
//   and back (FoldersToSettingsTransition, SettingsToFoldersTransition).
//   folders ↔ a learning page: the centred cover flies onto the page's folder picture
//   while the others slide off and the page's items spread out of the cover's place
//   (FoldersToAuxiliaryItemsTransition, AuxiliaryItemsToFoldersTransition).
//   files ↔ change-folder on a wide window: the screens slide up (down on the way
//   back) and the moving drawings gather into the heap (FilesToChangeFolderTransition,
//   ChangeFolderToFilesTransition).
// Anything else gets the stack's own push. A pinch can drive the folder transitions:
// the folder opens (or closes) as far as the fingers have gone, and a pinch let go early
// or turned back leaves everything as it was.

#include "platform/graphics/Geometry.h"
#include "platform/view/input/GestureRecognizer.h"
#include "platform/view/navigation/NavigationController.h"
#include "ui/screens/transitions/GestureDrivenNavigation.h"

#include <functional>

#include <memory>

namespace lumigra::platform {
class PercentDrivenInteractiveTransition;
}

namespace lumigra::library {

// A snapshot's size fitted within maxW × maxH: first to the width, then to the height,
// always keeping the snapshot's proportions.
platform::Size fitSnapshotSize(platform::Size size, double maxWidth, double maxHeight);
// Where a cover flies to when it leaves: off the nearer side edge (wide) or the nearer
// top or bottom edge (narrow); a cover exactly in the middle goes right or down.
platform::Rect offScreenFrame(const platform::Rect& frame, const platform::Rect& container, bool vertical);
// Where a learning page's item snapshot of `size` starts (opening) or ends (closing):
// as tall as the centred cover, with the snapshot's proportions, centred across the
// container at the cover's height.
platform::Rect collapsedItemRect(platform::Size size, const platform::Rect& cover, const platform::Rect& container);
// The transform that carries rectangle a onto rectangle b (centre and width).
platform::AffineTransform coverTransform(const platform::Rect& a, const platform::Rect& b);

// How far a pinch has opened a folder (fingers apart: scale above 1) or closed it
// (fingers together: half the size closes it), 0…1.
double pinchOpeningProgress(double scale);
double pinchClosingProgress(double scale);
// Whether a pinch let go at `progress`, moving at `velocity` (progress per second,
// positive towards the end), completes its transition: a pinch turned back cancels, a
// quick one completes, a slow one completes past half way.
bool pinchFinishes(double progress, double velocity);

class LibraryTransitions : public platform::NavigationControllerDelegate, public GestureDrivenNavigation {
public:
    static std::shared_ptr<LibraryTransitions> shared();
    std::shared_ptr<platform::AnimatedTransitioning> animationControllerForOperation(
        platform::NavigationController& navigation, platform::NavigationOperation operation,
        const std::shared_ptr<platform::ViewController>& from, const std::shared_ptr<platform::ViewController>& to) override;
    std::shared_ptr<platform::InteractiveTransitioning> interactionControllerForAnimationController(
        platform::NavigationController& navigation, const std::shared_ptr<platform::AnimatedTransitioning>& animator) override;

    // A gesture driving the next folder transition: call beginInteractive() just before
    // the push or pop; isInteractive() then says whether the transition took the gesture
    // (a stack that does not animate gives nothing to drive). updateInteractive() moves
    // it; endInteractive() finishes or cancels it.
    void beginInteractive() override;
    bool isInteractive() const override;
    void updateInteractive(double progress) override;
    void endInteractive(bool finish) override;
    // One step of a pinch driving a folder transition: at its start, when `canStart`,
    // `navigate` pushes or pops under the gesture; then the progress (0…1) moves it,
    // and its end finishes or cancels it by pinchFinishes. False when the pinch has
    // nothing to drive (its recognizer should let go).
    bool followPinch(platform::GestureState state, double progress, double velocity, bool canStart,
                     const std::function<void()>& navigate);
    // The carousel has a title of its own: the stack's bar (with its way back) shows
    // only over the screens pushed on it.
    void willShowViewController(platform::NavigationController& navigation,
                                const std::shared_ptr<platform::ViewController>& shown, bool animated) override;

private:
    bool wantsInteractive_ = false;
    std::shared_ptr<platform::PercentDrivenInteractiveTransition> interactive_;
};

}  // namespace lumigra::library
