#include "library/screens/root/CanvasOpening.h"

#include "library/screens/files/FilesTransitions.h"
#include "library/screens/files/FilesViewController.h"
#include "library/screens/root/RootSplitViewController.h"
#include "platform/view/core/Window.h"
#include "platform/view/navigation/NavigationController.h"
#include "platform/view/transitions/Transitioning.h"

namespace lumigra::library {

namespace {

// The files screen of `folder` at rest on top of `stack`, if that is what it shows.
std::shared_ptr<FilesViewController> filesOnTop(const platform::NavigationController* stack, const Path& folder) {
    if (!stack || stack->isTransitioning()) return nullptr;
    auto files = std::dynamic_pointer_cast<FilesViewController>(stack->topViewController());
    if (!files || !files->isViewLoaded() || !isEqualToURL(files->folderURL(), folder)) return nullptr;
    return files;
}

}  // namespace

CanvasOpening canvasOpeningFrom(const std::shared_ptr<platform::ViewController>& windowRoot, const Path& folder) {
    if (auto root = std::dynamic_pointer_cast<RootSplitViewController>(windowRoot)) {
        // The split view's own arrangement says which of its stacks is on screen.
        auto stack = root->activeNavigation();
        if (auto files = filesOnTop(stack.get(), folder))
            return {root->isCollapsed() ? CanvasOpeningPlace::narrowStack : CanvasOpeningPlace::rootSplit, files};
        return {};
    }
    if (auto stack = std::dynamic_pointer_cast<platform::NavigationController>(windowRoot))
        if (auto files = filesOnTop(stack.get(), folder)) return {CanvasOpeningPlace::filesStack, files};
    return {};
}

std::shared_ptr<platform::TransitionContext> zoomIntoCanvas(const std::shared_ptr<platform::Window>& window,
                                                            const std::shared_ptr<platform::ViewController>& library,
                                                            const std::shared_ptr<platform::ViewController>& stack,
                                                            const CanvasOpening& opening,
                                                            const std::shared_ptr<platform::ViewController>& canvas,
                                                            const std::function<void()>& makeStackRoot) {
    auto libraryView = library->view();
    auto stackView = stack->view();
    if (libraryView->superview() != window) {
        window->insertSubview(libraryView, 0);
        libraryView->setFrame(window->bounds());
        libraryView->layoutIfNeeded();
    }
    platform::TransitionContext::Setup setup;
    setup.container = window;
    setup.from = library;
    setup.to = stack;
    setup.fromInitial = setup.toFinal = window->bounds();
    setup.animated = true;
    std::weak_ptr<platform::Window> weakWindow = window;
    setup.onComplete = [weakWindow, library, stack](bool) {
        auto shown = weakWindow.lock();
        if (!shown) return;
        // Whatever the move's end, the window shows its root and only that.
        if (shown->rootViewController() != library && library->viewIfLoaded() &&
            library->viewIfLoaded()->superview() == shown)
            library->viewIfLoaded()->removeFromSuperview();
        if (shown->rootViewController() == stack && stack->view()->superview() != shown) shown->addSubview(stack->view());
    };
    auto context = std::make_shared<platform::TransitionContext>(std::move(setup));
    // The tiles are copied where the library shows them now, before the canvas appears
    // and the library's sidebar steps away under the move.
    FilesToCanvasTransition(opening.files, canvas).animateTransition(*context);
    if (makeStackRoot) makeStackRoot();
    // Taking the root's place took the library out of the window: it stays under the
    // move until its end.
    if (libraryView->superview() != window && !context->isCompleted()) {
        window->insertSubview(libraryView, 0);
        libraryView->setFrame(window->bounds());
    }
    return context;
}

}  // namespace lumigra::library
