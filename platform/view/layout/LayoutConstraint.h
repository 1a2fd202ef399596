#pragma once

// One linear relation between two layout attributes:
//   first.attribute  relation  multiplier × second.attribute + constant
// with a priority from 1 to 1000 (1000: required). Active constraints take part in
// layout; items are held weakly, so a constraint never keeps a view alive.

#include "platform/view/layout/LayoutItem.h"

#include <memory>
#include <string>
#include <vector>

namespace lumigra::platform {

class LayoutConstraint : public Object {
public:
    static std::shared_ptr<LayoutConstraint> create(const std::shared_ptr<LayoutItem>& firstItem,
                                                    LayoutAttribute firstAttribute, LayoutRelation relation,
                                                    const std::shared_ptr<LayoutItem>& secondItem,
                                                    LayoutAttribute secondAttribute, double multiplier,
                                                    double constant);

    std::shared_ptr<LayoutItem> firstItem() const { return firstItem_.lock(); }
    std::shared_ptr<LayoutItem> secondItem() const { return secondItem_.lock(); }
    const LayoutItem* firstItemId() const { return firstId_; }
    const LayoutItem* secondItemId() const { return secondId_; }
    LayoutAttribute firstAttribute() const { return firstAttribute_; }
    LayoutAttribute secondAttribute() const { return secondAttribute_; }
    LayoutRelation relation() const { return relation_; }
    double multiplier() const { return multiplier_; }

    double constant() const { return constant_; }
    void setConstant(double constant);
    double priority() const { return priority_; }
    // Clamped to 1…1000. An active constraint cannot change between required and
    // optional (the change is ignored).
    void setPriority(double priority);

    bool isActive() const { return active_; }
    void setActive(bool active);

    std::string identifier;

    // Batch forms: all changes settle in one layout pass.
    static void activateConstraints(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints);
    static void deactivateConstraints(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints);

    // The solver form of this constraint (rebuilt when its constant or priority change).
    solver::Constraint solverConstraint();

    ~LayoutConstraint() override;

private:
    friend class LayoutEngine;
    LayoutConstraint() = default;
    std::weak_ptr<LayoutItem> firstItem_, secondItem_;
    const LayoutItem* firstId_ = nullptr;
    const LayoutItem* secondId_ = nullptr;
    LayoutAttribute firstAttribute_ = LayoutAttribute::NotAnAttribute;
    LayoutAttribute secondAttribute_ = LayoutAttribute::NotAnAttribute;
    LayoutRelation relation_ = LayoutRelation::Equal;
    double multiplier_ = 1;
    double constant_ = 0;
    double priority_ = 1000;
    bool active_ = false;
    solver::Constraint solverForm_;
};

using ConstraintList = std::vector<std::shared_ptr<LayoutConstraint>>;

}  // namespace lumigra::platform
