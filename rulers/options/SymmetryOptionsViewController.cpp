/*
 * Builds a row of buttons from axisOptions() and keeps one of them highlighted to match the ruler.
 * The same list gives the card its width and the buttons their order, so a change to it carries
 * through to both. A tap runs chooseAxisCount, which sets the ruler first and then calls select;
 * select moves the highlight and announces the change, so the ruler must already hold the new
 * count.
 */
#include "rulers/options/SymmetryOptionsViewController.h"

#include "ui/graphics/AssetImages.h"

namespace lumigra {

const std::vector<int64_t>& SymmetryOptionsViewController::axisOptions() {
    static const std::vector<int64_t> options = {1, 2, 3, 4};
    return options;
}

// There is one gap fewer than there are buttons: four give 4 * 50 + 3 * 1 = 203 wide and 50 high,
// matching the x positions 0, 51, 102 and 153 set in populate.
platform::Size SymmetryOptionsViewController::preferredContentSizeForCard() const {
    const double count = double(axisOptions().size());
    return {count * kButtonSize + (count - 1) * kSpacing, kButtonSize};
}

void SymmetryOptionsViewController::populate(platform::View& card) {
    auto& symmetry = static_cast<SymmetryRuler&>(*ruler_);
    double x = 0;
    for (int64_t count : axisOptions()) {
        auto button = platform::Button::create(platform::ButtonType::Custom);
        button->setFrame({x, 0, kButtonSize, kButtonSize});
        x += kButtonSize + kSpacing;
        // The picture shows the copies: twice the axes.
        const std::string copies = std::to_string(2 * count);
        button->setImage(assetImageNamed("lm20.symmetry." + copies), platform::ControlStateNormal);
        button->setTitle(copies, platform::ControlStateNormal);
        button->setTitleColor(namedViewColor("ruler.options.symmetry.tint.default", platform::ViewColor::black()),
                              platform::ControlStateNormal);
        button->setBackgroundColor(namedViewColor("ruler.options.background", platform::ViewColor::white()));
        // A weak pointer, because the card owns the button and the button owns the action.
        std::weak_ptr<SymmetryOptionsViewController> weak =
            std::static_pointer_cast<SymmetryOptionsViewController>(shared_from_this());
        button->addAction([weak, count](platform::Control&) {
            if (auto card = weak.lock()) card->chooseAxisCount(count);
        }, platform::ControlEventTouchUpInside);
        card.addSubview(button);
        buttons_.push_back(button);
        // select also calls rulerDidChange, so building the card announces the ruler once when its
        // count is among the options.
        if (count == symmetry.axisCount()) select(button);
    }
}

void SymmetryOptionsViewController::chooseAxisCount(int64_t count) {
    static_cast<SymmetryRuler&>(*ruler_).setAxisCount(count);
    // Buttons are found by index: populate adds them in the order of axisOptions(). The second
    // bound keeps the loop within the buttons that have been built.
    for (size_t i = 0; i < axisOptions().size() && i < buttons_.size(); ++i)
        if (axisOptions()[i] == count) select(buttons_[i]);
}

void SymmetryOptionsViewController::select(const std::shared_ptr<platform::Button>& button) {
    const auto background = namedViewColor("ruler.options.background", platform::ViewColor::white());
    // The old button is reset before the new one is coloured, so selecting the current button
    // again leaves it highlighted. On the first call there is nothing to reset.
    if (selected_) {
        selected_->setBackgroundColor(background);
        selected_->setTitleColor(namedViewColor("ruler.options.symmetry.tint.default", platform::ViewColor::black()),
                                 platform::ControlStateNormal);
    }
    selected_ = button;
    selected_->setBackgroundColor(namedViewColor("accent", platform::ViewColor::rgb(47, 111, 228)));
    selected_->setTitleColor(namedViewColor("ruler.options.symmetry.tint.highlighted", platform::ViewColor::white()),
                             platform::ControlStateNormal);
    rulerDidChange();
}

}  // namespace lumigra
