/*
 * Presents stacks of panels over a screen and closes them again. Presenting goes through a shared
 * list of records: a stack's record is added first, then the presentation choice registered with
 * ViewControllerUtils finds it by the stack's identity and builds a fullscreen controller from its
 * style and usable views. The records hold weak pointers, so the list does not decide how long a
 * stack or view lives. A request over a screen that already shows the info list reuses that stack,
 * and closing depends on how many panels the stack holds.
 */
#include "app/info/InfoPanelStack.h"

#include "app/info/Info.h"
#include "app/info/InfoViewController.h"
#include "app/preferences/screens/InfoPreferencesViewController.h"
#include "ui/screens/ViewControllerUtils.h"
#include "ui/screens/presentation/FullscreenPresentationController.h"
#include "ui/screens/stack/StackViewController.h"

#include <algorithm>
#include <mutex>

namespace lumigra {

namespace {

// How one stack of panels is presented: what stays usable beside it, and whether the
// presentation leaves the split view's sidebar column to the sidebar.
struct PanelPresentation {
    // Compared with the presented controller to find the record. It is weak so that a closed stack
    // can go; its record is swept the next time the choice runs.
    std::weak_ptr<platform::ViewController> stack;
    std::vector<std::weak_ptr<platform::View>> usableBeside;
    std::int64_t style = 0;
};

std::vector<PanelPresentation>& presentations() {
    static std::vector<PanelPresentation> list;
    return list;
}

// One registration serves later stacks too, because the choice reads the list when it runs instead
// of capturing a stack.
void registerPanelPresentation() {
    static std::once_flag once;
    std::call_once(once, [] {
        ViewControllerUtils::registerPresentationChoice(
            [](const std::shared_ptr<platform::ViewController>& presented,
               const std::shared_ptr<platform::ViewController>& presenting)
                -> std::shared_ptr<platform::PresentationController> {
                auto& list = presentations();
                // Sweeping comes before the search: an expired record locks to null and would
                // match a null `presented`, and dead records would pile up.
                std::erase_if(list, [](const PanelPresentation& p) { return p.stack.expired(); });
                auto found = std::find_if(list.begin(), list.end(),
                                          [&](const PanelPresentation& p) { return p.stack.lock() == presented; });
                if (found == list.end()) return nullptr;
                auto controller = FullscreenPresentationController::create(presented, presenting);
                controller->style = found->style;
                // Each usable view is found through its screen's view, so that what lies
                // over it (the screen's buttons) is known; only the usable views take the
                // touches that reach them.
                std::vector<std::weak_ptr<platform::View>> usable = found->usableBeside;
                for (auto& view : usable)
                    if (auto v = view.lock()) controller->passthroughViews.push_back(v->superview() ? v->superview() : v);
                // Holds its own weak copies, since the record may be moved or swept when the list
                // changes. With a drawing and a button under one superview, a hit on the drawing
                // or inside it answers true, a hit on the button false.
                controller->passthroughFilter = [usable](const platform::View& hit) {
                    for (auto& view : usable)
                        if (auto v = view.lock(); v && (&hit == v.get() || hit.isDescendantOfView(v.get()))) return true;
                    return false;
                };
                // The rest of the screen behind (its buttons) closes the panels on a click.
                controller->setShouldDismissOnBackgroundInteraction(true);
                return controller;
            });
    });
}

void presentPanels(platform::ViewController& from, const std::shared_ptr<StackViewController>& stack,
                   std::vector<std::shared_ptr<platform::View>> usableBeside, std::int64_t style) {
    registerPanelPresentation();
    PanelPresentation presentation{stack, {}, style};
    for (auto& view : usableBeside) presentation.usableBeside.push_back(view);
    // The record has to be listed before the presentation starts, or the choice finds nothing and
    // answers null.
    presentations().push_back(std::move(presentation));
    ViewControllerUtils::useDefaultPresentation(*stack);
    ViewControllerUtils::presentViewController(from, stack, false, {});
}

}  // namespace

std::shared_ptr<StackViewController> InfoPanelStack::present(platform::ViewController& from,
                                                             const std::optional<std::string>& subpanel,
                                                             std::vector<std::shared_ptr<platform::View>> usableBeside) {
    // An open info stack is recognised by its root screen. It keeps the usable views it was
    // presented with; `usableBeside` is not read on this path.
    if (auto shown = std::dynamic_pointer_cast<StackViewController>(from.presentedViewController())) {
        if (auto info = std::dynamic_pointer_cast<InfoViewController>(shown->rootViewController())) {
            if (subpanel) info->openSubpanel(*subpanel);
            return shown;
        }
    }
    // A new list only stores the subpanel's name and opens it later, from its didMoveToTop.
    auto info = InfoViewController::infoViewControllerWithSubpanelIdentifier(subpanel);
    info->preferredContentSize = {kInfoPanelWidth, 0};
    auto stack = StackViewController::stackViewControllerWithRootViewController(info, StackViewController::Leading);
    presentPanels(from, stack, std::move(usableBeside), 0);
    return stack;
}

std::shared_ptr<StackViewController> InfoPanelStack::presentSettingsPanel(platform::ViewController& sidebar) {
    auto preferences = InfoPreferencesViewController::preferencesViewController();
    preferences->preferredContentSize = {kSubpanelWidth, 0};
    auto stack = StackViewController::stackViewControllerWithRootViewController(preferences, StackViewController::Leading);
    // A click beside the panel (on the screens right of it) closes it.
    stack->setDismissable(true);
    presentPanels(sidebar, stack, {sidebar.view()}, 2);
    return stack;
}

bool InfoPanelStack::dismissSubpanel(platform::ViewController& screen) {
    auto stack = stackViewController(screen);
    if (!stack) return false;
    // With the info list and one subpanel the count is 2 and the top panel is popped; the settings
    // panel alone counts 1, so the whole stack is dismissed.
    if (stack->viewControllers().size() == 1) ViewControllerUtils::dismiss(*stack);
    else stack->popViewControllerAnimated(true);
    return true;
}

}  // namespace lumigra
