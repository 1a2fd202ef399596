/*
 * Gives a layout item its solver variables on first use and turns its attributes into linear
 * expressions over them. Anchors only name an item and an attribute; the expressions are what the
 * solver can relate. An item with variables takes its constraints out of the shared engine when it
 * dies.
 */
#include "platform/view/layout/LayoutItem.h"

#include "platform/view/layout/LayoutAnchor.h"
#include "platform/view/layout/LayoutEngine.h"

namespace lumigra::platform {

LayoutItem::~LayoutItem() {
    // The engine calls variables() when it takes an item on, so an item without variables has no
    // entry there to remove.
    if (variables_) LayoutEngine::shared().forget(this);
}

LayoutItem::Variables& LayoutItem::variables() {
    if (!variables_) variables_ = Variables{};
    return *variables_;
}

// Only left, top, width and height are unknowns; the other edges and the centers are sums of them.
// With left 20 and width 100, Right is 120 and CenterX is 20 + 0.5 × 100 = 70.
solver::Expression LayoutItem::expressionFor(LayoutAttribute attribute) {
    using solver::Expression;
    auto& v = variables();
    switch (attribute) {
    case LayoutAttribute::Left:
    case LayoutAttribute::Leading: return Expression(v.left);
    case LayoutAttribute::Right:
    case LayoutAttribute::Trailing: return Expression(v.left) + Expression(v.width);
    case LayoutAttribute::Top: return Expression(v.top);
    case LayoutAttribute::Bottom: return Expression(v.top) + Expression(v.height);
    case LayoutAttribute::Width: return Expression(v.width);
    case LayoutAttribute::Height: return Expression(v.height);
    case LayoutAttribute::CenterX: return Expression(v.left) + Expression(v.width, 0.5);
    case LayoutAttribute::CenterY: return Expression(v.top) + Expression(v.height, 0.5);
    // The offset enters as a plain number when the expression is built, so a baseline that moves
    // later does not reach expressions already made.
    case LayoutAttribute::FirstBaseline: return Expression(v.top) + baselineOffsetFromTop(false);
    case LayoutAttribute::LastBaseline: return Expression(v.top) + baselineOffsetFromTop(true);
    case LayoutAttribute::NotAnAttribute: return Expression(0.0);
    }
    return Expression(0.0);
}

namespace {
// shared_from_this() needs an item already owned by a shared_ptr, so anchors cannot be asked for
// in a constructor. The weak pointer keeps an anchor from prolonging its item's life.
std::weak_ptr<LayoutItem> weakItem(LayoutItem* item) {
    return std::static_pointer_cast<LayoutItem>(item->shared_from_this());
}
}  // namespace

using Kind = LayoutAnchor::Kind;
LayoutAnchor LayoutItem::leadingAnchor() { return {weakItem(this), LayoutAttribute::Leading, Kind::X}; }
LayoutAnchor LayoutItem::trailingAnchor() { return {weakItem(this), LayoutAttribute::Trailing, Kind::X}; }
LayoutAnchor LayoutItem::leftAnchor() { return {weakItem(this), LayoutAttribute::Left, Kind::X}; }
LayoutAnchor LayoutItem::rightAnchor() { return {weakItem(this), LayoutAttribute::Right, Kind::X}; }
LayoutAnchor LayoutItem::topAnchor() { return {weakItem(this), LayoutAttribute::Top, Kind::Y}; }
LayoutAnchor LayoutItem::bottomAnchor() { return {weakItem(this), LayoutAttribute::Bottom, Kind::Y}; }
LayoutAnchor LayoutItem::widthAnchor() { return {weakItem(this), LayoutAttribute::Width, Kind::Dimension}; }
LayoutAnchor LayoutItem::heightAnchor() { return {weakItem(this), LayoutAttribute::Height, Kind::Dimension}; }
LayoutAnchor LayoutItem::centerXAnchor() { return {weakItem(this), LayoutAttribute::CenterX, Kind::X}; }
LayoutAnchor LayoutItem::centerYAnchor() { return {weakItem(this), LayoutAttribute::CenterY, Kind::Y}; }

}  // namespace lumigra::platform
