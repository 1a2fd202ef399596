/*
 * Decides how one screen comes over another and gives screens shared shortcuts for alerts, toasts,
 * closing and sounds. Once the replacement is installed, a present request from a screen arrives
 * at presentViewController, which clears or reuses what the receiver already shows and then hands
 * over to performPresentation. Toasts and the bird take the custom style first, so that the shared
 * transitioning delegate is asked for their presentation controller and looks it up here. The list
 * of choices, the delegate and the two hooks are function-local statics, created at first use and
 * shared by all screens.
 */
#include "ui/screens/ViewControllerUtils.h"

#include "platform/foundation/DisplayTraits.h"
#include "platform/foundation/DispatchQueue.h"
#include "ui/alerts/AlertUtils.h"
#include "ui/foundation/Errors.h"
#include "ui/screens/presentation/FullscreenPresentationController.h"
#include "ui/screens/stack/StackViewController.h"
#include "ui/screens/toast/ToastViewController.h"
#include "ui/views/SmallExtensions.h"

#include <vector>

namespace lumigra {

using platform::ViewController;

namespace {

std::vector<ViewControllerUtils::PresentationChoice>& choices() {
    // Built on the first call, so a choice can be registered even while other static objects are
    // still being initialised.
    static std::vector<ViewControllerUtils::PresentationChoice> list;
    return list;
}

class DefaultTransitioningDelegate : public platform::TransitioningDelegate {
public:
    std::shared_ptr<platform::PresentationController> presentationControllerForPresented(
        const std::shared_ptr<ViewController>& presented, const std::shared_ptr<ViewController>& presenting,
        const std::shared_ptr<ViewController>& source) override {
        (void)source;
        return ViewControllerUtils::presentationControllerForPresented(presented, presenting);
    }
};

}  // namespace

void ViewControllerUtils::installPresentReplacement() {
    // Installing again merely assigns an equal function, as the interceptor is a single slot and
    // not a list.
    ViewController::presentInterceptor() = [](ViewController& receiver, std::shared_ptr<ViewController> controller,
                                              bool animated, std::function<void()> completion) {
        presentViewController(receiver, controller, animated, std::move(completion));
    };
}

// Three cases: a presented stack takes the request itself; a dismissable screen is dismissed
// first; with nothing presented, or a screen that is not dismissable, the presentation starts at
// once.
void ViewControllerUtils::presentViewController(ViewController& receiver,
                                                const std::shared_ptr<ViewController>& controller, bool animated,
                                                std::function<void()> completion) {
    auto presented = receiver.presentedViewController();
    if (auto stack = std::dynamic_pointer_cast<StackViewController>(presented)) {
        stack->presentViewController(controller, animated, std::move(completion));
        return;
    }
    // Dismissal may finish later, so the receiver is held weakly: if it is gone by then, nothing
    // is presented and the completion is not called.
    std::weak_ptr<ViewController> weakReceiver =
        std::static_pointer_cast<ViewController>(receiver.shared_from_this());
    auto present = [weakReceiver, controller, animated, completion = std::move(completion)] {
        if (auto r = weakReceiver.lock()) r->performPresentation(controller, animated, completion);
    };
    // The new screen waits for the dismissal's completion. With A shown and B requested animated,
    // A leaves without animation and B then comes in animated.
    if (presented && presented->isDismissable()) presented->dismissViewControllerAnimated(false, present);
    else present();
}

void ViewControllerUtils::dismissCurrentAndPresentViewController(ViewController& receiver,
                                                                 const std::shared_ptr<ViewController>& controller,
                                                                 bool animated, std::function<void()> completion) {
    // Goes straight to performPresentation, so neither the stack nor the dismissable check above
    // applies here.
    receiver.performPresentation(controller, animated, std::move(completion));
}

void ViewControllerUtils::dismiss(ViewController& receiver) {
    // A second call during the closing animation, such as Escape followed by Ctrl+W, stops here.
    if (receiver.isBeingDismissed() || !receiver.presentingViewController()) return;
    receiver.dismissViewControllerAnimated(true);
}

std::vector<std::shared_ptr<platform::KeyCommand>> ViewControllerUtils::closeKeyCommands(const ViewController& receiver) {
    // The cast drops const because dismissing changes the screen. The handlers hold it weakly, so
    // a screen that keeps its own key commands is not kept alive by them.
    std::weak_ptr<ViewController> weak = std::const_pointer_cast<ViewController>(receiver.self<ViewController>());
    auto close = [weak](platform::KeyCommand&) {
        if (auto s = weak.lock()) dismiss(*s);
    };
    return {ResponderUtils::keyCommandWithInput("w", platform::KeyModifierCommand, "Close", close),
            ResponderUtils::keyCommandWithInput(platform::KeyInputEscape, 0, std::nullopt, close)};
}

std::string ViewControllerUtils::preferredSizeClass() {
    return platform::DisplayTraits::isVerticalDisplay() ? "compact" : "regular";
}

void ViewControllerUtils::registerPresentationChoice(PresentationChoice choice) {
    choices().push_back(std::move(choice));
}

std::shared_ptr<platform::PresentationController> ViewControllerUtils::presentationControllerForPresented(
    const std::shared_ptr<ViewController>& presented, const std::shared_ptr<ViewController>& presenting) {
    // Choices are asked in order of registration and the first non-null answer wins, even over the
    // built-in rule for toasts and the bird below.
    for (auto& choice : choices())
        if (auto controller = choice(presented, presenting)) return controller;
    // Toasts and the bird leave the screen below them usable.
    if (std::dynamic_pointer_cast<ToastViewController>(presented) ||
        std::dynamic_pointer_cast<BirdAnimationViewController>(presented)) {
        auto controller = FullscreenPresentationController::create(presented, presenting);
        // Touches outside the toast or bird are meant for the presenting screen's view; without a
        // presenting screen the list stays as created.
        if (presenting) controller->passthroughViews = {presenting->view()};
        return controller;
    }
    return nullptr;
}

void ViewControllerUtils::presentError(ViewController& receiver, const platform::ErrorPtr& error) {
    receiver.presentViewController(AlertUtils::alertControllerWithError(error), true);
}

void ViewControllerUtils::asyncPresentError(ViewController& receiver, const platform::ErrorPtr& error) {
    // The weak pointer is taken before the hop, so the receiver must be alive and owned by a
    // shared_ptr during this call. If it goes away before the main queue runs the block, the error
    // is dropped silently.
    std::weak_ptr<ViewController> weak = std::static_pointer_cast<ViewController>(receiver.shared_from_this());
    platform::DispatchQueue::main()->async([weak, error] {
        if (auto r = weak.lock()) presentError(*r, error);
    });
}

void ViewControllerUtils::presentToastWithTitle(ViewController& receiver, const std::string& title,
                                                const std::optional<std::string>& subtitle,
                                                const std::optional<platform::ViewImage>& image) {
    auto toast = ToastViewController::toastViewControllerWithTitle(title, subtitle, image);
    // Style and delegate have to be in place before the present call, since they decide which
    // presentation controller is used.
    useDefaultPresentation(*toast);
    receiver.presentViewController(toast, false);
}

void ViewControllerUtils::presentToastError(ViewController& receiver, const platform::ErrorPtr& error) {
    // A null error still gives a toast, with the text of the unknown error, so the dereferences
    // below hold.
    auto shown = error ? error : errors::unknownError();
    presentToastWithTitle(receiver, errors::localizedTitle(*shown), shown->localizedDescription());
}

void ViewControllerUtils::presentBirdAnimation(ViewController& receiver) {
    // The player is empty until a layer installs one; the bird then appears without sound.
    if (auto& play = interfaceSoundPlayer()) play("Send01");
    auto bird = BirdAnimationViewController::birdAnimationViewController();
    useDefaultPresentation(*bird);
    receiver.presentViewController(bird, false);
}

// Returns a reference to the stored function, so assigning to the result replaces the presenter
// for all later callers.
std::function<void(ViewController&, const std::string&)>& ViewControllerUtils::helpGroupPresenter() {
    static std::function<void(ViewController&, const std::string&)> presenter =
        [](ViewController& receiver, const std::string& identifier) { presentHelpGroupWithIdentifier(receiver, identifier); };
    return presenter;
}

std::function<void(const std::string&)>& ViewControllerUtils::interfaceSoundPlayer() {
    static std::function<void(const std::string&)> player;
    return player;
}

std::shared_ptr<platform::TransitioningDelegate> ViewControllerUtils::defaultTransitioningDelegate() {
    // The delegate has no state of its own, so one instance serves all screens, and the static
    // keeps it alive between presentations.
    static auto delegate = std::make_shared<DefaultTransitioningDelegate>();
    return delegate;
}

void ViewControllerUtils::useDefaultPresentation(ViewController& controller) {
    controller.modalPresentationStyle = platform::ModalPresentationStyle::Custom;
    controller.transitioningDelegate = defaultTransitioningDelegate();
}

}  // namespace lumigra
