// The list of constraints that make room for a pinned colour bar: each joining
// constraint is announced, and a panel that is gone leaves the list with its constraints.

#include "canvas/presenters/CanvasStickyConstraints.h"
#include "platform/view/core/View.h"

#include <gtest/gtest.h>

using namespace lumigra;

TEST(CanvasStickyConstraints, AnnouncesEachJoiningConstraintAndForgetsThoseOfPanelsGone) {
    CanvasStickyConstraints list;
    std::vector<platform::LayoutConstraint*> announced;
    list.joined = [&](const std::shared_ptr<platform::LayoutConstraint>& c) { announced.push_back(c.get()); };
    auto view = platform::View::make();
    auto kept = view->widthAnchor().constraintEqualToConstant(1);
    auto gone = view->heightAnchor().constraintEqualToConstant(2);
    list.add(kept);
    list.add(gone);
    EXPECT_EQ(announced, (std::vector<platform::LayoutConstraint*>{kept.get(), gone.get()}));
    gone.reset();
    const auto alive = list.constraints();
    ASSERT_EQ(alive.size(), 1u);
    EXPECT_EQ(alive[0], kept);
}
