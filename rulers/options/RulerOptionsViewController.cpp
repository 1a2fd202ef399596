/*
 * Chooses the options card that fits a ruler and supplies what the cards share: background, size,
 * color lookup and change reporting. The factory stores the ruler before it returns the card,
 * because populate() may read it while the view loads. After editing the ruler, a card calls
 * rulerDidChange(), which posts the notification and then asks the screens object to update.
 */
#include "rulers/options/RulerOptionsViewController.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/graphics/NamedColors.h"
#include "rulers/options/GridOptionsViewController.h"
#include "rulers/options/ShapeOptionsViewController.h"
#include "rulers/options/SymmetryOptionsViewController.h"
#include "rulers/bar/RulerCard.h"
#include "ui/views/CardView.h"
#include "ui/views/ToolkitSupport.h"
#include "ui/views/ViewUtils.h"

namespace lumigra {

bool RulerOptionsViewController::rulerNeedsOptionsButton(const Ruler& ruler) {
    return dynamic_cast<const SymmetryRuler*>(&ruler) || dynamic_cast<const GridRuler*>(&ruler) ||
           dynamic_cast<const ShapeRuler*>(&ruler);
}

std::shared_ptr<RulerOptionsViewController> RulerOptionsViewController::rulerOptionViewControllerWithRuler(
    const std::shared_ptr<Ruler>& ruler) {
    std::shared_ptr<RulerOptionsViewController> card;
    // These kinds match rulerNeedsOptionsButton(), and a new one belongs in both. The grid card
    // casts its ruler without a check and relies on this pairing. A null ruler fails each cast and
    // yields no card.
    if (std::dynamic_pointer_cast<SymmetryRuler>(ruler)) card.reset(new SymmetryOptionsViewController());
    else if (std::dynamic_pointer_cast<GridRuler>(ruler)) card.reset(new GridOptionsViewController());
    else if (std::dynamic_pointer_cast<ShapeRuler>(ruler)) card.reset(new ShapeOptionsViewController());
    if (card) card->ruler_ = ruler;
    return card;
}

platform::ViewColor RulerOptionsViewController::namedViewColor(const char* name, platform::ViewColor fallback) const {
    const auto color = platform::namedColor(name);
    return color ? toViewColor(*color) : fallback;
}

void RulerOptionsViewController::loadView() {
    // A card: the rounded corners clip the options while a faint shadow lifts it off
    // the drawing.
    auto card = makeRulerCard(namedViewColor("ruler.options.background", platform::ViewColor::white()));
    const platform::Size size = preferredContentSizeForCard();
    card->setBounds({0, 0, size.width, size.height});
    preferredContentSize = size;
    setView(card);
    populate(*card->contentView());
}

void RulerOptionsViewController::rulerDidChange() {
    platform::NotificationCenter::defaultCenter().post(kRulerOptionsRulerDidUpdateNotification, this);
    // The reference is weak: once the screens object is gone, only the notification goes out.
    if (auto screens = this->screens.lock()) screens->updateRuler();
}

}  // namespace lumigra
