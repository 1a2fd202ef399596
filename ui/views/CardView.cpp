/*
 * Splits one view into a clipping content view and an unclipped shadow view behind it, because a
 * view that clips to rounded corners would also cut off its own shadow. Until prepareCard runs,
 * the accessors act on the card itself; afterwards colour and corners go to the content view and
 * shadow values to the shadow view. Each layout pass then redraws the shadow's outline from the
 * content's corners.
 */
#include "ui/views/CardView.h"

#include "platform/view/core/Window.h"
#include "platform/view/layout/LayoutEngine.h"
#include "ui/views/ToolkitSupport.h"
#include "ui/views/ViewUtils.h"

#include <QPainterPath>

namespace lumigra {

using namespace platform;

std::shared_ptr<CardView> CardView::create() { return View::make<CardView>(); }

// Once the card is split, its own background stays empty and the colour goes to the content view,
// which is clipped to the corners.
void CardView::setBackgroundColor(std::optional<ViewColor> color) {
    if (contentView_) contentView_->setBackgroundColor(color);
    else View::setBackgroundColor(color);
}

ViewColor CardView::cardBackgroundColor() const {
    return contentView_ ? contentView_->backgroundColor() : backgroundColor();
}

double CardView::cornerRadius() const { return ViewUtils::cornerRadius(contentView_ ? *contentView_ : static_cast<const View&>(*this)); }
void CardView::setCornerRadius(double r) { ViewUtils::setCornerRadius(contentView_ ? *contentView_ : *this, r); }
std::string CardView::maskedCorners() const { return ViewUtils::maskedCorners(contentView_ ? *contentView_ : static_cast<const View&>(*this)); }
void CardView::setMaskedCorners(const std::optional<std::string>& corners) {
    // Remembers whether corners were named at all; layoutSubviews reads the content's corner mask
    // only in that case and otherwise rounds the shadow at all four.
    namedCorners_ = corners.has_value();
    ViewUtils::setMaskedCorners(contentView_ ? *contentView_ : *this, corners);
}
double CardView::shadowOpacity() const { return ViewUtils::shadowOpacity(shadowView_ ? *shadowView_ : static_cast<const View&>(*this)); }
void CardView::setShadowOpacity(double p) { ViewUtils::setShadowOpacity(shadowView_ ? *shadowView_ : *this, p); }
double CardView::shadowRadius() const { return ViewUtils::shadowRadius(shadowView_ ? *shadowView_ : static_cast<const View&>(*this)); }
void CardView::setShadowRadius(double r) { ViewUtils::setShadowRadius(shadowView_ ? *shadowView_ : *this, r); }

void CardView::prepareCard() {
    // The split happens once; a second call would wrap the content view in another one.
    if (contentView_) return;
    auto self = std::static_pointer_cast<View>(shared_from_this());
    // Constraints that tie the card's subviews to it or to each other move to the content.
    ConstraintList moved;
    for (auto& c : constraints()) {
        auto a = c->firstItem(), b = c->secondItem();
        // A constraint on the card alone, such as a fixed width of 200, stays where it is, because
        // the card keeps its own size and the content is pinned to it.
        bool onlyCard = (a.get() == this) && (!b || b.get() == this);
        if (!onlyCard) moved.push_back(c);
    }
    // From this assignment on, the card's overridden setters forward to the content view. The
    // card's look is therefore copied over first and then reset on the card directly.
    contentView_ = View::withFrame(bounds());
    contentView_->setBackgroundColor(hasBackgroundColor() ? std::optional<ViewColor>(backgroundColor()) : std::nullopt);
    contentView_->setMaskView(maskView());
    contentView_->layer()->maskedCorners = layer()->maskedCorners;
    contentView_->layer()->setCornerRadius(layer()->cornerRadius());
    if (auto border = ViewUtils::borderColor(*this)) ViewUtils::setBorderColor(*contentView_, border);
    contentView_->layer()->setBorderWidth(layer()->borderWidth());
    contentView_->layer()->allowsEdgeAntialiasing = layer()->allowsEdgeAntialiasing;
    // The qualified call bypasses the override, which would now clear the content view's colour
    // instead of the card's.
    View::setBackgroundColor(std::nullopt);
    setMaskView(nullptr);
    layer()->maskedCorners = AllCorners;
    layer()->setCornerRadius(0);
    ViewUtils::setBorderColor(*this, std::nullopt);
    layer()->setBorderWidth(0);
    contentView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    // The content clips to its corners while the card must not, or the shadow drawn outside its
    // bounds would be lost.
    contentView_->setClipsToBounds(true);
    setClipsToBounds(false);

    // The list is taken before the moves, since addSubview takes each view out of the card. The
    // content view joins the card only after the loop, so it is never asked to contain itself.
    auto subviews = this->subviews();
    for (auto& sub : subviews) contentView_->addSubview(sub);
    addSubview(contentView_);

    ConstraintList copies;
    // Replaces the card by the content view as a constraint's item; other items, and a null second
    // item, pass through unchanged.
    auto swap = [&](const std::shared_ptr<LayoutItem>& item) -> std::shared_ptr<LayoutItem> {
        if (item.get() == this) return contentView_;
        return item;
    };
    // Rebuilds each constraint with the same terms and priority: a label's top tied to the card's
    // top plus 8 becomes the content's top plus 8. One between two subviews gets an identical
    // copy.
    for (auto& c : moved) {
        copies.push_back(LayoutConstraint::create(swap(c->firstItem()), c->firstAttribute(), c->relation(),
                                                  swap(c->secondItem()), c->secondAttribute(), c->multiplier(),
                                                  c->constant()));
        copies.back()->setPriority(c->priority());
    }
    auto pins = ViewUtils::edgeConstraints(*contentView_, *this);
    copies.insert(copies.end(), pins.begin(), pins.end());

    // The shadow's values are copied here before they are cleared on the card, so that it is not
    // drawn twice.
    shadowView_ = View::withFrame(bounds());
    if (auto shadow = ViewUtils::shadowColor(*this)) ViewUtils::setShadowColor(*shadowView_, shadow);
    shadowView_->layer()->setShadowOpacity(layer()->shadowOpacity());
    shadowView_->layer()->setShadowOffset(layer()->shadowOffset());
    shadowView_->layer()->setShadowRadius(layer()->shadowRadius());
    ViewUtils::setShadowColor(*this, std::nullopt);
    layer()->setShadowOpacity(0);
    layer()->setShadowOffset({0, 0});
    layer()->setShadowRadius(0);
    shadowView_->setBackgroundColor(ViewColor::clear());
    shadowView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    shadowView_->setClipsToBounds(false);
    // Index 0 puts the shadow behind the content view.
    insertSubview(shadowView_, 0);
    auto shadowPins = ViewUtils::edgeConstraints(*shadowView_, *this);
    copies.insert(copies.end(), shadowPins.begin(), shadowPins.end());

    // The old constraints go before the new ones come in, so the two sets are never in force
    // together.
    LayoutConstraint::deactivateConstraints(moved);
    LayoutConstraint::activateConstraints(copies);
}

void CardView::layoutSubviews() {
    // The base layout runs first so that the shadow view's bounds are up to date when the path is
    // built.
    View::layoutSubviews();
    if (!shadowView_ || !contentView_) return;
    Rect b = shadowView_->bounds();
    double r = contentView_->layer()->cornerRadius();
    unsigned corners = namedCorners_ ? contentView_->layer()->maskedCorners : AllCorners;
    QPainterPath path;
    if (corners == AllCorners) {
        path.addRoundedRect(QRectF(0, 0, b.size.width, b.size.height), r, r);
    } else {
        // Square corners where the content has none.
        path.addRoundedRect(QRectF(0, 0, b.size.width, b.size.height), r, r);
        // Adds an r by r square over each corner that is not rounded, filling the notch the
        // rounded rectangle left. For a 200 by 100 card with radius 12, a square bottom right
        // corner gets its patch at (188, 88).
        for (unsigned bit : {MinXMinYCorner, MaxXMinYCorner, MinXMaxYCorner, MaxXMaxYCorner}) {
            if (corners & bit) continue;
            double x = (bit == MaxXMinYCorner || bit == MaxXMaxYCorner) ? b.size.width - r : 0;
            double y = (bit == MinXMaxYCorner || bit == MaxXMaxYCorner) ? b.size.height - r : 0;
            QPainterPath square;
            square.addRect(x, y, r, r);
            path = path.united(square);
        }
    }
    // The shadow view has a clear background, so this path is what gives the shadow its shape.
    shadowView_->layer()->setShadowPath(path);
}

}  // namespace lumigra
