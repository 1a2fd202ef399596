/*
 * Shows a single guide button in a bar that is as wide as the button's current title needs. When
 * the mode changes, the bar resizes itself, posts the update and asks the screen to re-apply the
 * ruler, in that order.
 */
#include "rulers/bar/RulerGuideViewController.h"

#include <algorithm>

namespace lumigra {

std::shared_ptr<RulerGuideViewController> RulerGuideViewController::guideViewControllerWithIdentifier(
    const std::string& identifier) {
    // Null for an unknown identifier as well as for a ruler without a guide mode.
    auto button = RulerGuideButton::guideButtonForRuler(Ruler::rulerWithIdentifier(identifier));
    if (!button) return nullptr;
    auto bar = std::shared_ptr<RulerGuideViewController>(new RulerGuideViewController());
    bar->identifier_ = identifier;
    bar->guideButton_ = std::move(button);
    // Sets the bar height at once, so the size is right even before a presenter prepares the bar
    // again.
    bar->prepareForSourceView(nullptr, {});
    return bar;
}

double RulerGuideViewController::rulerBarWidth() const {
    // The mode icon and its title, measured when asked.
    return std::max(buttonHeight(), guideButton_ ? guideButton_->intrinsicContentSize().width : 0.0);
}

void RulerGuideViewController::prepareForSourceView(const std::shared_ptr<platform::View>& sourceView,
                                                    const platform::Rect& safeArea) {
    RulerBarViewController::prepareForSourceView(sourceView, safeArea);
    barHeight_ = buttonHeight();
    layoutButtons();
}

void RulerGuideViewController::populateStackView() {
    std::weak_ptr<RulerGuideViewController> weak = std::static_pointer_cast<RulerGuideViewController>(shared_from_this());
    // The bar owns the button and the button owns this callback, hence the weak capture.
    guideButton_->onGuideChange = [weak] {
        auto bar = weak.lock();
        if (!bar) return;
        bar->layoutButtons();
        bar->post(kRulerBarRulerDidUpdateNotification);
        if (auto screens = bar->screensOrNone()) screens->updateRuler();
    };
    // The empty action is deliberate: the button already registered its own tap action when it was
    // made, and this call just places it in the bar.
    addButton(guideButton_, [] {});
}

}  // namespace lumigra
