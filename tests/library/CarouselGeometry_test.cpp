// The carousel's paging arithmetic and the rules the library's transitions place
// snapshots by.

#include "library/screens/folders/FoldersLayout.h"
#include "library/screens/transitions/LibraryTransitions.h"

#include <gtest/gtest.h>

namespace lumigra::library {
namespace {

using platform::Point;
using platform::Rect;
using platform::Size;

TEST(CarouselGeometry, CoversPageOneAtATime) {
    const FoldersLayout wide(Size{1024, 768}, false);
    EXPECT_DOUBLE_EQ(wide.itemSize().width, 502);
    EXPECT_DOUBLE_EQ(wide.pitch(), 566);
    // Each cover's offset centres it.
    for (std::size_t i : {0u, 1u, 7u}) EXPECT_EQ(wide.centredIndex(wide.offsetForIndex(i), 10), i);

    struct Case {
        double proposedShift;  // from cover 3's offset, in points
        double velocity;       // points per millisecond
        std::size_t rest;
    };
    const Case cases[] = {
        {0, 0, 3},      // no flick: stays
        {0, 0.6, 4},    // a flick onward moves one cover
        {0, -0.6, 2},   // and back
        {0, 0.4, 3},    // too slow to page
        {300, 0, 4},    // dragged past half a cover
        {-300, 0, 2},
    };
    for (const auto& c : cases) {
        const Point proposed = wide.offsetForIndex(3) + Point{c.proposedShift, 0};
        EXPECT_EQ(wide.restingIndex(proposed, 3, c.velocity, 10), c.rest) << c.proposedShift << " " << c.velocity;
    }
    // Never past the ends.
    EXPECT_EQ(wide.restingIndex(wide.offsetForIndex(9), 9, 2, 10), 9u);
    EXPECT_EQ(wide.restingIndex(wide.offsetForIndex(0), 0, -2, 10), 0u);
}

TEST(CarouselGeometry, NeighboursShrinkAwayFromTheCentre) {
    const FoldersLayout wide(Size{1024, 768}, false);
    const Point centred = wide.offsetForIndex(2);
    EXPECT_DOUBLE_EQ(wide.scaleForIndex(2, centred), 1);
    EXPECT_DOUBLE_EQ(wide.scaleForIndex(3, centred), 0.9);  // more than a cover width away
    EXPECT_NEAR(wide.scaleForIndex(2, centred + Point{251, 0}), 0.95, 1e-9);  // half a cover away
    EXPECT_DOUBLE_EQ(wide.scaleForIndex(5, centred), 0.9);
    const FoldersLayout narrow(Size{320, 700}, true);
    EXPECT_DOUBLE_EQ(narrow.scaleForIndex(3, narrow.offsetForIndex(1)), 1);
    // Only the covers in sight get views, however many there are.
    const auto [from, to] = wide.visibleRange(wide.offsetForIndex(50), 100);
    EXPECT_LE(to - from, 3u);
    EXPECT_LE(from, 50u);
    EXPECT_GT(to, 50u);
}

TEST(TransitionRules, SnapshotsKeepTheirProportions) {
    struct Case {
        Size size;
        double maxW, maxH;
        Size fitted;
    };
    const Case cases[] = {
        {{400, 300}, 300, 240, {300, 225}},  // fitted to the width only
        {{600, 900}, 300, 240, {160, 240}},  // to the width, then to the height it then has
        {{100, 50}, 300, 240, {100, 50}},    // small enough already
        {{0, 50}, 300, 240, {0, 0}},         // nothing to show
    };
    for (const auto& c : cases) {
        const auto fitted = fitSnapshotSize(c.size, c.maxW, c.maxH);
        EXPECT_DOUBLE_EQ(fitted.width, c.fitted.width);
        EXPECT_DOUBLE_EQ(fitted.height, c.fitted.height);
        if (c.size.width > 0) EXPECT_NEAR(fitted.width / fitted.height, c.size.width / c.size.height, 1e-9);
    }
}

TEST(TransitionRules, CoversLeaveByTheNearerEdgeAndGrowOntoTheirTarget) {
    const Rect container(0, 0, 1000, 800);
    EXPECT_EQ(offScreenFrame(Rect(100, 100, 200, 100), container, false), Rect(-900, 100, 200, 100));
    EXPECT_EQ(offScreenFrame(Rect(400, 100, 200, 100), container, false), Rect(1400, 100, 200, 100));  // the middle: right
    EXPECT_EQ(offScreenFrame(Rect(100, 350, 200, 100), container, true), Rect(100, 1150, 200, 100));    // the middle: down
    const auto t = coverTransform(Rect(0, 0, 100, 50), Rect(300, 300, 200, 100));
    // The cover's centre (50, 25) lands on (400, 350) at twice its width, scaled about its centre.
    EXPECT_DOUBLE_EQ(t.a, 2);
    EXPECT_DOUBLE_EQ(t.tx, 350);
    EXPECT_DOUBLE_EQ(t.ty, 325);
}

}  // namespace
}  // namespace lumigra::library
