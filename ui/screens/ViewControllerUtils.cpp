#include "ui/screens/ViewControllerUtils.h"

#include "platform/foundation/DisplayTraits.h"
#include "ui/screens/stack/StackViewController.h"

#include <vector>

namespace lumigra {

using platform::ViewController;

namespace {

std::vector<ViewControllerUtils::PresentationChoice>& choices() {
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
    ViewController::presentInterceptor() = [](ViewController& receiver, std::shared_ptr<ViewController> controller,
                                              bool animated, std::function<void()> completion) {
        presentViewController(receiver, controller, animated, std::move(completion));
    };
}

void ViewControllerUtils::presentViewController(ViewController& receiver,
                                                const std::shared_ptr<ViewController>& controller, bool animated,
                                                std::function<void()> completion) {
    auto presented = receiver.presentedViewController();
    if (auto stack = std::dynamic_pointer_cast<StackViewController>(presented)) {
        stack->presentViewController(controller, animated, std::move(completion));
        return;
    }
    std::weak_ptr<ViewController> weakReceiver =
        std::static_pointer_cast<ViewController>(receiver.shared_from_this());
    auto present = [weakReceiver, controller, animated, completion = std::move(completion)] {
        if (auto r = weakReceiver.lock()) r->performPresentation(controller, animated, completion);
    };
    if (presented && presented->isDismissable()) presented->dismissViewControllerAnimated(false, present);
    else present();
}

void ViewControllerUtils::dismissCurrentAndPresentViewController(ViewController& receiver,
                                                                 const std::shared_ptr<ViewController>& controller,
                                                                 bool animated, std::function<void()> completion) {
    receiver.performPresentation(controller, animated, std::move(completion));
}

void ViewControllerUtils::dismiss(ViewController& receiver) {
    if (receiver.isBeingDismissed() || !receiver.presentingViewController()) return;
    receiver.dismissViewControllerAnimated(true);
}

std::string ViewControllerUtils::preferredSizeClass() {
    return platform::DisplayTraits::isVerticalDisplay() ? "compact" : "regular";
}

void ViewControllerUtils::registerPresentationChoice(PresentationChoice choice) {
    choices().push_back(std::move(choice));
}

std::shared_ptr<platform::PresentationController> ViewControllerUtils::presentationControllerForPresented(
    const std::shared_ptr<ViewController>& presented, const std::shared_ptr<ViewController>& presenting) {
    for (auto& choice : choices())
        if (auto controller = choice(presented, presenting)) return controller;
    return nullptr;
}

std::shared_ptr<platform::TransitioningDelegate> ViewControllerUtils::defaultTransitioningDelegate() {
    static auto delegate = std::make_shared<DefaultTransitioningDelegate>();
    return delegate;
}

void ViewControllerUtils::useDefaultPresentation(ViewController& controller) {
    controller.modalPresentationStyle = platform::ModalPresentationStyle::Custom;
    controller.transitioningDelegate = defaultTransitioningDelegate();
}

}  // namespace lumigra
