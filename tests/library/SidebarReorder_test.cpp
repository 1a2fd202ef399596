// Dragging a folder row to another place of the sidebar: the keys written, and the order
// the sidebar and the carousel show afterwards.

#include "library/disk/LibraryLayout.h"
#include "library/ordering/OrderingKey.h"
#include "library/presenter/FolderPresenter.h"
#include "library/screens/common/LibraryNotifications.h"
#include "library/screens/sidebar/SidebarModel.h"
#include "library/screens/sidebar/SidebarReorder.h"
#include "support/LibraryFixture.h"

#include <gtest/gtest.h>

namespace lumigra::library {
namespace {

std::string key(int order) { return "1:20260101000000-1:" + std::to_string(10000 + order); }

std::vector<std::string> keys(std::initializer_list<int> orders) {
    std::vector<std::string> out;
    for (int order : orders) out.push_back(key(order));
    return out;
}

TEST(SidebarReorderTest, TheMovedRowTakesTheKeyThatKeepsItsPlace) {
    // Five folders shown from the fourth row of the list on (header, two rows above).
    constexpr std::size_t first = 3;
    struct Case {
        std::size_t current, from, to;
        std::optional<std::size_t> placed;
        std::vector<std::string> after;
    };
    const std::vector<Case> cases{
        // Down into the middle: one above the row now below it; the rows above that now
        // share its key move up one by one.
        {0, first, first + 2, 2, keys({5, 4, 3, 2, 1})},
        // To the last place: one below the row now above it.
        {0, first, first + 4, 4, keys({4, 3, 2, 1, 0})},
        // To the first place: one above the former first; nothing else changes.
        {3, first + 3, first, 0, keys({6, 5, 4, 3, 1})},
        // Up into the middle: the former first shares its key and moves up.
        {4, first + 4, first + 1, 1, keys({6, 5, 4, 3, 2})},
        // Nothing moves: the same place, past the last folder, above the first.
        {1, first + 1, first + 1, std::nullopt, keys({5, 4, 3, 2, 1})},
        {1, first + 1, first + 9, std::nullopt, keys({5, 4, 3, 2, 1})},
        {0, first, first - 1, std::nullopt, keys({5, 4, 3, 2, 1})},
        {7, first + 7, first, std::nullopt, keys({5, 4, 3, 2, 1})},
    };
    for (const auto& c : cases) {
        auto list = keys({5, 4, 3, 2, 1});
        EXPECT_EQ(SidebarReorder::move(list, c.current, c.from, c.to), c.placed) << c.current << " → " << c.to;
        EXPECT_EQ(list, c.after) << c.current << " → " << c.to;
    }
}

TEST(SidebarReorderTest, TiesAboveAreResolvedUpwardsUntilAKeyDiffers) {
    // The row above takes one more; the first, already higher, keeps its key.
    auto list = keys({6, 3, 2, 1, 0});
    ASSERT_EQ(SidebarReorder::move(list, 4, 9, 7), 2u);
    EXPECT_EQ(list, keys({6, 4, 3, 2, 1}));
}

class SidebarDragTest : public testing::LibraryTest {};

TEST_F(SidebarDragTest, ADraggedFolderKeepsItsNewPlaceInTheSidebarAndTheCarousel) {
    const auto a = makeFolder("Desk|A"), b = makeFolder("Desk|B"), c = makeFolder("Desk|C");
    OrderingKey::setKey(a, key(3));
    OrderingKey::setKey(b, key(2));
    OrderingKey::setKey(c, key(1));
    auto model = SidebarModel::make();
    model->start();
    ASSERT_EQ(model->folders(), (std::vector<Path>{a, b, c}));
    int updates = 0;
    auto observer = platform::NotificationCenter::defaultCenter().addObserver(
        kFolderDidUpdateNotification, nullptr, [&](const platform::Notification& n) {
            if (FolderNotice::from(n).folder == a) ++updates;
        });

    // A, the first folder, dragged below B.
    const auto from = *model->indexOfRow(*model->rowForFolder(a));
    ASSERT_TRUE(model->reorderFolder(from, from + 1));
    EXPECT_EQ(model->folders(), (std::vector<Path>{b, a, c}));
    EXPECT_EQ(OrderingKey::key(a), key(2));
    EXPECT_EQ(OrderingKey::key(b), key(3));
    EXPECT_EQ(updates, 1);

    // The carousel reads the same keys.
    FilePresenterSection::Configuration configuration;
    configuration.predicate = [](const Path& url) { return LibraryLayout::isLibraryFolder(url); };
    configuration.sortDescriptors = {{"normalizedKey", false}};
    configuration.resourceKeys = kResourceName;
    auto carousel = FolderPresenter::make(documents, {std::make_shared<FilePresenterSection>(configuration)});
    carousel->start();
    std::vector<Path> shown;
    for (const auto& item : carousel->sections()[0]->allItems()) shown.push_back(item->url());
    EXPECT_EQ(shown, (std::vector<Path>{b, a, c}));
    carousel->stop();

    // A place outside the folders changes nothing.
    EXPECT_FALSE(model->reorderFolder(from, from - 2));
    EXPECT_EQ(model->folders(), (std::vector<Path>{b, a, c}));
    model->stop();
}

}  // namespace
}  // namespace lumigra::library
