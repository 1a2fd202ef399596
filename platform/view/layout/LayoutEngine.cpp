/*
 * Turns the active constraints and the items they name into one shared solver problem and reads
 * rectangles back from it. Activation counts a reference on the items, brings their pins and size
 * constraints up to date, then adds the constraint itself; deactivation takes the constraint out,
 * releases the items and may give refused constraints another chance. The generation counter moves
 * when the problem changes, so a caller can tell whether an earlier solution still stands. Solved
 * values reach the items' variables in refresh(), which must therefore run before solvedRect().
 */
#include "platform/view/layout/LayoutEngine.h"

#include "platform/view/core/MainThread.h"
#include "platform/view/core/View.h"

#include <algorithm>
#include <cstdio>

namespace lumigra::platform {

LayoutEngine& LayoutEngine::shared() {
    static LayoutEngine engine;
    return engine;
}

// A refusal leaves the solver with the constraints it had, since Solver::addConstraint rebuilds
// itself before rethrowing, so layout goes on with the rest. With an owner the refusal is kept in
// broken_ for a later retry; pins and intrinsic sizes pass null, are logged as unnamed and are not
// retried from there. Other solver exceptions pass through.
void LayoutEngine::addSafely(const solver::Constraint& c, const LayoutConstraint* owner) {
    try {
        solver_.addConstraint(c);
    } catch (const solver::UnsatisfiableConstraint&) {
        if (owner) broken_[owner] = true;
        std::fprintf(stderr,
                     "Unable to simultaneously satisfy constraints: breaking constraint %s (attribute %d, "
                     "constant %g)\n",
                     owner && !owner->identifier.empty() ? owner->identifier.c_str() : "<unnamed>",
                     owner ? int(owner->firstAttribute()) : -1, owner ? owner->constant() : 0.0);
    }
}

void LayoutEngine::removeSafely(const solver::Constraint& c) {
    // Constraints kept by the engine may have been refused earlier, and Solver::removeConstraint
    // throws for one it does not hold.
    if (solver_.hasConstraint(c)) solver_.removeConstraint(c);
}

void LayoutEngine::activate(const std::shared_ptr<LayoutConstraint>& constraint) {
    assertMainThread("LayoutConstraint activate");
    auto first = constraint->firstItem();
    if (!first) return;
    // References are counted per mention, so a constraint between one view's width and height
    // counts that view twice and releases it twice.
    retain(first);
    auto second = constraint->secondItem();
    if (second) retain(second);
    // An item may have moved into a superview since it was pinned to its frame: bring
    // its pins up to date before the new constraint meets them.
    updateItem(items_[first.get()]);
    if (second) updateItem(items_[second.get()]);
    active_.push_back(constraint);
    addSafely(constraint->solverConstraint(), constraint.get());
    touch();
}

void LayoutEngine::deactivate(const std::shared_ptr<LayoutConstraint>& constraint) {
    assertMainThread("LayoutConstraint deactivate");
    auto it = std::find(active_.begin(), active_.end(), constraint);
    if (it == active_.end()) return;
    auto keep = *it;
    active_.erase(it);
    removeSafely(constraint->solverConstraint());
    const bool wasBroken = broken_.erase(constraint.get()) > 0;
    release(constraint->firstItemId());
    if (constraint->secondItemId()) release(constraint->secondItemId());
    // Taking out a constraint that was in force may clear a conflict; a broken one held no place
    // in the solver.
    if (!wasBroken) retryBrokenConstraints();
    touch();
}

void LayoutEngine::retryBrokenConstraints() {
    if (broken_.empty()) return;
    // Activation order decides when two broken constraints cannot both return: the earlier one
    // goes in and the later stays broken.
    for (const auto& constraint : active_) {
        if (!broken_.count(constraint.get())) continue;
        const auto& solverConstraint = constraint->solverConstraint();
        if (solver_.hasConstraint(solverConstraint)) continue;
        try {
            solver_.addConstraint(solverConstraint);
            broken_.erase(constraint.get());
        } catch (const solver::UnsatisfiableConstraint&) {
        }
    }
    touch();
}

void LayoutEngine::constraintChanged(LayoutConstraint& constraint) {
    // The solver finds a constraint by its identity, so the old form must be kept before
    // solverForm_ is cleared, or its equation could no longer be removed.
    auto old = constraint.solverForm_;
    constraint.solverForm_ = {};
    if (old) removeSafely(old);
    broken_.erase(&constraint);
    addSafely(constraint.solverConstraint(), &constraint);
    touch();
}

void LayoutEngine::retain(const std::shared_ptr<LayoutItem>& item) {
    auto& state = items_[item.get()];
    if (state.references++ == 0) {
        state.item = item;
        updateItem(state);
    }
}

void LayoutEngine::release(const LayoutItem* item) {
    auto it = items_.find(item);
    if (it == items_.end()) return;
    if (--it->second.references > 0) return;
    for (auto& c : it->second.pins) removeSafely(c);
    for (auto& c : it->second.intrinsic) removeSafely(c);
    items_.erase(it);
}

void LayoutEngine::forget(const LayoutItem* item) {
    // The walk needs a copy because deactivate() erases from active_.
    auto list = active_;
    for (auto& c : list)
        if (c->firstItemId() == item || c->secondItemId() == item) deactivate(c);
    auto it = items_.find(item);
    if (it != items_.end()) {
        for (auto& c : it->second.pins) removeSafely(c);
        for (auto& c : it->second.intrinsic) removeSafely(c);
        items_.erase(it);
    }
}

void LayoutEngine::itemChanged(LayoutItem& item) {
    auto it = items_.find(&item);
    if (it == items_.end()) return;
    updateItem(it->second);  // counts as a change only when pins or sizes moved
}

namespace {
// Bounds size and center give the frame within the superview, whose origin then shifts it. With a
// superview origin of (10, 20), center (60, 45) and size 100 by 50, x is 10 + 60 - 50 = 20 and y
// is 20 + 45 - 25 = 40.
Rect frameInRoot(const View& view) {
    Point origin{};
    if (auto up = view.superview()) origin = up->layoutOriginInRoot();
    Rect b = view.bounds();
    Point c = view.center();
    return {origin.x + c.x - b.size.width / 2, origin.y + c.y - b.size.height / 2, b.size.width, b.size.height};
}
}  // namespace

void LayoutEngine::updateItem(ItemState& state) {
    auto item = state.item.lock();
    if (!item) return;
    auto* view = dynamic_cast<View*>(item.get());
    auto& vars = item->variables();
    using solver::Expression;
    using solver::Relation;

    // A view without a superview is pinned even when it does not translate its mask. An item that
    // is not a view gets neither pins nor sizes.
    const bool pinned = view && (view->translatesAutoresizingMaskIntoConstraints() || !view->superview());
    if (pinned) {
        Rect r = frameInRoot(*view);
        if (state.pins.empty() || !(r == state.pinnedRect)) {
            // The old equalities leave before the new ones arrive: left = 20 and left = 30 cannot
            // both hold, and the second would be refused.
            for (auto& c : state.pins) removeSafely(c);
            state.pins = {
                {Expression(vars.left) - r.origin.x, Relation::Equal},
                {Expression(vars.top) - r.origin.y, Relation::Equal},
                {Expression(vars.width) - r.size.width, Relation::Equal},
                {Expression(vars.height) - r.size.height, Relation::Equal},
            };
            state.pinnedRect = r;
            for (auto& c : state.pins) addSafely(c, nullptr);
            touch();
        }
    } else if (!state.pins.empty()) {
        for (auto& c : state.pins) removeSafely(c);
        state.pins.clear();
        // A view given its size before it had a superview was pinned to its empty frame
        // then: the size constraints that met the pins come back now.
        retryBrokenConstraints();
    }

    Size intrinsic{NoIntrinsicMetric, NoIntrinsicMetric};
    double priorities[4] = {0, 0, 0, 0};
    if (view && !pinned) {
        intrinsic = view->intrinsicContentSize();
        priorities[0] = view->contentHuggingPriority(LayoutAxis::Horizontal);
        priorities[1] = view->contentCompressionResistancePriority(LayoutAxis::Horizontal);
        priorities[2] = view->contentHuggingPriority(LayoutAxis::Vertical);
        priorities[3] = view->contentCompressionResistancePriority(LayoutAxis::Vertical);
    }
    // refresh() comes through here for its items, so unchanged sizes must return before touch(),
    // or the generation would move at each refresh.
    bool same = intrinsic == state.intrinsicSize && std::equal(priorities, priorities + 4, state.priorities);
    if (same) return;
    for (auto& c : state.intrinsic) removeSafely(c);
    state.intrinsic.clear();
    state.intrinsicSize = intrinsic;
    std::copy(priorities, priorities + 4, state.priorities);
    // The upper bound carries hugging, the lower one compression resistance. For a width of 80
    // with priorities 250 and 750 the weights are about 46 and 100000, so stretching to 90 costs
    // about 464 and shrinking to 70 costs a million. The cap at 999 keeps both below required, so
    // they can give way instead of being refused. A negative size adds no pair on that axis.
    auto addPair = [&](const solver::Variable& v, double size, double hug, double resist) {
        if (size < 0) return;
        state.intrinsic.push_back({Expression(v) - size, Relation::LessOrEqual, solver::strength::fromPriority(std::min(hug, 999.0))});
        state.intrinsic.push_back({Expression(v) - size, Relation::GreaterOrEqual, solver::strength::fromPriority(std::min(resist, 999.0))});
    };
    addPair(vars.width, intrinsic.width, priorities[0], priorities[1]);
    addPair(vars.height, intrinsic.height, priorities[2], priorities[3]);
    for (auto& c : state.intrinsic) addSafely(c, nullptr);
    touch();
}

void LayoutEngine::refresh() {
    for (auto& [id, state] : items_) updateItem(state);
    solver_.updateVariables();
}

bool LayoutEngine::isConstrained(const LayoutItem* item) const { return items_.count(item) > 0; }

Rect LayoutEngine::solvedRect(LayoutItem& item) {
    auto& v = item.variables();
    return {v.left.value(), v.top.value(), v.width.value(), v.height.value()};
}

ConstraintList LayoutEngine::activeConstraints() const { return active_; }

}  // namespace lumigra::platform
