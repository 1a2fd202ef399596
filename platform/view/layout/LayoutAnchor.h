/*
 * Describes one attribute of a layout item and offers methods that relate it to another anchor or
 * to a constant. An anchor is a small value that holds its item weakly, so keeping one does not
 * keep the item alive. Each method returns a new constraint, which the caller must hold and
 * activate.
 */
#pragma once

// Anchors make constraints readable: view->leadingAnchor().constraintEqualTo(
// other->leadingAnchor(), 8). X anchors relate to X anchors, Y to Y, dimensions to
// dimensions or constants. The constraints come back inactive.

#include "platform/view/layout/LayoutConstraint.h"

namespace lumigra::platform {

class LayoutAnchor {
public:
    enum class Kind { X, Y, Dimension };
    LayoutAnchor(std::weak_ptr<LayoutItem> item, LayoutAttribute attribute, Kind kind)
        : item_(std::move(item)), attribute_(attribute), kind_(kind) {}

    // Null once the item has been destroyed.
    std::shared_ptr<LayoutItem> item() const { return item_.lock(); }
    LayoutAttribute attribute() const { return attribute_; }
    Kind kind() const { return kind_; }

    std::shared_ptr<LayoutConstraint> constraintEqualTo(const LayoutAnchor& other, double constant = 0) const;
    std::shared_ptr<LayoutConstraint> constraintGreaterThanOrEqualTo(const LayoutAnchor& other, double constant = 0) const;
    std::shared_ptr<LayoutConstraint> constraintLessThanOrEqualTo(const LayoutAnchor& other, double constant = 0) const;

    // Dimension anchors only.
    std::shared_ptr<LayoutConstraint> constraintEqualToConstant(double constant) const;
    std::shared_ptr<LayoutConstraint> constraintGreaterThanOrEqualToConstant(double constant) const;
    std::shared_ptr<LayoutConstraint> constraintLessThanOrEqualToConstant(double constant) const;
    // The multiplier needs all three arguments: constraintEqualTo(other, 2) adds a constant of 2,
    // while constraintEqualTo(other, 2, 0) asks for twice the other anchor.
    std::shared_ptr<LayoutConstraint> constraintEqualTo(const LayoutAnchor& other, double multiplier,
                                                        double constant) const;

private:
    std::shared_ptr<LayoutConstraint> make(const LayoutAnchor* other, LayoutRelation relation, double multiplier,
                                           double constant) const;
    std::weak_ptr<LayoutItem> item_;
    // Together with the item this decides the constraint; the kind is not passed on.
    LayoutAttribute attribute_;
    Kind kind_;
};

}  // namespace lumigra::platform
