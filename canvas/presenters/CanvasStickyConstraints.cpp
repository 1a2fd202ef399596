#include "canvas/presenters/CanvasStickyConstraints.h"

namespace lumigra {

void CanvasStickyConstraints::add(const std::shared_ptr<platform::LayoutConstraint>& constraint) {
    if (!constraint) return;
    constraints();  // drops the dead ones, so the list never grows with panels come and gone
    constraints_.push_back(constraint);
    if (joined) joined(constraint);
}

std::vector<std::shared_ptr<platform::LayoutConstraint>> CanvasStickyConstraints::constraints() {
    std::vector<std::shared_ptr<platform::LayoutConstraint>> alive;
    std::vector<std::weak_ptr<platform::LayoutConstraint>> kept;
    for (const auto& weak : constraints_) {
        if (auto constraint = weak.lock()) {
            alive.push_back(constraint);
            kept.push_back(weak);
        }
    }
    constraints_ = std::move(kept);
    return alive;
}

}  // namespace lumigra
