#pragma once

// What presenting the zen panel does beyond placing it: a final change of the panel's
// colour becomes the mixer's (or its erasing flag), shows on the canvas's colour button
// and is pushed to the engine; continuous changes are left to the comparison disc.

#include "colour/host/ColourCanvas.h"
#include "colour/zen/ZenColorViewController.h"
#include "platform/foundation/NotificationCenter.h"

#include <memory>

namespace lumigra {

class ZenColorPresenter {
public:
    static constexpr double kVerticalMargin = 50;
    ZenColorPresenter(std::shared_ptr<ZenColorViewController> panel, std::shared_ptr<ColourCanvas> canvas);

    const std::shared_ptr<ZenColorViewController>& panel() const { return panel_; }
    void subscribe();
    void unsubscribe() { observer_.remove(); }
    void zenColorDidChange(const platform::Notification& notification);

private:
    std::shared_ptr<ZenColorViewController> panel_;
    std::shared_ptr<ColourCanvas> canvas_;
    platform::NotificationObserver observer_;
};

}  // namespace lumigra
