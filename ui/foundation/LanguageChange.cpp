/*
 * Tells observers that the language changed and then refreshes what is on screen. The handler
 * keeps its own copy of the callback and drops the notification, which carries nothing the
 * callback needs.
 */
#include "ui/foundation/LanguageChange.h"

#include "platform/view/core/Window.h"

namespace lumigra {

namespace {
void redrawTree(platform::View& view) {
    view.setNeedsLayout();
    view.setNeedsDisplay();
    for (const auto& sub : view.subviews()) redrawTree(*sub);
}
}  // namespace

platform::NotificationObserver observeLanguageChange(std::function<void()> reread) {
    return platform::NotificationCenter::defaultCenter().addObserver(
        kLanguageDidChangeNotification, nullptr, [reread = std::move(reread)](const platform::Notification&) { reread(); });
}

// The post comes before the redraw, so labels whose texts are set again by observers are laid out
// with the new lengths.
void postLanguageChange() {
    platform::NotificationCenter::defaultCenter().post(kLanguageDidChangeNotification);
    for (const auto& window : platform::Window::allWindows()) redrawTree(*window);
}

}  // namespace lumigra
