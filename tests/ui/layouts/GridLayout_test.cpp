/*
 * Tests how grid layouts turn a few metrics into item frames, content size and insets, how a
 * one-line strip picks the item to page to, and how a posted appearing configuration is used up.
 * Each test hands its layout to a collection view, which counts items through a pointer to the
 * test's own variable, and lets a layout pass run before it reads the figures. Metrics are plain
 * fields that the layout reads through its overrides, so a test that changes them after that pass
 * must invalidate the layout and lay out again.
 */
#include "platform/foundation/Exception.h"
#include "platform/view/core/Window.h"
#include "ui/layouts/GridLayout.h"

#include <gtest/gtest.h>

using namespace lumigra;
using namespace lumigra::platform;

namespace {

struct Metrics {
    unsigned long lines = 3;
    double ratio = 1.5, lineSpacing = 8, interitem = 5;
    EdgeInsets inset{0, 10, 0, 10};
    bool headerInside = false;
};

template <class Base>
class TestGrid : public Base {
public:
    Metrics m;
    unsigned long lineCount() const override { return m.lines; }
    double aspectRatio() const override { return m.ratio; }
    double minimumLineSpacing() const override { return m.lineSpacing; }
    double minimumInteritemSpacing() const override { return m.interitem; }
    EdgeInsets sectionInset() const override { return m.inset; }
    bool isHeaderInsideContent() const override { return m.headerInside; }
};

// A paging strip keeps the pagination's line count of 1.
class TestStrip : public TestGrid<AnimatedPaginatedGridLayout> {
public:
    unsigned long lineCount() const override { return AnimatedPaginatedGridLayout::lineCount(); }
};

// Overrides nothing, so lineCount reaches GridLayout's own version, which throws. The class can
// still be instantiated because the base leaves no method pure virtual.
class AbstractGrid : public GridLayout {};

// The providers and the cell registration go in before reloadData, so that the layout pass has
// items to place. The count is kept as a pointer: the caller's variable must outlive the view.
std::shared_ptr<CollectionView> collectionFor(std::shared_ptr<CollectionViewLayout> layout, Size size, long* count) {
    auto cv = CollectionView::create(Rect(0, 0, size.width, size.height), std::move(layout));
    cv->numberOfItemsProvider = [count](CollectionView&, long) { return *count; };
    cv->registerCell("cell", [] { return View::make<AnimatedCollectionViewCell>(); });
    cv->cellProvider = [](CollectionView& v, IndexPath ip) { return v.dequeueReusableCell("cell", ip); };
    cv->reloadData();
    cv->layoutIfNeeded();
    return cv;
}

}  // namespace

TEST(GridLayout, ItemSizesFramesAndContentFollowTheMetrics) {
    long count = 7;
    auto grid = std::shared_ptr<TestGrid<GridLayout>>(new TestGrid<GridLayout>());
    auto cv = collectionFor(grid, Size(320, 480), &count);
    // The width of 320 less insets of 10 on either side and two gaps of 5 leaves 290 for three
    // columns.
    EXPECT_EQ(grid->itemSize(), Size(96, 145));  // trunc(290 / 3), trunc(1.5 × 96.67)
    // Item 4 is the second in the second row: x is 96 + 5 and y is 145 + 8. The section inset is
    // not part of the frames; it goes to the view's content inset.
    EXPECT_EQ(grid->frames()[4], Rect(101, 153, 96, 145));
    EXPECT_EQ(grid->collectionViewContentSize(), Size(300, 3 * 145 + 2 * 8));
    EXPECT_EQ(cv->contentInset(), (EdgeInsets{0, 10, 0, 10}));
    // Seven items end at index 6, so index 7 is one past the last and gets null.
    EXPECT_FALSE(grid->layoutAttributesForItemAtIndexPath({0, 7}));

    // A header inside the content moves every item and grows the content; outside, it
    // grows the top inset instead and lies above the content.
    grid->headerReferenceSize = Size(300, 40);
    grid->m.headerInside = true;
    cv->invalidateLayout();
    cv->layoutIfNeeded();
    EXPECT_EQ(grid->frames()[4].origin.y, 193);
    EXPECT_EQ(grid->collectionViewContentSize().height, 3 * 145 + 2 * 8 + 40);
    grid->m.headerInside = false;
    cv->invalidateLayout();
    cv->layoutIfNeeded();
    EXPECT_EQ(grid->frames()[4].origin.y, 153);
    EXPECT_EQ(cv->contentInset().top, 40);
    // The outside header starts at y -40, so the rect must reach above the content to meet it.
    auto attributes = grid->layoutAttributesForElementsInRect(Rect(-10, -40, 320, 100));
    ASSERT_FALSE(attributes.empty());
    EXPECT_EQ(attributes.front()->elementKind, CollectionElementKindSectionHeader);
    EXPECT_EQ(attributes.front()->frame, Rect(-10, -40, 300, 40));

    AbstractGrid abstract;
    EXPECT_THROW(abstract.lineCount(), Exception);
}

TEST(GridLayout, StripsPageToTheItemUnderTheCentre) {
    long count = 5;
    auto strip = std::shared_ptr<TestStrip>(new TestStrip());
    strip->scrollDirection = ScrollDirection::Horizontal;
    strip->m = {1, 1.0, 20, 0, {0, 0, 0, 0}, false};
    strip->footerReferenceSize = Size(30, 100);
    auto cv = collectionFor(strip, Size(300, 100), &count);
    // Items 100 wide every 120 points; a 300-point view's centre lies 150 in.
    EXPECT_EQ(strip->frames()[1], Rect(120, 0, 100, 100));
    EXPECT_EQ(cv->contentInset().right, 30);  // the footer lies outside the content

    struct Case { double centre; long item; };
    // Item 0 ends at 100 and item 1 starts at 120. In the gap the nearer item wins, and the exact
    // middle, 110, goes to the earlier one. 590 lies past the content's end at 580 and still gives
    // the last item.
    for (auto [centre, item] : std::vector<Case>{{50, 0}, {105, 0}, {110, 0}, {115, 1}, {590, 4}}) {
        SCOPED_TRACE(centre);
        EXPECT_EQ(strip->indexPathForProposedContentOffset(Point(centre - 150, 0))->item, item);
    }
    cv->setContentOffset(Point(50 - 150, 0));
    EXPECT_DOUBLE_EQ(strip->progress(), 0);
    // The centres of items 0 and 1 are 50 and 170, so a view centred on 110 is halfway: (110 - 50)
    // / 120.
    cv->setContentOffset(Point(110 - 150, 0));
    EXPECT_DOUBLE_EQ(strip->progress(), 0.5);

    cv->setContentOffset(Point(20, 0));  // centre 170: item 1
    // A velocity of 0.3 stays with item 1, at 1 × 120, while 0.8 moves one item on or back, to 240
    // or 0.
    EXPECT_EQ(strip->targetContentOffsetForProposedContentOffset(Point(30, 0), Point(0.3, 0)), Point(120, 0));
    EXPECT_EQ(strip->targetContentOffsetForProposedContentOffset(Point(30, 0), Point(0.8, 0)), Point(240, 0));
    EXPECT_EQ(strip->targetContentOffsetForProposedContentOffset(Point(30, 0), Point(-0.8, 0)), Point(0, 0));
    cv->setContentOffset(Point(380, 0));  // the last item
    // Item 4 has no next item, so the same velocity stays at 4 × 120.
    EXPECT_EQ(strip->targetContentOffsetForProposedContentOffset(Point(385, 0), Point(0.8, 0)), Point(480, 0));
}

TEST(GridLayout, AnAppearingConfigurationChangesOnlyTheNextInsertionThere) {
    long count = 3;
    auto grid = std::shared_ptr<TestGrid<AnimatedGridLayout>>(new TestGrid<AnimatedGridLayout>());
    auto cv = collectionFor(grid, Size(320, 480), &count);
    auto pulse = BasicAnimation::withKeyPath("opacity");
    grid->postAppearingConfiguration(
        [pulse](CollectionViewLayoutAttributes& a) {
            // The cast is unchecked: it relies on AnimatedGridLayout making attributes of this
            // type.
            static_cast<AnimatedCollectionViewLayoutAttributes&>(a).animation = pulse;
        },
        {0, 1});
    // Asking for item 0 must not use up the configuration posted for item 1.
    auto first = grid->initialLayoutAttributesForAppearingItemAtIndexPath({0, 0});
    EXPECT_DOUBLE_EQ(first->alpha, 0);  // no configuration there: the default fade
    EXPECT_TRUE(grid->hasAppearingConfigurations());

    // The count goes up first, since the view's provider reads it through the pointer.
    count = 4;
    cv->insertItemsAtIndexPaths({{0, 1}});
    EXPECT_FALSE(grid->hasAppearingConfigurations());
    auto again = grid->initialLayoutAttributesForAppearingItemAtIndexPath({0, 1});
    EXPECT_FALSE(std::static_pointer_cast<AnimatedCollectionViewLayoutAttributes>(again)->animation);
}
