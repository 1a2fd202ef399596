#include "app/info/InfoPanelStack.h"

#include "app/info/Info.h"
#include "app/info/InfoViewController.h"
#include "ui/screens/ViewControllerUtils.h"
#include "ui/screens/stack/StackViewController.h"

namespace lumigra {

std::shared_ptr<StackViewController> InfoPanelStack::present(platform::ViewController& from,
                                                             const std::optional<std::string>& subpanel) {
    if (auto shown = std::dynamic_pointer_cast<StackViewController>(from.presentedViewController())) {
        if (auto info = std::dynamic_pointer_cast<InfoViewController>(shown->rootViewController())) {
            if (subpanel) info->openSubpanel(*subpanel);
            return shown;
        }
    }
    auto info = InfoViewController::infoViewControllerWithSubpanelIdentifier(subpanel);
    info->preferredContentSize = {kInfoPanelWidth, 0};
    auto stack = StackViewController::stackViewControllerWithRootViewController(info, StackViewController::Leading);
    // The panels cover part of the window only; a click on the rest closes them.
    stack->setDismissable(true);
    ViewControllerUtils::presentViewController(from, stack, false, {});
    return stack;
}

bool InfoPanelStack::dismissSubpanel(platform::ViewController& screen) {
    auto stack = stackViewController(screen);
    if (!stack) return false;
    if (stack->viewControllers().size() == 1) ViewControllerUtils::dismiss(*stack);
    else stack->popViewControllerAnimated(true);
    return true;
}

}  // namespace lumigra
