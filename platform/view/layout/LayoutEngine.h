#pragma once

// Holds every active constraint of the process in one incremental solver. Views that
// still translate their autoresizing masks are pinned to their frames (four required
// equalities, refreshed before each read); views laid out by constraints get optional
// constraints from their intrinsic content size (hugging and compression resistance).
// A required constraint that cannot hold is reported and left out, as the layout must
// go on.

#include "platform/graphics/Geometry.h"
#include "platform/view/layout/LayoutConstraint.h"
#include "platform/view/layout/Solver.h"

#include <cstdint>
#include <map>

namespace lumigra::platform {

class LayoutEngine {
public:
    static LayoutEngine& shared();

    void activate(const std::shared_ptr<LayoutConstraint>& constraint);
    void deactivate(const std::shared_ptr<LayoutConstraint>& constraint);
    // Constant or priority changed.
    void constraintChanged(LayoutConstraint& constraint);
    // The item's autoresizing translation or intrinsic size changed.
    void itemChanged(LayoutItem& item);
    // The item is being destroyed: its constraints leave the solver.
    void forget(const LayoutItem* item);

    // Brings pins up to date and writes the solution into the items' variables.
    void refresh();
    bool isConstrained(const LayoutItem* item) const;
    // Solved rectangle of an item in its top-level view's coordinates.
    Rect solvedRect(LayoutItem& item);
    std::uint64_t generation() const { return generation_; }
    ConstraintList activeConstraints() const;
    bool isBroken(const LayoutConstraint* constraint) const { return broken_.count(constraint) > 0; }

private:
    struct ItemState {
        std::weak_ptr<LayoutItem> item;
        int references = 0;
        std::vector<solver::Constraint> pins;
        Rect pinnedRect;
        std::vector<solver::Constraint> intrinsic;
        Size intrinsicSize{-2, -2};
        double priorities[4] = {0, 0, 0, 0};
    };
    void retain(const std::shared_ptr<LayoutItem>& item);
    void release(const LayoutItem* item);
    void updateItem(ItemState& state);
    void addSafely(const solver::Constraint& c, const LayoutConstraint* owner);
    void removeSafely(const solver::Constraint& c);
    void touch() { ++generation_; }
    // Adds again the constraints broken so far: a conflict may have gone (an item no
    // longer pinned to its frame, a constraint deactivated).
    void retryBrokenConstraints();

    solver::Solver solver_;
    std::map<const LayoutItem*, ItemState> items_;
    std::vector<std::shared_ptr<LayoutConstraint>> active_;
    std::map<const LayoutConstraint*, bool> broken_;
    std::uint64_t generation_ = 1;
};

}  // namespace lumigra::platform
