/*
 * Connects a long press on a view to a menu built on demand for the pressed point. The
 * recognizer's closure owns the interaction, which points back at the view, the recognizer and the
 * menu only weakly, so no ownership cycle forms.
 */
#include "platform/view/menus/ContextMenuInteraction.h"

#include "platform/view/menus/MenuViewController.h"

namespace lumigra::platform {

std::shared_ptr<ContextMenuInteraction> ContextMenuInteraction::addToView(const std::shared_ptr<View>& view,
                                                                          Provider provider) {
    auto interaction = std::shared_ptr<ContextMenuInteraction>(new ContextMenuInteraction());
    interaction->view_ = view;
    interaction->provider_ = std::move(provider);
    // The recognizer (kept by the view) keeps the interaction.
    auto press = LongPressGestureRecognizer::create([interaction](GestureRecognizer& recognizer) {
        // Later states of the same press are ignored, so one press asks for one menu.
        if (recognizer.state() != GestureState::Began) return;
        if (auto v = interaction->view()) interaction->presentMenuAtLocation(recognizer.locationInView(v.get()));
    });
    interaction->press_ = press;
    view->addGestureRecognizer(press);
    return interaction;
}

bool ContextMenuInteraction::presentMenuAtLocation(Point location) {
    auto v = view();
    auto menu = v && provider_ ? provider_(location) : nullptr;
    if (!menu) return false;
    std::weak_ptr<ContextMenuInteraction> weak = std::static_pointer_cast<ContextMenuInteraction>(shared_from_this());
    // An empty rectangle makes the menu point at the press itself. menuDidClose is looked up at
    // closing time, so it may be set after presenting.
    auto shown = MenuViewController::presentFromView(menu, v, Rect(location.x, location.y, 0, 0), [weak] {
        if (auto self = weak.lock(); self && self->menuDidClose) self->menuDidClose();
    });
    menu_ = shown;
    return shown != nullptr;
}

}  // namespace lumigra::platform
