/*
 * Turns an ordered list of child views into layout constraints along one axis and across it.
 * Changing the list or a setting drops the whole constraint set and builds a new one from the
 * current state. Taking an arranged view out of the view tree works in two steps instead: the
 * constraints go at once, and rebuildPending_ leaves the new set to the next layout pass.
 */
#include "platform/view/layout/StackView.h"

#include <algorithm>

namespace lumigra::platform {

std::shared_ptr<StackView> StackView::create(LayoutAxis axis) {
    auto s = View::make<StackView>();
    s->axis_ = axis;
    return s;
}

// The size is read before an already arranged view is taken out, so adding A to [A, B, C] asks for
// index 3, which the insert clamps to 2, and A ends up last.
void StackView::addArrangedSubview(const std::shared_ptr<View>& view) { insertArrangedSubview(view, arranged_.size()); }

void StackView::insertArrangedSubview(const std::shared_ptr<View>& view, size_t index) {
    std::erase(arranged_, view);
    arranged_.insert(arranged_.begin() + long(std::min(index, arranged_.size())), view);
    view->setTranslatesAutoresizingMaskIntoConstraints(false);
    // Must come before rebuild, which skips views whose superview is not this stack.
    if (view->superview().get() != this) addSubview(view);
    rebuild();
}

// The view stays a subview; it only loses its place in the order and its arrangement constraints.
void StackView::removeArrangedSubview(const std::shared_ptr<View>& view) {
    std::erase(arranged_, view);
    rebuild();
}

void StackView::willRemoveSubview(const std::shared_ptr<View>& subview) {
    if (std::find(arranged_.begin(), arranged_.end(), subview) == arranged_.end()) return;
    // These constraints may refer to the leaving view, so the whole set goes now; several removals
    // before the next layout share one rebuild.
    LayoutConstraint::deactivateConstraints(constraints_);
    constraints_.clear();
    std::erase(arranged_, subview);
    // Rebuilt once the view is out of the tree.
    setNeedsLayout();
    rebuildPending_ = true;
}

void StackView::rebuild() {
    rebuildPending_ = false;
    LayoutConstraint::deactivateConstraints(constraints_);
    constraints_.clear();
    // Skipped views leave no gap behind: with B hidden in [A, B, C], C is spaced directly from A.
    std::vector<std::shared_ptr<View>> shown;
    for (auto& v : arranged_)
        if (!v->isHidden() && v->superview().get() == this) shown.push_back(v);
    if (shown.empty()) return;
    const bool horizontal = axis_ == LayoutAxis::Horizontal;
    auto self = std::static_pointer_cast<View>(shared_from_this());
    std::shared_ptr<LayoutItem> frame = self;
    if (marginsRelative_) frame = layoutMarginsGuide();
    auto leadOf = [&](LayoutItem& i) { return horizontal ? i.leadingAnchor() : i.topAnchor(); };
    auto trailOf = [&](LayoutItem& i) { return horizontal ? i.trailingAnchor() : i.bottomAnchor(); };
    auto crossLead = [&](LayoutItem& i) { return horizontal ? i.topAnchor() : i.leadingAnchor(); };
    auto crossTrail = [&](LayoutItem& i) { return horizontal ? i.bottomAnchor() : i.trailingAnchor(); };
    auto crossCenter = [&](LayoutItem& i) { return horizontal ? i.centerYAnchor() : i.centerXAnchor(); };
    auto length = [&](LayoutItem& i) { return horizontal ? i.widthAnchor() : i.heightAnchor(); };

    constraints_.push_back(leadOf(*shown.front()).constraintEqualTo(leadOf(*frame)));
    constraints_.push_back(trailOf(*shown.back()).constraintEqualTo(trailOf(*frame)));
    for (size_t i = 1; i < shown.size(); ++i) {
        // With FillEqually, three views and a spacing of 8 in a width of 316 get (316 - 16) / 3 =
        // 100 each.
        auto gap = distribution_ == StackDistribution::EqualSpacing
                       ? leadOf(*shown[i]).constraintGreaterThanOrEqualTo(trailOf(*shown[i - 1]), spacing_)
                       : leadOf(*shown[i]).constraintEqualTo(trailOf(*shown[i - 1]), spacing_);
        constraints_.push_back(gap);
        if (distribution_ == StackDistribution::FillEqually)
            constraints_.push_back(length(*shown[i]).constraintEqualTo(length(*shown[0])));
    }
    for (auto& v : shown) {
        switch (alignment_) {
        case StackAlignment::Fill:
            constraints_.push_back(crossLead(*v).constraintEqualTo(crossLead(*frame)));
            constraints_.push_back(crossTrail(*v).constraintEqualTo(crossTrail(*frame)));
            break;
        case StackAlignment::Leading:
            constraints_.push_back(crossLead(*v).constraintEqualTo(crossLead(*frame)));
            constraints_.push_back(crossTrail(*v).constraintLessThanOrEqualTo(crossTrail(*frame)));
            break;
        case StackAlignment::Trailing:
            constraints_.push_back(crossTrail(*v).constraintEqualTo(crossTrail(*frame)));
            constraints_.push_back(crossLead(*v).constraintGreaterThanOrEqualTo(crossLead(*frame)));
            break;
        // Keeping the leading edge inside is enough here: a centred view overhangs both sides
        // equally or neither.
        case StackAlignment::Center:
            constraints_.push_back(crossCenter(*v).constraintEqualTo(crossCenter(*frame)));
            constraints_.push_back(crossLead(*v).constraintGreaterThanOrEqualTo(crossLead(*frame)));
            break;
        }
    }
    LayoutConstraint::activateConstraints(constraints_);
    setNeedsLayout();
}

void StackView::layoutSubviews() {
    // Has to run before the base layout so that this pass already works with the new constraints.
    if (rebuildPending_) rebuild();
    View::layoutSubviews();
}

double StackView::baselineOffsetFromTop(bool last) const {
    if (arranged_.empty()) return 0;
    const auto& v = last ? arranged_.back() : arranged_.front();
    return v->frame().origin.y + v->baselineOffsetFromTop(last);
}

}  // namespace lumigra::platform
