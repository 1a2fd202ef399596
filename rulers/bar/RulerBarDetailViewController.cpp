/*
 * Runs the bar for one chosen ruler. Its height and its buttons are worked out separately from the
 * same questions to the ruler, so a button added in one place must be counted in the other. Taps
 * either toggle the options or drop the ruler and return to the list.
 */
#include "rulers/bar/RulerBarDetailViewController.h"

#include "rulers/model/RulerIdentifiers.h"

namespace lumigra {

std::shared_ptr<RulerBarDetailViewController> RulerBarDetailViewController::detailViewController(
    const std::string& identifier) {
    auto bar = std::shared_ptr<RulerBarDetailViewController>(new RulerBarDetailViewController());
    bar->identifier_ = identifier;
    // Must be set before preparing the bar, whose height depends on the ruler.
    bar->ruler_ = Ruler::rulerWithIdentifier(identifier);
    bar->prepareForSourceView(nullptr, {});
    return bar;
}

void RulerBarDetailViewController::prepareForSourceView(const std::shared_ptr<platform::View>& sourceView,
                                                        const platform::Rect& safeArea) {
    RulerBarViewController::prepareForSourceView(sourceView, safeArea);
    // Starts with the "Change Ruler" button, which is there even without a ruler. Help and options
    // both needed make three button heights and two spacings.
    barHeight_ = buttonHeight();
    if (ruler_ && ruler_->needsHelpButton()) barHeight_ += buttonHeight() + kButtonSpacing;
    if (ruler_ && ruler_->needsOptionsButton()) barHeight_ += buttonHeight() + kButtonSpacing;
    layoutButtons();
}

void RulerBarDetailViewController::populateStackView() {
    // The callbacks hold the bar weakly, so they do not keep it alive and a tap after it is gone
    // does nothing.
    std::weak_ptr<RulerBarDetailViewController> weak =
        std::static_pointer_cast<RulerBarDetailViewController>(shared_from_this());
    if (ruler_ && ruler_->needsHelpButton()) addHelpButton();
    if (ruler_ && ruler_->needsOptionsButton())
        addButton(RulerButton::rulerButton(ruler_, ruler_->optionsTitle().value_or(""), ruler_->optionsImage()), [weak] {
            if (auto bar = weak.lock()) bar->toggleOptions();
        });
    addButton(RulerButton::rulerButton(nullptr, "Change Ruler", std::string("lm20.arrow.left")), [weak] {
        if (auto bar = weak.lock()) bar->changeRuler();
    });
}

void RulerBarDetailViewController::reload() {
    // Works out the height again from the stored view and safe area. The old buttons go before the
    // new ones are added, as populating only appends, and the notification comes last so that
    // listeners find the bar finished.
    prepareForSourceView(sourceView_, safeArea_);
    removeAllButtons();
    populateStackView();
    layoutButtons();
    post(kRulerBarDidResizeNotification);
}

void RulerBarDetailViewController::toggleOptions() {
    auto screens = screensOrNone();
    if (!screens || !ruler_) return;
    if (screens->isPresentingRulerOptions()) screens->dismissRulerOptions();
    else screens->presentRulerOptions(ruler_->identifier());
}

void RulerBarDetailViewController::changeRuler() {
    // The choice is cleared first, so the notification and the screens' update both come after it.
    // This happens even when there are no screens to update.
    setCurrentRuler(nullptr);
    post(kRulerBarRulerDidChangeNotification);
    auto screens = screensOrNone();
    if (!screens) return;
    screens->updateRuler();
    screens->dismissRulerBar();
    screens->dismissRulerGuide();
    screens->dismissRulerOverlay();
    screens->dismissRulerOptions();
    // The list comes back only after the old ruler's bar, guide, overlay and options have been
    // dismissed.
    screens->presentRulerBar(rulers::kRulerCase);
}

}  // namespace lumigra
