/*
 * Checks the collection view from layout to prefetching: lines of items, cell reuse, snapshot
 * differences, animated updates and wrong counts. A fixture puts a 320 by 480 grid in a window and
 * feeds it through a diffable data source, so a test applies a snapshot, lets layout or virtual
 * time run and reads the cells back by index path. Animations move only when a test advances the
 * shared frame clock. One test drives a second view with its own provider callbacks, and another
 * needs no view and works on a snapshot alone.
 */
#include "platform/view/animation/FrameClock.h"
#include "platform/view/collection/DiffableDataSource.h"
#include "platform/view/collection/FlowLayout.h"
#include "platform/view/core/Window.h"

#include <gtest/gtest.h>

using namespace lumigra::platform;

namespace {

// Holds the item last written by the cell provider. A reused cell keeps its old text until it is
// overwritten, so tests can read here which item a cell stands for.
struct ItemCell : CollectionViewCell {
    std::string item;
};

using Snapshot = DiffableDataSourceSnapshot<std::string, std::string>;
using DataSource = CollectionViewDiffableDataSource<std::string, std::string>;

class CollectionViewTest : public ::testing::Test {
protected:
    // Three 100-point items and two 10-point gaps make exactly 320, so a line holds three items
    // and lines start 110 points apart. The index paths and frames expected below rest on these
    // numbers.
    void SetUp() override {
        FrameClock::shared().useVirtualTime();
        window = Window::create(Rect(0, 0, 320, 480));
        layout = FlowLayout::create();
        layout->itemSize = Size(100, 100);
        layout->minimumInteritemSpacing = 10;
        layout->minimumLineSpacing = 10;
        view = CollectionView::create(Rect(0, 0, 320, 480), layout);
        window->addSubview(view);
        view->registerCell("item", [this] {
            // Counts cells really built, as opposed to reused, which is how the scrolling test
            // sees that reuse works.
            ++made;
            return View::make<ItemCell>();
        });
        source = DataSource::create(view, [](CollectionView& cv, IndexPath ip, const std::string& item) {
            auto cell = std::static_pointer_cast<ItemCell>(cv.dequeueReusableCell("item", ip));
            cell->item = item;
            return cell;
        });
    }
    // Adds each section before its items, since appendItems names the section it adds to. A
    // repeated identifier makes the append throw.
    Snapshot snapshotOf(const std::vector<std::pair<std::string, std::vector<std::string>>>& sections) {
        Snapshot s;
        for (auto& [section, items] : sections) {
            s.appendSections({section});
            s.appendItems(items, section);
        }
        return s;
    }
    std::shared_ptr<ItemCell> cellAt(IndexPath ip) { return std::static_pointer_cast<ItemCell>(view->cellForItem(ip)); }
    // What the visible cells show, in index path order.
    std::vector<std::string> shown() {
        std::vector<std::string> out;
        // Goes through the cells and not the data source, so a cell left with a stale item shows
        // up as a wrong name.
        for (auto& ip : view->indexPathsForVisibleItems()) out.push_back(cellAt(ip)->item);
        return out;
    }

    std::shared_ptr<Window> window;
    std::shared_ptr<FlowLayout> layout;
    std::shared_ptr<CollectionView> view;
    std::shared_ptr<DataSource> source;
    int made = 0;
};

std::vector<std::string> names(int count, const std::string& prefix = "i") {
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) out.push_back(prefix + std::to_string(i));
    return out;
}

}  // namespace

TEST_F(CollectionViewTest, FlowLaysOutLinesAndScrollingReusesCells) {
    source->applySnapshot(snapshotOf({{"s", names(60)}}), false);
    // Three 100-point items per 320-point line; 20 lines of 110 less the last gap.
    EXPECT_EQ(view->contentSize(), Size(320, 20 * 110 - 10));
    EXPECT_EQ(view->layoutAttributesForItemAtIndexPath({0, 4})->frame, Rect(110, 110, 100, 100));
    EXPECT_EQ(shown().front(), "i0");
    const int madeAtFirst = made;
    EXPECT_EQ(madeAtFirst, 15);  // five lines reach into 480 points

    for (double y = 0; y <= 1000; y += 50) {
        view->setContentOffset(Point(0, y));
        view->layoutIfNeeded();
    }
    EXPECT_EQ(shown().front(), "i27");
    EXPECT_LE(made, madeAtFirst + 3);  // later lines reuse the cells scrolled away
    EXPECT_EQ(view->indexPathForItemAtPoint(Point(250, 1000 + 5)), (IndexPath{0, 29}));
}

TEST_F(CollectionViewTest, SnapshotDifferencesBecomeDeletesInsertsAndMovesThatKeepCells) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::vector<std::string>>> before, after;
        // Deleted paths count in the old snapshot and inserted ones in the new: b leaves from {0,
        // 1}, x arrives at {0, 0}. A move pairs the old path with the new. Items shifted only by
        // their neighbours are not listed, nor are those that come with a new section.
        std::vector<IndexPath> deleted, inserted;
        std::vector<std::pair<IndexPath, IndexPath>> moved;
    };
    for (auto& c : std::vector<Case>{
             {"delete and insert", {{"s", {"a", "b", "c"}}}, {{"s", {"x", "a", "c"}}}, {{0, 1}}, {{0, 0}}, {}},
             {"swap moves one item", {{"s", {"a", "b", "c", "d"}}}, {{"s", {"a", "d", "b", "c"}}}, {}, {},
              {{{0, 3}, {0, 1}}}},
             {"across sections", {{"s", {"a", "b"}}, {"t", {"c"}}}, {{"s", {"a"}}, {"t", {"b", "c"}}}, {}, {},
              {{{0, 1}, {1, 0}}}},
             {"a new section brings its items", {{"s", {"a"}}}, {{"s", {"a"}}, {"n", {"b", "c"}}}, {}, {}, {}},
         }) {
        SCOPED_TRACE(c.name);
        auto before = snapshotOf(c.before), after = snapshotOf(c.after);
        auto d = SnapshotDifference<std::string, std::string>::between(before, after);
        EXPECT_EQ(d.deletedItems, c.deleted);
        EXPECT_EQ(d.insertedItems, c.inserted);
        EXPECT_EQ(d.movedItems, c.moved);

        source->applySnapshot(before, false);
        // Holding the old cells also keeps their addresses from going to new ones, so the pointer
        // comparison below proves identity.
        std::map<std::string, std::shared_ptr<CollectionViewCell>> cellsBefore;
        for (auto& cell : view->visibleCells()) cellsBefore[std::static_pointer_cast<ItemCell>(cell)->item] = cell;
        source->applySnapshot(after, true);
        FrameClock::shared().advance(0.5);
        view->layoutIfNeeded();
        EXPECT_EQ(shown(), after.itemIdentifiers());
        // Items that stay keep their cell, now at its new place.
        for (auto& item : after.itemIdentifiers()) {
            if (!cellsBefore.count(item)) continue;
            auto ip = *source->indexPathForItemIdentifier(item);
            EXPECT_EQ(view->cellForItem(ip), cellsBefore[item]) << item;
            EXPECT_EQ(view->cellForItem(ip)->frame(), view->layoutAttributesForItemAtIndexPath(ip)->frame) << item;
        }
    }
}

TEST_F(CollectionViewTest, BatchUpdatesAnimateFromAndToTheLayoutsAttributes) {
    source->applySnapshot(snapshotOf({{"s", {"a", "b", "c"}}}), false);
    // Both cells are fetched before the update, because {0, 2} no longer exists once b is gone.
    auto leaving = cellAt({0, 1});
    auto moving = cellAt({0, 2});
    auto next = source->snapshot();
    next.deleteItems({"b"});
    bool done = false;
    source->applySnapshot(next, true, [&] { done = true; });
    // Halfway: the disappearing cell fades, the survivor slides from 220 to 110.
    FrameClock::shared().advance(0.15);
    EXPECT_GT(leaving->layer()->presentation<double>("opacity"), 0.0);
    EXPECT_LT(leaving->layer()->presentation<double>("opacity"), 1.0);
    // Position is the layer's centre, so a 100-point cell whose left edge goes from 220 to 110
    // moves from 270 to 160. The strict bounds fail if it jumps straight to either end.
    auto x = moving->layer()->presentation<Point>("position").x;
    EXPECT_GT(x, 160.0);
    EXPECT_LT(x, 270.0);
    EXPECT_FALSE(done);
    FrameClock::shared().advance(0.3);
    EXPECT_TRUE(done);
    EXPECT_FALSE(leaving->superview());
    EXPECT_EQ(moving->frame(), Rect(110, 0, 100, 100));
}

TEST_F(CollectionViewTest, AnUpdateThatDoesNotAddUpReloadsInsteadOfCrashing) {
    std::vector<std::string> items{"a", "b"};
    auto plain = CollectionView::create(Rect(0, 0, 320, 480), FlowLayout::listLayout(44));
    window->addSubview(plain);
    plain->registerCell("row", [] { return View::make<ItemCell>(); });
    // Reads items by reference, so the count follows the vector as soon as it grows, before the
    // view is told of any insertion.
    plain->numberOfItemsProvider = [&](CollectionView&, long) { return long(items.size()); };
    plain->cellProvider = [&](CollectionView& cv, IndexPath ip) {
        auto cell = std::static_pointer_cast<ItemCell>(cv.dequeueReusableCell("row", ip));
        cell->item = items[size_t(ip.item)];
        return cell;
    };
    plain->layoutIfNeeded();
    EXPECT_EQ(plain->cellForItem({0, 1})->frame(), Rect(0, 44, 320, 44));  // full-width rows

    items.push_back("c");
    // Two old rows plus two claimed insertions make four, but the provider now says three. The
    // view ends up with the provider's count and asks for cells afresh, so c appears in row 2.
    plain->insertItemsAtIndexPaths({{0, 0}, {0, 1}});  // claims two new items; there is one
    plain->layoutIfNeeded();
    EXPECT_EQ(plain->numberOfItemsInSection(0), 3);
    EXPECT_EQ(std::static_pointer_cast<ItemCell>(plain->cellForItem({0, 2}))->item, "c");
    EXPECT_THROW(plain->dequeueReusableCell("unknown", {0, 0}), std::invalid_argument);
}

TEST(DiffableSnapshot, RefusesDuplicateAndUnknownIdentifiersWithoutChangingAnything) {
    Snapshot s;
    EXPECT_THROW(s.appendItems({"a"}), std::invalid_argument);  // no section yet
    s.appendSections({"s"});
    s.appendItems({"a", "b"});
    EXPECT_THROW(s.appendItems({"a"}), std::invalid_argument);
    // The repeat is within the list itself, so the first c must not stay behind when the second is
    // refused.
    EXPECT_THROW(s.appendItems({"c", "c"}), std::invalid_argument);
    EXPECT_THROW(s.appendSections({"s"}), std::invalid_argument);
    EXPECT_THROW(s.moveItemAfterItem("a", "zzz"), std::invalid_argument);
    EXPECT_EQ(s.itemIdentifiers(), (std::vector<std::string>{"a", "b"}));
    s.moveItemAfterItem("a", "b");
    s.insertItemsBeforeItem({"x"}, "b");
    EXPECT_EQ(s.itemIdentifiers(), (std::vector<std::string>{"x", "b", "a"}));
}

// The prefetch hook asks for the items up to one screen ahead in the direction of
// scrolling, each once while it stays on screen or ahead; turning back lets go of those
// ahead, which are asked for again when the grid turns towards them once more.
TEST_F(CollectionViewTest, PrefetchAsksForTheItemsAheadOncePerBatch) {
    std::vector<std::vector<long>> batches;
    view->prefetchItemsAtIndexPaths = [&](CollectionView&, const std::vector<IndexPath>& paths) {
        std::vector<long> items;
        for (auto& path : paths) items.push_back(path.item);
        batches.push_back(items);
    };
    const auto range = [](long from, long to) {
        std::vector<long> out;
        for (long i = from; i <= to; ++i) out.push_back(i);
        return out;
    };
    source->applySnapshot(snapshotOf({{"s", names(60)}}), false);
    view->layoutIfNeeded();
    // Lines 0–4 show (110 points each, three items a line); lines 5–8 are the next screen.
    ASSERT_EQ(batches.size(), 1u);
    EXPECT_EQ(batches[0], range(15, 26));
    view->setNeedsLayout();
    view->layoutIfNeeded();
    EXPECT_EQ(batches.size(), 1u);  // nothing new ahead

    struct Step {
        double y;
        std::vector<long> asked;  // empty: no batch
    };
    for (const auto& step : std::vector<Step>{{100, range(27, 29)},   // line 9 comes within a screen
                                              {120, {}},              // nothing new
                                              {50, {}},               // back up: line 0 is on screen already
                                              {60, range(15, 29)}}) { // down again: asked afresh
        SCOPED_TRACE(step.y);
        const auto before = batches.size();
        view->setContentOffset(Point(0, step.y));
        view->layoutIfNeeded();
        if (step.asked.empty()) {
            EXPECT_EQ(batches.size(), before);
        } else {
            ASSERT_EQ(batches.size(), before + 1);
            EXPECT_EQ(batches.back(), step.asked);
        }
    }
}
