/*
 * Listens to one zen panel and carries its final choices over to the canvas. Each accepted
 * notification sets the mixer's erasing flag first, then the colour button, and last calls
 * updateColor, so the update runs with the new state in place.
 */
#include "colour/zen/ZenColorPresenter.h"

#include "colour/host/ColourNotifications.h"
#include "colour/mixer/ColorMixerViewController.h"

namespace lumigra {

using namespace platform;

ZenColorPresenter::ZenColorPresenter(std::shared_ptr<ZenColorViewController> panel, std::shared_ptr<ColourCanvas> canvas)
    : panel_(std::move(panel)), canvas_(std::move(canvas)) {}

void ZenColorPresenter::subscribe() {
    // Only posts sent by this panel arrive. The handler holds a bare this, so the registration
    // must end before the presenter does.
    observer_ = NotificationCenter::defaultCenter().addObserver(
        ColourNotification::ZenColorDidChange, panel_.get(), [this](const Notification& note) { zenColorDidChange(note); });
}

void ZenColorPresenter::zenColorDidChange(const Notification& notification) {
    const bool* continuous = notification.info<bool>(ColourNotification::kContinuous);
    if ((continuous && *continuous) || !canvas_) return;
    auto mixer = canvas_->colorMixer();
    // The presence of the erasing entry picks the branch, and a colour in the same notification
    // would be ignored.
    if (const bool* erasing = notification.info<bool>(ColourNotification::kErasing)) {
        if (mixer) mixer->setErasing(*erasing);
        canvas_->showOnColorButton(std::nullopt, true);
    } else {
        if (mixer) mixer->setErasing(false);
        if (const Color* color = notification.info<Color>(ColourNotification::kColor))
            canvas_->showOnColorButton(*color, false);
    }
    canvas_->updateColor();
}

}  // namespace lumigra
