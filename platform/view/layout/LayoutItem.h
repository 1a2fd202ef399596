#pragma once

// Anything constraints can place: views and layout guides. Each has four solver
// variables (left, top, width, height) in its top-level view's coordinates, created
// when a constraint first refers to it.

#include "platform/view/core/Responder.h"
#include "platform/view/layout/SolverTypes.h"

#include <memory>
#include <optional>

namespace lumigra::platform {

class View;
class LayoutAnchor;

enum class LayoutAttribute {
    NotAnAttribute,
    Left, Right, Top, Bottom, Leading, Trailing, Width, Height, CenterX, CenterY,
    LastBaseline, FirstBaseline,
};

enum class LayoutRelation { LessThanOrEqual = -1, Equal = 0, GreaterThanOrEqual = 1 };

enum class LayoutAxis { Horizontal, Vertical };

struct LayoutPriority {
    static constexpr double required = 1000;
    static constexpr double defaultHigh = 750;
    static constexpr double dragThatCanResizeScene = 510;
    static constexpr double defaultLow = 250;
    static constexpr double fittingSizeLevel = 50;
};

class LayoutItem : public Responder {
public:
    struct Variables {
        solver::Variable left, top, width, height;
    };
    Variables& variables();
    bool hasVariables() const { return variables_.has_value(); }

    // The linear expression of an attribute (baselines: top plus the view's offset).
    solver::Expression expressionFor(LayoutAttribute attribute);

    // The view that owns this item's coordinate space (a guide's owning view, a view's
    // superview), used to place solved frames.
    virtual std::shared_ptr<View> owningViewForLayout() const = 0;
    virtual double baselineOffsetFromTop(bool last) const { (void)last; return 0; }

    LayoutAnchor leadingAnchor();
    LayoutAnchor trailingAnchor();
    LayoutAnchor leftAnchor();
    LayoutAnchor rightAnchor();
    LayoutAnchor topAnchor();
    LayoutAnchor bottomAnchor();
    LayoutAnchor widthAnchor();
    LayoutAnchor heightAnchor();
    LayoutAnchor centerXAnchor();
    LayoutAnchor centerYAnchor();

    ~LayoutItem() override;

private:
    std::optional<Variables> variables_;
};

}  // namespace lumigra::platform
