/*
 * Shows a disc that starts in one plain colour and then has its second half repainted as
 * colour-change notifications come in. The observer is held between viewWillAppear and
 * viewWillDisappear, so changes posted outside that span pass the disc by.
 */
#include "colour/comparison/ColorComparisonViewController.h"

#include "colour/host/ColourNotifications.h"

namespace lumigra {

using namespace platform;

std::shared_ptr<ColorComparisonViewController> ColorComparisonViewController::colorComparisonViewControllerWithReferenceColor(
    const Color& reference) {
    auto controller = ViewController::make<ColorComparisonViewController>();
    // The reference has to be set before the view loads, since loadView copies it into both
    // halves.
    controller->reference_ = reference;
    controller->preferredContentSize = kSize;
    return controller;
}

std::shared_ptr<ColorComparisonView> ColorComparisonViewController::comparisonView() {
    return std::static_pointer_cast<ColorComparisonView>(view());
}

void ColorComparisonViewController::loadView() {
    auto disc = ColorComparisonView::comparisonView({{0, 0}, kSize});
    disc->setBorderWidth(4);
    disc->setColor0(reference_);
    disc->setColor1(reference_);
    setView(disc);
}

void ColorComparisonViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    std::weak_ptr<ColorComparisonViewController> weak = self<ColorComparisonViewController>();
    // The block holds the controller weakly, so the observer it owns doesn't keep it alive.
    observer_ = NotificationCenter::defaultCenter().addObserver(ColourNotification::ZenColorDidChange, nullptr,
                                                                [weak](const Notification& note) {
                                                                    if (auto self = weak.lock()) self->colorDidChange(note);
                                                                });
}

void ColorComparisonViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    observer_.remove();
}

void ColorComparisonViewController::colorDidChange(const Notification& notification) {
    // The key's presence is tested, not its value: a flag of false still passes.
    if (!notification.userInfo.count(ColourNotification::kContinuous)) return;
    const Color* color = notification.info<Color>(ColourNotification::kColor);
    // Without a colour in the notification the half gets nullopt instead of keeping the last one.
    comparisonView()->setColor1(color ? std::optional<Color>(*color) : std::nullopt);
}

}  // namespace lumigra
