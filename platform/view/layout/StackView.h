#pragma once

// Lays out its arranged subviews in a row or column with constraints: spacing between
// them, a distribution along the axis (fill by intrinsic sizes, equal sizes, equal
// spacing) and an alignment across it, optionally inside its layout margins. Hidden
// arranged views take no space.

#include "platform/view/core/View.h"

namespace lumigra::platform {

enum class StackDistribution { Fill, FillEqually, EqualSpacing };
enum class StackAlignment { Fill, Leading, Center, Trailing };

class StackView : public View {
public:
    static std::shared_ptr<StackView> create(LayoutAxis axis = LayoutAxis::Horizontal);

    LayoutAxis axis() const { return axis_; }
    void setAxis(LayoutAxis axis) { axis_ = axis; rebuild(); }
    StackDistribution distribution() const { return distribution_; }
    void setDistribution(StackDistribution d) { distribution_ = d; rebuild(); }
    StackAlignment alignment() const { return alignment_; }
    void setAlignment(StackAlignment a) { alignment_ = a; rebuild(); }
    double spacing() const { return spacing_; }
    void setSpacing(double spacing) { spacing_ = spacing; rebuild(); }
    bool layoutMarginsRelativeArrangement() const { return marginsRelative_; }
    void setLayoutMarginsRelativeArrangement(bool on) { marginsRelative_ = on; rebuild(); }

    const std::vector<std::shared_ptr<View>>& arrangedSubviews() const { return arranged_; }
    void addArrangedSubview(const std::shared_ptr<View>& view);
    void insertArrangedSubview(const std::shared_ptr<View>& view, size_t index);
    void removeArrangedSubview(const std::shared_ptr<View>& view);
    // Re-creates the arrangement constraints (after hiding or showing an arranged view).
    void rebuild();

    double baselineOffsetFromTop(bool last) const override;
    void willRemoveSubview(const std::shared_ptr<View>& subview) override;
    void layoutSubviews() override;

protected:
    StackView() = default;

private:
    LayoutAxis axis_ = LayoutAxis::Horizontal;
    StackDistribution distribution_ = StackDistribution::Fill;
    StackAlignment alignment_ = StackAlignment::Fill;
    double spacing_ = 0;
    bool marginsRelative_ = false;
    std::vector<std::shared_ptr<View>> arranged_;
    ConstraintList constraints_;
    bool rebuildPending_ = false;
    friend class View;
};

}  // namespace lumigra::platform
