/*
 * Reacts to three notifications posted by one bar and passes their effects on to the constraints,
 * the canvas and its mixer. Callers set the public hooks, each of which may stay empty, and call
 * subscribe() to start listening.
 */
#include "colour/bar/ColorBarPresenter.h"

#include "colour/host/ColourNotifications.h"
#include "colour/mixer/ColorMixerViewController.h"

namespace lumigra {

using namespace platform;

ColorBarPresenter::ColorBarPresenter(std::shared_ptr<ColorBarViewController> bar, std::shared_ptr<ColourCanvas> canvas)
    : bar_(std::move(bar)), canvas_(std::move(canvas)) {}

ColorBarPresenter::~ColorBarPresenter() = default;

void ColorBarPresenter::subscribe() {
    // Dropping the old tokens first keeps a second subscribe() from storing two observers for each
    // notification.
    unsubscribe();
    auto& center = NotificationCenter::defaultCenter();
    observers_.push_back(center.addObserver(ColourNotification::BarDidResize, bar_.get(),
                                            [this](const Notification&) { colorBarDidResize(); }));
    observers_.push_back(center.addObserver(ColourNotification::BarDidSelectItem, bar_.get(), [this](const Notification& note) {
        const bool* erasing = note.info<bool>(ColourNotification::kErasing);
        colorBarDidSelectItem(erasing && *erasing);
    }));
    observers_.push_back(center.addObserver(ColourNotification::BarStickinessDidChange, bar_.get(),
                                            [this](const Notification& note) {
                                                const bool* sticky = note.info<bool>(ColourNotification::kStickiness);
                                                colorBarStickinessDidChange(sticky && *sticky);
                                            }));
}

void ColorBarPresenter::unsubscribe() { observers_.clear(); }

void ColorBarPresenter::dismissAnimated(bool animated) {
    if (bar_->isSticky()) return;
    if (canvas_)
        for (const auto& identifier : ColorBarViewController::helpBubbleIdentifiers()) canvas_->dismissHelpBubble(identifier);
    if (performDismissal) performDismissal(animated);
}

void ColorBarPresenter::updateStickyConstraint(const std::shared_ptr<LayoutConstraint>& constraint) {
    // Adds to the current constant, so a second call for the same constraint would count the width
    // twice.
    if (bar_->isSticky() && constraint) constraint->setConstant(constraint->constant() + ColorBarViewController::kWidth);
}

void ColorBarPresenter::colorBarDidResize() {
    if (heightConstraint) heightConstraint->setConstant(bar_->preferredSize().height);
    if (layout) layout();
}

void ColorBarPresenter::colorBarDidSelectItem(bool erasing) {
    if (!canvas_) return;
    // The flag is set before updateColor(), so the canvas takes its colour with the new erasing
    // state in place.
    canvas_->dismissColorBars(true);
    if (auto mixer = canvas_->colorMixer()) mixer->setErasing(erasing);
    canvas_->updateColor();
}

// The shift is relative, so it relies on one notification for each real change: pinning adds the
// width and unpinning takes the same amount back. The closing dismissal returns early when the bar
// has just been pinned, so it takes effect only on unpinning.
void ColorBarPresenter::colorBarStickinessDidChange(bool sticky) {
    const double width = ColorBarViewController::kWidth;
    if (stickyConstraints)
        for (const auto& constraint : stickyConstraints->constraints())
            constraint->setConstant(constraint->constant() + (sticky ? width : -width));
    if (layout) layout();
    dismissAnimated(true);
}

}  // namespace lumigra
