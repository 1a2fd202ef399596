/*
 * Gives the ruler cards their shared corner radius and shadow, leaving just the background to the
 * caller.
 */
#include "rulers/bar/RulerCard.h"

#include "ui/views/CardView.h"
#include "ui/views/ViewUtils.h"

namespace lumigra {

std::shared_ptr<CardView> makeRulerCard(const platform::ViewColor& background) {
    auto card = CardView::create();
    card->setBackgroundColor(background);
    card->setCornerRadius(10);
    ViewUtils::setShadowColor(*card, platform::Color::black());
    card->setShadowOpacity(10);
    card->setShadowRadius(3);
    // With no offset the shadow spreads evenly on all sides.
    ViewUtils::setShadowOffset(*card, {0, 0});
    card->prepareCard();
    return card;
}

}  // namespace lumigra
