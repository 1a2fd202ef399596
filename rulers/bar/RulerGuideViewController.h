#pragma once

// The small bar at the bottom of the canvas that holds a movable ruler's guide button.
// A mode change posts "RulerBarRulerDidUpdateNotification" and has the screen re-apply
// the ruler: on line installs the point transforms, the mask modes upload the mask.

#include "rulers/bar/RulerBarViewController.h"
#include "rulers/bar/RulerGuideButton.h"

namespace lumigra {

class RulerGuideViewController : public RulerBarViewController {
public:
    // None for a ruler without a guide mode.
    static std::shared_ptr<RulerGuideViewController> guideViewControllerWithIdentifier(const std::string& identifier);
    const std::shared_ptr<RulerGuideButton>& guideButton() const { return guideButton_; }

    bool isReducible() const override { return true; }
    double buttonHeight() const override { return 40; }
    double rulerBarWidth() const override;
    void prepareForSourceView(const std::shared_ptr<platform::View>& sourceView, const platform::Rect& safeArea) override;

protected:
    void populateStackView() override;

private:
    std::shared_ptr<RulerGuideButton> guideButton_;
};

}  // namespace lumigra
