/*
 * Holds the stack of library screens and chooses the animation for each push and pop. `create`
 * makes the transition table, installs it as the delegate and hides the bar before a root is set.
 * When a screen changes, the table asks `BrowserTransitionTable` first, then checks for the
 * files-to-canvas pair, and otherwise returns null.
 */
#include "library/screens/files/FilesNavigationController.h"

#include "canvas/screen/CanvasViewController.h"
#include "library/screens/files/FilesTransitions.h"
#include "library/screens/files/FilesViewController.h"
#include "library/screens/transitions/BrowserTransitionTable.h"
#include "platform/view/input/PanGestureRecognizer.h"

#include <utility>

namespace lumigra::library {

namespace {

// Keeps no state of its own: the paper position it needs for a pop lives in the navigation
// controller.
class FilesTransitionTable : public platform::NavigationControllerDelegate {
public:
    std::shared_ptr<platform::AnimatedTransitioning> animationControllerForOperation(
        platform::NavigationController& navigation, platform::NavigationOperation operation,
        const std::shared_ptr<platform::ViewController>& from, const std::shared_ptr<platform::ViewController>& to) override {
        // A screen's own request (a new drawing's canvas on a narrow window slides up),
        // the paper settings, files ↔ change-folder.
        if (from && to) {
            // A decided choice ends the search even when its animator is null, so the canvas
            // transitions below run only for pairs that table leaves open.
            const bool vertical = platform::isVerticalDisplay(navigation.traitCollection());
            if (auto choice = BrowserTransitionTable::choose(*from, *to, vertical); choice.decided) return choice.animator;
        }
        if (operation == platform::NavigationOperation::Push && std::dynamic_pointer_cast<CanvasViewController>(to))
            if (auto files = std::dynamic_pointer_cast<FilesViewController>(from))
                return std::make_shared<FilesToCanvasTransition>(files, to);
        if (operation == platform::NavigationOperation::Pop && std::dynamic_pointer_cast<CanvasViewController>(from))
            if (auto files = std::dynamic_pointer_cast<FilesViewController>(to)) {
                // The cast is unchecked. It holds because `create` installs this delegate only on
                // a `FilesNavigationController`, so don't share the table with another kind of
                // stack.
                auto& stack = static_cast<FilesNavigationController&>(navigation);
                // Taking the value also empties it, so a later pop can't start from an old
                // position. With none set, the transition gets an empty optional.
                auto paper = std::exchange(stack.leavingPaper, std::nullopt);
                return std::make_shared<CanvasToFilesTransition>(from, files, std::move(paper));
            }
        return nullptr;
    }
};

}  // namespace

std::shared_ptr<FilesNavigationController> FilesNavigationController::create(
    const std::shared_ptr<platform::ViewController>& root) {
    auto navigation = make<FilesNavigationController>();
    // `transitions_` owns the table for as long as the stack lives.
    navigation->transitions_ = std::make_shared<FilesTransitionTable>();
    navigation->delegate = navigation->transitions_;
    navigation->setNavigationBarHidden(true);
    // A null root leaves the stack empty, for the caller to fill later.
    if (root) navigation->setViewControllers({root});
    return navigation;
}

void FilesNavigationController::loadView() {
    NavigationController::loadView();
    // The screens draw their own bars; the stack's stays hidden once its view exists.
    setNavigationBarHidden(true);
    // Leaving the canvas saves the drawing first: no edge swipe pops it unsaved.
    if (auto pan = interactivePopGestureRecognizer()) pan->setEnabled(false);
}

}  // namespace lumigra::library
