/*
 * Holds one relation between two layout attributes and translates it into the solver's form when
 * asked. The translation is cached in solverForm_. Changes to an inactive constraint just clear
 * that cache, while changes to an active one are reported to the shared LayoutEngine, which is
 * also told of every switch between active and inactive.
 */
#include "platform/view/layout/LayoutConstraint.h"

#include "platform/view/layout/LayoutEngine.h"

#include <algorithm>

namespace lumigra::platform {

std::shared_ptr<LayoutConstraint> LayoutConstraint::create(const std::shared_ptr<LayoutItem>& firstItem,
                                                           LayoutAttribute firstAttribute, LayoutRelation relation,
                                                           const std::shared_ptr<LayoutItem>& secondItem,
                                                           LayoutAttribute secondAttribute, double multiplier,
                                                           double constant) {
    auto c = std::shared_ptr<LayoutConstraint>(new LayoutConstraint());
    c->firstItem_ = firstItem;
    // The raw addresses still identify the items after the weak pointers have expired; they are
    // for comparing, not for reaching the item.
    c->firstId_ = firstItem.get();
    c->secondItem_ = secondItem;
    c->secondId_ = secondItem.get();
    c->firstAttribute_ = firstAttribute;
    c->secondAttribute_ = secondItem ? secondAttribute : LayoutAttribute::NotAnAttribute;
    c->relation_ = relation;
    c->multiplier_ = multiplier;
    c->constant_ = constant;
    return c;
}

LayoutConstraint::~LayoutConstraint() = default;

solver::Constraint LayoutConstraint::solverConstraint() {
    if (solverForm_) return solverForm_;
    auto first = firstItem();
    // An item that is gone counts as zero on the left, and on the right leaves just the constant.
    solver::Expression lhs = first ? first->expressionFor(firstAttribute_) : solver::Expression(0.0);
    solver::Expression rhs(constant_);
    if (auto second = secondItem()) rhs = second->expressionFor(secondAttribute_) * multiplier_ + constant_;
    solver::Relation relation = relation_ == LayoutRelation::Equal ? solver::Relation::Equal
                                : relation_ == LayoutRelation::LessThanOrEqual ? solver::Relation::LessOrEqual
                                                                               : solver::Relation::GreaterOrEqual;
    // Both sides are moved to the left, so the solver compares lhs - rhs with zero.
    solverForm_ = solver::Constraint(lhs - rhs, relation, solver::strength::fromPriority(priority_));
    return solverForm_;
}

void LayoutConstraint::setConstant(double constant) {
    if (constant == constant_) return;
    constant_ = constant;
    // An active constraint keeps its old solver form at this point, and the engine is told of the
    // change instead.
    if (active_) LayoutEngine::shared().constraintChanged(*this);
    else solverForm_ = {};
}

void LayoutConstraint::setPriority(double priority) {
    priority = std::clamp(priority, 1.0, 1000.0);
    if (priority == priority_) return;
    // While active, 1000 to 750 is ignored but 500 to 750 goes through. To cross the boundary,
    // deactivate first, set the priority and activate again.
    if (active_ && ((priority >= 1000) != (priority_ >= 1000))) return;
    priority_ = priority;
    if (active_) LayoutEngine::shared().constraintChanged(*this);
    else solverForm_ = {};
}

void LayoutConstraint::setActive(bool active) {
    if (active == active_) return;
    // Needs a shared owner, which create() guarantees because the constructor is private.
    auto self = std::static_pointer_cast<LayoutConstraint>(shared_from_this());
    // Set before calling the engine, so code reached from there sees the new state and a repeated
    // call returns early.
    active_ = active;
    if (active) LayoutEngine::shared().activate(self);
    else LayoutEngine::shared().deactivate(self);
}

void LayoutConstraint::activateConstraints(const ConstraintList& constraints) {
    // Null entries are skipped, and constraints already active are left alone by setActive().
    for (const auto& c : constraints)
        if (c) c->setActive(true);
}

void LayoutConstraint::deactivateConstraints(const ConstraintList& constraints) {
    for (const auto& c : constraints)
        if (c) c->setActive(false);
}

}  // namespace lumigra::platform
