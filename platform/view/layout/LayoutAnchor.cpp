/*
 * Builds layout constraints from anchors. The public methods differ only in the relation,
 * multiplier and constant they pass to make(), which reads the items and attributes and calls
 * LayoutConstraint::create(). Nothing here activates the result.
 */
#include "platform/view/layout/LayoutAnchor.h"

namespace lumigra::platform {

// A null other anchor means a comparison with the constant alone: there is no second item and its
// attribute is NotAnAttribute. An item that has already gone is likewise passed on as null.
std::shared_ptr<LayoutConstraint> LayoutAnchor::make(const LayoutAnchor* other, LayoutRelation relation,
                                                     double multiplier, double constant) const {
    return LayoutConstraint::create(item(), attribute_, relation, other ? other->item() : nullptr,
                                    other ? other->attribute_ : LayoutAttribute::NotAnAttribute, multiplier,
                                    constant);
}

std::shared_ptr<LayoutConstraint> LayoutAnchor::constraintEqualTo(const LayoutAnchor& o, double c) const {
    return make(&o, LayoutRelation::Equal, 1, c);
}
std::shared_ptr<LayoutConstraint> LayoutAnchor::constraintGreaterThanOrEqualTo(const LayoutAnchor& o, double c) const {
    return make(&o, LayoutRelation::GreaterThanOrEqual, 1, c);
}
std::shared_ptr<LayoutConstraint> LayoutAnchor::constraintLessThanOrEqualTo(const LayoutAnchor& o, double c) const {
    return make(&o, LayoutRelation::LessThanOrEqual, 1, c);
}
// The multiplier has no effect here, as there is no second item to scale.
std::shared_ptr<LayoutConstraint> LayoutAnchor::constraintEqualToConstant(double c) const {
    return make(nullptr, LayoutRelation::Equal, 1, c);
}
std::shared_ptr<LayoutConstraint> LayoutAnchor::constraintGreaterThanOrEqualToConstant(double c) const {
    return make(nullptr, LayoutRelation::GreaterThanOrEqual, 1, c);
}
std::shared_ptr<LayoutConstraint> LayoutAnchor::constraintLessThanOrEqualToConstant(double c) const {
    return make(nullptr, LayoutRelation::LessThanOrEqual, 1, c);
}
// With m = 0.5 and c = 10, an other dimension of 200 gives 110.
std::shared_ptr<LayoutConstraint> LayoutAnchor::constraintEqualTo(const LayoutAnchor& o, double m, double c) const {
    return make(&o, LayoutRelation::Equal, m, c);
}

}  // namespace lumigra::platform
