#pragma once

// The old/new disc shown over the canvas while the zen panel changes the colour: the
// left half keeps the reference colour, the right half follows every
// "ZenColorDidChangeColor" that says whether it is continuous.

#include "colour/views/ColorComparisonView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/view/controllers/ViewController.h"

#include <optional>

namespace lumigra {

class ColorComparisonViewController : public platform::ViewController {
public:
    static constexpr platform::Size kSize{256, 256};
    static std::shared_ptr<ColorComparisonViewController> colorComparisonViewControllerWithReferenceColor(
        const platform::Color& reference);
    std::string className() const override { return "ColorComparisonViewController"; }

    std::shared_ptr<ColorComparisonView> comparisonView();
    void colorDidChange(const platform::Notification& notification);

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

private:
    ColorComparisonViewController() = default;
    friend class platform::ViewController;
    platform::Color reference_ = platform::Color::white();
    platform::NotificationObserver observer_;
};

}  // namespace lumigra
