// The files grid's packing, on plain lists of natural sizes.

#include "common/MainLoop.h"
#include "library/screens/files/FilesIPadLayout.h"
#include "library/screens/files/FilesKeys.h"
#include "library/screens/files/FilesIPhoneLayout.h"
#include "platform/view/collection/CollectionView.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace lumigra::library {
namespace {

using platform::Rect;
using platform::Size;

const Size kLandscape(4, 3), kPortrait(3, 4), kUnknown(0, 0);

// Wide windows: two rows scrolling sideways.
TEST(FilesLayoutTest, WideRowsTakeTheShorterRowTopOnATie) {
    const Size tile(293, 220);  // a landscape tile, h = 220
    const double w = tile.width, h = tile.height;
    struct Case {
        const char* name;
        std::vector<Size> sizes;
        double line, interitem;
        std::vector<Rect> frames;
        double contentWidth;
    };
    const double l = 35, s = 35;
    const double p = h / (4.0 / 3.0);  // a portrait tile's width
    const std::vector<Case> cases{
        {"four landscape alternate",
         {kLandscape, kLandscape, kLandscape, kLandscape},
         l, s,
         {{0, 0, w, h}, {0, s + h, w, h}, {std::trunc(w + l), 0, w, h}, {std::trunc(w + l), s + h, w, h}},
         2 * (w + l) - l},
        {"a portrait first, then three landscape",
         {kPortrait, kLandscape, kLandscape, kLandscape},
         l, s,
         {{0, 0, p, h}, {0, s + h, w, h}, {std::trunc(p + l), 0, w, h}, {std::trunc(w + l), s + h, w, h}},
         std::trunc(w + l) + w},
        {"an unknown size is laid out landscape",
         {kUnknown, kPortrait},
         l, s,
         {{0, 0, w, h}, {0, s + h, p, h}},
         w},
        {"the activities' wider gaps",
         {kLandscape, kLandscape, kLandscape},
         80, 80,
         {{0, 0, w, h}, {0, 80 + h, w, h}, {std::trunc(w + 80), 0, w, h}},
         std::trunc(w + 80) + w},
        {"an empty folder", {}, l, s, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto r = FilesIPadLayout::pack(c.sizes, tile, c.line, c.interitem, 2 * h + c.interitem);
        ASSERT_EQ(r.frames.size(), c.frames.size());
        for (std::size_t i = 0; i < c.frames.size(); ++i) EXPECT_EQ(r.frames[i], c.frames[i]) << "tile " << i;
        EXPECT_DOUBLE_EQ(r.contentSize.width, c.contentWidth);
        EXPECT_DOUBLE_EQ(r.contentSize.height, 2 * h + c.interitem);
    }
}

// A wide grid on screen: its insets follow its height, its rows fill the space between,
// it bounces only sideways, and the Activities folder's link views fill the gap under
// their tiles.
struct WideGrid {
    std::shared_ptr<FilesIPadLayout> layout = std::make_shared<FilesIPadLayout>();
    std::shared_ptr<platform::CollectionView> view;
    std::vector<Size> sizes;
    int sizeQueries = 0;

    WideGrid(std::vector<Size> natural, Size bounds) : sizes(std::move(natural)) {
        view = platform::CollectionView::create(Rect(0, 0, bounds.width, bounds.height), layout);
        view->numberOfItemsProvider = [this](platform::CollectionView&, long) { return long(sizes.size()); };
        view->registerCell("tile", [] { return platform::View::make<AnimatedCollectionViewCell>(); });
        view->cellProvider = [](platform::CollectionView& v, IndexPath ip) { return v.dequeueReusableCell("tile", ip); };
        layout->naturalSize = [this](long item) {
            ++sizeQueries;
            return sizes[std::size_t(item)];
        };
        view->reloadData();
        view->layoutIfNeeded();
    }
};

TEST(FilesLayoutTest, WideGridSitsBetweenItsInsetsAndHoldsLinkViews) {
    WideGrid grid({kLandscape, kPortrait, kLandscape}, Size(1024, 768));
    const double margin = 768.0 * 150 / 768;
    EXPECT_EQ(grid.view->contentInset(), (platform::EdgeInsets{150, 40, 150, 100}));
    const double h = std::trunc((768 - 2 * margin - 35) / 2);
    EXPECT_EQ(grid.layout->itemSize(), Size(std::trunc(h * 4 / 3), h));
    EXPECT_DOUBLE_EQ(grid.layout->collectionViewContentSize().height, 768 - 2 * margin);
    EXPECT_TRUE(grid.view->alwaysBounceHorizontal);
    EXPECT_FALSE(grid.view->alwaysBounceVertical);
    EXPECT_FALSE(grid.layout->isCompact());

    grid.layout->setShowsActivityLinks(true);
    grid.view->invalidateLayout();
    grid.view->layoutIfNeeded();
    const auto& frames = grid.layout->frames();
    EXPECT_DOUBLE_EQ(frames[1].minY(), frames[0].maxY() + 80);  // the rows 80 apart
    auto link = grid.layout->layoutAttributesForSupplementaryViewOfKind("link", {0, 1});
    ASSERT_TRUE(link);
    EXPECT_EQ(link->frame, Rect(frames[1].minX(), frames[1].maxY(), frames[1].size.width, 80));

    // A narrow layout made for a new display takes the spacings over.
    auto narrow = FilesLayout::make(true);
    narrow->copySpacingsFrom(*grid.layout);
    EXPECT_TRUE(narrow->isCompact());
    EXPECT_DOUBLE_EQ(narrow->minimumLineSpacing(), 80);
    EXPECT_DOUBLE_EQ(narrow->minimumInteritemSpacing(), 25);
}

// A tile whose size is not known yet is laid out landscape, and once it shows the grid
// reloads after the pass to lay it out with the size known by then; a size that stays
// unknown does not reload the grid over and over.
TEST(FilesLayoutTest, AnEstimatedTileOnScreenReloadsTheGridOnce) {
    WideGrid grid({kUnknown, kLandscape, kUnknown}, Size(1024, 768));
    EXPECT_EQ(grid.layout->estimatedItems(), (std::set<long>{0, 2}));
    const double w = grid.layout->frames()[1].size.width;  // a landscape tile's
    EXPECT_DOUBLE_EQ(grid.layout->frames()[0].size.width, w);
    grid.sizes[0] = kPortrait;  // the thumbnail arrived meanwhile
    const int before = grid.sizeQueries;
    ASSERT_TRUE(testing::pumpMainLoopUntil([&] {
        grid.view->layoutIfNeeded();
        return grid.layout->estimatedItems() == std::set<long>{2};
    }));
    EXPECT_LT(grid.layout->frames()[0].size.width, w);
    EXPECT_EQ(grid.sizeQueries, before + 2);  // only the two estimated tiles asked again
    // Item 2 stays unknown: after the reload that looked at it, nothing more is queued.
    const int queries = grid.sizeQueries;
    for (int i = 0; i < 20; ++i) {
        platform::RunLoop::main().runOnce();
        grid.view->layoutIfNeeded();
    }
    EXPECT_EQ(grid.sizeQueries, queries);
}

// Packing again from a changed tile keeps the tiles before it and gives the same frames
// as packing everything: the rows pick up where they ended.
TEST(FilesLayoutTest, WideRowsPackedAgainFromAChangedTileMatchAWholePacking) {
    const Size tile(293, 220);
    std::vector<Size> before;
    for (int i = 0; i < 40; ++i) before.push_back(i % 3 == 0 ? kPortrait : i % 7 == 0 ? kUnknown : kLandscape);
    struct Case {
        const char* name;
        std::vector<std::size_t> turned;
    };
    for (const auto& c : std::vector<Case>{{"the first tile", {0}},
                                           {"one in the middle", {17}},
                                           {"the last tile", {39}},
                                           {"several, both rows", {5, 6, 22}},
                                           {"the only bottom tile so far", {1}}}) {
        SCOPED_TRACE(c.name);
        auto after = before;
        for (auto i : c.turned) after[i] = after[i] == kPortrait ? kLandscape : kPortrait;
        for (double caption : {0.0, FilesLayout::kCaptionHeight}) {
            const auto whole = FilesIPadLayout::pack(after, tile, 35, 35, 475, caption);
            auto previous = FilesIPadLayout::pack(before, tile, 35, 35, 475, caption);
            const auto again = FilesIPadLayout::pack(after, tile, 35, 35, 475, caption, c.turned.front(), previous);
            EXPECT_EQ(again.frames, whole.frames);
            EXPECT_EQ(again.contentSize, whole.contentSize);
        }
    }
}

// The narrow rows too: packing again from a changed tile (which may pair anew with the
// one before it) gives the frames of packing everything.
TEST(FilesLayoutTest, NarrowRowsPackedAgainFromAChangedTileMatchAWholePacking) {
    const Size item(150, 200);
    const double W = 325;
    std::vector<Size> before{Size(W, 50), Size(0, 0)};  // the new-drawing row, then one folded away
    for (int i = 0; i < 30; ++i) before.push_back(i % 3 == 0 ? kPortrait : kLandscape);
    for (std::vector<std::size_t> turned : std::vector<std::vector<std::size_t>>{
             {2}, {3}, {4}, {10}, {11, 12}, {31}, {1}, {0}}) {
        SCOPED_TRACE(turned.front());
        auto after = before;
        for (auto i : turned)
            after[i] = i == 0 ? Size(W, 0) : i == 1 ? Size(W, 40) : after[i] == kPortrait ? kLandscape : kPortrait;
        const auto whole = FilesIPhoneLayout::pack(after, W, item, 25, 25, 600);
        auto previous = FilesIPhoneLayout::pack(before, W, item, 25, 25, 600);
        const auto again = FilesIPhoneLayout::pack(after, W, item, 25, 25, 600, turned.front(), previous);
        EXPECT_EQ(again.frames, whole.frames);
        EXPECT_EQ(again.contentSize, whole.contentSize);
    }
}

// A tile that turns once its drawing's orientation is known asks for its own size alone;
// the grid's frames are those of a whole pass. Any other invalidation before the pass
// (new data, a new size) makes it a whole pass.
TEST(FilesLayoutTest, ATurnedTileAsksOnlyItsOwnSizeAgain) {
    std::vector<Size> sizes(200, kLandscape);
    WideGrid grid(sizes, Size(1920, 1080));
    ASSERT_EQ(grid.layout->naturalSizeQueries(), 200);
    const auto wholePass = [&] {
        return FilesIPadLayout::pack(grid.sizes, grid.layout->itemSize(), 35, 35,
                                     grid.layout->collectionViewContentSize().height, FilesLayout::kCaptionHeight)
            .frames;
    };

    grid.sizes[50] = kPortrait;
    grid.sizes[120] = kPortrait;
    grid.view->invalidateLayoutOfItems({{0, 120}, {0, 50}});
    grid.view->layoutIfNeeded();
    EXPECT_EQ(grid.layout->naturalSizeQueries(), 202);
    EXPECT_EQ(grid.layout->frames(), wholePass());
    EXPECT_LT(grid.layout->frames()[50].size.width, grid.layout->frames()[49].size.width);

    // An unknown size becomes estimated, and known again leaves the estimated ones.
    grid.sizes[7] = kUnknown;
    grid.view->invalidateLayoutOfItems({{0, 7}});
    grid.view->layoutIfNeeded();
    EXPECT_EQ(grid.layout->estimatedItems(), (std::set<long>{7}));
    grid.sizes[7] = kPortrait;
    grid.view->invalidateLayoutOfItems({{0, 7}});
    grid.view->layoutIfNeeded();
    EXPECT_TRUE(grid.layout->estimatedItems().empty());
    EXPECT_EQ(grid.layout->naturalSizeQueries(), 204);
    EXPECT_EQ(grid.layout->frames(), wholePass());

    struct Case {
        const char* name;
        std::function<void()> alsoInvalidate;
    };
    for (const auto& c : std::vector<Case>{{"a data reload", [&] { grid.view->reloadData(); }},
                                           {"a whole invalidation", [&] { grid.view->invalidateLayout(); }},
                                           {"a new height", [&] { grid.view->setFrame(Rect(0, 0, 1920, 900)); }}}) {
        SCOPED_TRACE(c.name);
        const long queries = grid.layout->naturalSizeQueries();
        grid.sizes[3] = grid.sizes[3] == kPortrait ? kLandscape : kPortrait;
        grid.sizes[150] = grid.sizes[150] == kPortrait ? kLandscape : kPortrait;  // changed, not said
        grid.view->invalidateLayoutOfItems({{0, 3}});
        c.alsoInvalidate();
        grid.view->layoutIfNeeded();
        EXPECT_EQ(grid.layout->naturalSizeQueries(), queries + 200);
        EXPECT_EQ(grid.layout->frames(), wholePass());
    }
}

// With the name at a tile's foot, the picture above it keeps the drawing's proportions,
// so a thumbnail fills its tile's picture exactly.
TEST(FilesLayoutTest, ANamedTilesPictureKeepsTheDrawingsProportions) {
    const double caption = FilesLayout::kCaptionHeight;
    const auto r = FilesIPadLayout::pack({kLandscape, kPortrait, kUnknown}, Size(200, 150), 35, 35, 335, caption);
    ASSERT_EQ(r.frames.size(), 3u);
    for (const auto& frame : r.frames) EXPECT_DOUBLE_EQ(frame.size.height, 150);
    EXPECT_DOUBLE_EQ(r.frames[0].size.width, std::trunc((150 - caption) * 4 / 3));
    EXPECT_DOUBLE_EQ(r.frames[1].size.width, (150 - caption) * 3 / 4);
    EXPECT_DOUBLE_EQ(r.frames[2].size.width, r.frames[0].size.width);
}

// On the wide grid the arrows follow the rows: Left and Right along a row, Up and Down
// between the two; and a focused tile off screen is brought just into sight.
TEST(FilesLayoutTest, ArrowsFollowTheWideRows) {
    // portrait, landscape ×4: top row 0, 2, 4; bottom row 1, 3.
    const auto r = FilesIPadLayout::pack({kPortrait, kLandscape, kLandscape, kLandscape, kLandscape}, Size(200, 150),
                                         35, 35, 335);
    struct Case {
        std::size_t from;
        FilesKey key;
        std::optional<std::size_t> to;
    };
    for (const auto& c : std::vector<Case>{{0, FilesKey::Right, 2}, {2, FilesKey::Right, 4}, {4, FilesKey::Right, {}},
                                           {4, FilesKey::Left, 2}, {0, FilesKey::Left, {}}, {1, FilesKey::Right, 3},
                                           {0, FilesKey::Down, 1}, {4, FilesKey::Down, 3}, {3, FilesKey::Up, 2},
                                           {2, FilesKey::Up, {}}, {3, FilesKey::Down, {}}}) {
        SCOPED_TRACE(::testing::Message() << c.from << " key " << int(c.key));
        EXPECT_EQ(neighbourTile(r.frames, c.from, c.key), c.to);
    }

    const platform::Point lo(-40, -100), hi(900, -100);
    const Rect shown(0, -100, 500, 400);
    EXPECT_EQ(offsetShowingTile(shown, Rect(100, 0, 200, 150), lo, hi), platform::Point(0, -100));   // in sight
    EXPECT_EQ(offsetShowingTile(shown, Rect(450, 0, 200, 150), lo, hi), platform::Point(150, -100)); // just inside
    EXPECT_EQ(offsetShowingTile(shown, Rect(-30, 0, 200, 150), lo, hi), platform::Point(-30, -100)); // to the start
    EXPECT_EQ(offsetShowingTile(shown, Rect(1300, 0, 200, 150), lo, hi), platform::Point(900, -100)); // at most the end
}

// Narrow windows: rows scrolling down, kept as they were.
TEST(FilesLayoutTest, NarrowRowsPackWithoutHoles) {
    const Size item(150, 200);
    const double W = 325, l = 25, s = 25, a = 4.0 / 3.0;
    const double pair = (W - s) / (a + 1 / a);
    // landscape, landscape, portrait: the first takes the row, the other two share one.
    auto r = FilesIPhoneLayout::pack({kLandscape, kLandscape, kPortrait}, W, item, l, s, 0);
    EXPECT_EQ(r.frames[0], Rect(0, 0, W, W / a));
    EXPECT_DOUBLE_EQ(r.frames[1].size.height, pair);
    EXPECT_DOUBLE_EQ(r.frames[1].size.width, a * pair);
    EXPECT_DOUBLE_EQ(r.frames[2].minX(), s + a * pair);
    EXPECT_DOUBLE_EQ(r.frames[2].size.width, (W - s) / (a * a + 1));
    // Two portraits side by side; a single portrait keeps the default tile; the content
    // is at least one screen high, an empty folder's too.
    r = FilesIPhoneLayout::pack({kPortrait, kPortrait}, W, item, l, s, 0);
    EXPECT_EQ(r.frames[1], Rect(s + item.width, 0, item.width, item.height));
    r = FilesIPhoneLayout::pack({kPortrait}, W, item, l, s, 900);
    EXPECT_EQ(r.frames[0], Rect(0, 0, 150, 200));
    EXPECT_DOUBLE_EQ(r.contentSize.height, 900);
    r = FilesIPhoneLayout::pack({}, W, item, l, s, 900);
    EXPECT_EQ(r.contentSize, Size(W, 900));
}

}  // namespace
}  // namespace lumigra::library
