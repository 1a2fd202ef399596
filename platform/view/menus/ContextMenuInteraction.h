#pragma once

// A menu that a long press on a view brings up at the press, made by a provider for
// that location (none: no menu). The view keeps the interaction.

#include "platform/view/controls/Button.h"
#include "platform/view/input/TapGestureRecognizer.h"

#include <functional>
#include <memory>

namespace lumigra::platform {

class MenuViewController;

class ContextMenuInteraction : public Object {
public:
    using Provider = std::function<std::shared_ptr<Menu>(Point locationInView)>;
    // Adds the interaction to `view` and returns it.
    static std::shared_ptr<ContextMenuInteraction> addToView(const std::shared_ptr<View>& view, Provider provider);

    std::shared_ptr<View> view() const { return view_.lock(); }
    std::shared_ptr<LongPressGestureRecognizer> gestureRecognizer() const { return press_.lock(); }
    // Shows the provider's menu for the location; false when it gives none.
    bool presentMenuAtLocation(Point locationInView);
    std::shared_ptr<MenuViewController> presentedMenu() const { return menu_.lock(); }
    std::function<void()> menuDidClose;

private:
    ContextMenuInteraction() = default;
    std::weak_ptr<View> view_;
    Provider provider_;
    std::weak_ptr<LongPressGestureRecognizer> press_;  // the view holds it; it holds us
    std::weak_ptr<MenuViewController> menu_;
};

}  // namespace lumigra::platform
