#pragma once

// The layout constraints of panels that must make room for a pinned colour bar on the
// canvas's trailing edge. A panel lists the constraint that holds it to that edge as it
// comes in (written so a larger constant moves it away from the edge); the colour bar
// shifts every listed constraint by its width while it is pinned, and a constraint that
// joins while a bar is pinned is shifted at once by whoever listens to `joined`.
// Constraints are held weakly: they leave the list with the panel that made them.

#include "platform/view/layout/LayoutConstraint.h"

#include <functional>
#include <memory>
#include <vector>

namespace lumigra {

class CanvasStickyConstraints {
public:
    void add(const std::shared_ptr<platform::LayoutConstraint>& constraint);
    // The listed constraints still alive, in the order they joined.
    std::vector<std::shared_ptr<platform::LayoutConstraint>> constraints();

    // Told of every constraint as it joins (the colour panels: a pinned bar shifts it).
    std::function<void(const std::shared_ptr<platform::LayoutConstraint>& constraint)> joined;

private:
    std::vector<std::weak_ptr<platform::LayoutConstraint>> constraints_;
};

}  // namespace lumigra
