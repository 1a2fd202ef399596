/*
 * Offers each known ruler as a button, with Help at the end, and makes the tapped one current.
 * Choosing closes this list and opens what the ruler asks for: its overlay, and in some cases
 * options, help, a detail bar and a guide.
 */
#include "rulers/bar/RulerBarListViewController.h"

#include "rulers/model/RulerIdentifiers.h"

namespace lumigra {

std::shared_ptr<RulerBarListViewController> RulerBarListViewController::listViewController() {
    auto bar = std::shared_ptr<RulerBarListViewController>(new RulerBarListViewController());
    bar->identifier_ = rulers::kRulerCase;
    bar->prepareForSourceView(nullptr, {});
    return bar;
}

void RulerBarListViewController::prepareForSourceView(const std::shared_ptr<platform::View>& sourceView,
                                                      const platform::Rect& safeArea) {
    RulerBarViewController::prepareForSourceView(sourceView, safeArea);
    // The last height is for Help, which has no spacing after it: three rulers make four button
    // heights and three spacings.
    barHeight_ = double(Ruler::allRulers().size()) * (buttonHeight() + kButtonSpacing) + buttonHeight();
    layoutButtons();
}

void RulerBarListViewController::populateStackView() {
    std::weak_ptr<RulerBarListViewController> weak = std::static_pointer_cast<RulerBarListViewController>(shared_from_this());
    // Each callback shares ownership of its ruler but holds the bar weakly, so the ruler is still
    // there when tapped.
    for (const auto& ruler : Ruler::allRulers())
        addButton(RulerButton::rulerButtonForRuler(ruler), [weak, ruler] {
            if (auto bar = weak.lock()) bar->chooseRuler(ruler);
        });
    addHelpButton();
}

// The ruler must not be null, as it is dereferenced once there are screens. Without screens, the
// choice is still recorded and announced.
void RulerBarListViewController::chooseRuler(const std::shared_ptr<Ruler>& ruler) {
    setCurrentRuler(ruler);
    post(kRulerBarRulerDidChangeNotification);
    auto screens = screensOrNone();
    if (!screens) return;
    screens->updateRuler();
    screens->dismissRulerBar();
    screens->presentRulerOverlay(ruler->identifier());
    if (ruler->presentOptionsOnAppearance()) screens->presentRulerOptions(ruler->identifier());
    if (ruler->presentHelpOnAppearance() && ruler->identifier() == rulers::kStraightLine)
        screens->presentHelpBubbleIfNeeded("canvas.rulers-line");
    // On a vertical display the bar stays closed after a choice, and the guide, which only
    // accompanies the detail bar, is left out too.
    if (!screens->isVerticalDisplay()) {
        screens->presentRulerBar(ruler->identifier());
        if (ruler->needsGuideButton()) screens->presentRulerGuide(ruler->identifier());
    }
}

}  // namespace lumigra
