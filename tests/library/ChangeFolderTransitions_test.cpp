// The slides between the files screen and the change-folder screen on a wide window:
// the pose helpers at the start, the middle and the end, and the real push and pop,
// sampled at t = 0, ½ and 1, with the tiles gathering into the heap and flying back.

#include "library/screens/changefolder/ChangeFolderViewController.h"
#include "library/screens/files/FilesViewController.h"
#include "library/screens/transitions/HeapTilePose.h"
#include "library/screens/transitions/LibraryTransitions.h"
#include "platform/foundation/RunLoop.h"
#include "platform/view/animation/FrameClock.h"
#include "platform/view/controls/ImageView.h"
#include "platform/view/core/Window.h"
#include "platform/view/navigation/NavigationController.h"
#include "support/FilesScreenFixture.h"
#include "support/PreviewDrawing.h"
#include "tests/common/MainLoop.h"

#include <gtest/gtest.h>

#include <numbers>

namespace lumigra::library {
namespace {

using platform::Point;
using platform::Rect;
using platform::Size;

// Follows drawing tiles as they fly between the files grid and the heap of the change-folder
// screen, first as plain pose arithmetic and then in real animated pushes and pops. The fixture
// puts a files screen on a navigation stack that takes its animations from LibraryTransitions. A
// test starts a push or a cancel, calls step(0) to let it begin, then steps the clock to the
// middle and past the end. At each stop shownPose() reads what is on screen and expectPose() holds
// it against the pose worked out with HeapTilePose.
constexpr double kDegree = std::numbers::pi / 180;

TEST(HeapTilePoses, FromTheGridToTheHeapAtTheStartTheMiddleAndTheEnd) {
    // A grid pose is the middle of the frame with no tilt: 100 + 200 / 2 = 200 across and 50 + 150
    // / 2 = 125 down.
    const auto grid = HeapTilePose::inGrid({100, 50, 200, 150});
    // The seventh drawing takes the second angle again.
    const auto heap = HeapTilePose::inHeap(6, {300, 220}, {512, 900});
    EXPECT_DOUBLE_EQ(heap.rotation, 6 * kDegree);
    struct Case {
        double t;
        Point center;
        Size size;
        double rotation;
    };
    // The middle row is the mean of the other two: centre (200 + 512) / 2 = 356 and (125 + 900) /
    // 2 = 512.5, size 250 by 185, and half of the six degrees.
    const Case cases[] = {
        {0, {200, 125}, {200, 150}, 0},
        {0.5, {356, 512.5}, {250, 185}, 3 * kDegree},
        {1, {512, 900}, {300, 220}, 6 * kDegree},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.t);
        const auto pose = HeapTilePose::between(grid, heap, c.t);
        // Centres and sizes here have exact binary values and are compared exactly; the angle
        // comes from pi and needs a tolerance.
        EXPECT_EQ(pose.center, c.center);
        EXPECT_EQ(pose.size, c.size);
        EXPECT_NEAR(pose.rotation, c.rotation, 1e-12);
    }
    // Only the origin moves, by the full height upwards; the size stays.
    EXPECT_EQ(slidFrame({0, 0, 724, 768}, -768), (Rect{0, -768, 724, 768}));
}

class ChangeFolderTransitionsTest : public testing::FilesScreenFixture {
protected:
    void SetUp() override {
        FilesScreenFixture::SetUp();
        sketches = makeFolder("Desk|Sketches");
        trips = makeFolder("Desk|Trips");
        for (int n = 1; n <= 3; ++n) {
            const Path drawing = sketches / ("Drawing " + std::to_string(n) + ".lmt");
            testing::makePreviewDrawing(drawing, 160, 120, std::uint8_t(60 * n), 120, 80);
        }
        below = platform::ViewController::make<platform::ViewController>();
        navigation = platform::NavigationController::create(below);
        navigation->setNavigationBarHidden(true);
        // The delegate must be set before the pushes that the tests animate, as the navigation
        // controller gets its transitions from it.
        navigation->delegate = LibraryTransitions::shared();
        files = FilesViewController::make(sketches);
        navigation->pushViewController(files, false);
        window = platform::Window::create(Rect(0, 0, 1024, 768));
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
        // Waits for the file list and for a laid-out cell, not just the list: the tests ask for
        // the frames of tiles, which need cells on the grid.
        EXPECT_TRUE(testing::pumpMainLoopUntil([&] {
            platform::FrameClock::shared().advance(0.05);
            window->layoutIfNeeded();
            return files->files().size() == 3 && files->cellForFile(files->files()[1]);
        }));
    }
    // The main loop runs first, so step(0) lets queued work start a transition without using up
    // any of its time.
    void step(double seconds) {
        platform::RunLoop::main().runOnce();
        platform::FrameClock::shared().advance(seconds);
        window->layoutIfNeeded();
    }
    // The tile copies standing in the transition for the drawings in `holder`, in their
    // order there (the moving ones come last, the first drawing on top).
    static std::vector<std::shared_ptr<platform::View>> copiesIn(platform::View& holder) {
        std::vector<std::shared_ptr<platform::View>> copies;
        for (const auto& view : holder.subviews())
            if (std::dynamic_pointer_cast<platform::ImageView>(view)) copies.push_back(view);
        return copies;
    }
    // Reads the layer's presentation values, which follow a running animation; the view's own
    // properties hold the value it is heading for.
    static HeapTilePose shownPose(const platform::View& view) {
        const auto& layer = *view.layer();
        const auto transform = layer.presentation<platform::AffineTransform>("transform");
        return {layer.presentation<Point>("position"), layer.presentation<Rect>("bounds").size,
                std::atan2(transform.b, transform.a)};
    }
    // Allows one point in place and size, and a thousandth of a radian, about 0.06 degrees, in
    // tilt.
    static void expectPose(const HeapTilePose& seen, const HeapTilePose& wanted) {
        EXPECT_NEAR(seen.center.x, wanted.center.x, 1);
        EXPECT_NEAR(seen.center.y, wanted.center.y, 1);
        EXPECT_NEAR(seen.size.width, wanted.size.width, 1);
        EXPECT_NEAR(seen.size.height, wanted.size.height, 1);
        EXPECT_NEAR(seen.rotation, wanted.rotation, 1e-3);
    }

    Path sketches, trips;
    std::shared_ptr<platform::ViewController> below;
    std::shared_ptr<platform::NavigationController> navigation;
    std::shared_ptr<FilesViewController> files;
};

TEST_F(ChangeFolderTransitionsTest, TheTilesGatherIntoTheHeapAndFlyBackOnCancel) {
    const auto order = files->files();
    // The first and the third drawing of the grid move.
    const std::vector<Path> moving{order[0], order[2]};
    std::vector<Rect> starts;
    // Taken before the push, while the grid still stands in its place, and turned from window
    // coordinates into those of the files view, where the copies will lie.
    for (const auto& file : moving) starts.push_back(files->view()->convertRectFrom(*files->tileFrameInWindow(file), nullptr));
    auto change = ChangeFolderViewController::create(moving, sketches, {});
    navigation->pushViewController(change, true);
    step(0);
    auto filesView = files->view();
    auto copies = copiesIn(*filesView);
    // The drawing left in the folder, then the moving two with the first drawing on top.
    ASSERT_EQ(copies.size(), 3u);
    // The moving drawings are stacked in reverse, so the last copy is the first drawing and the
    // one before it the second.
    auto first = copies[2], second = copies[1];
    // The real grid and the real heap are both hidden while the copies fly, or each drawing would
    // be seen twice.
    EXPECT_TRUE(files->collectionView()->isHidden());
    EXPECT_TRUE(change->heapView()->isHidden());
    expectPose(shownPose(*first), HeapTilePose::inGrid(starts[0]));

    const double height = 768, duration = 0.25;
    const auto bounds = navigation->view()->bounds();
    // The copies lie in the files view, and the new screen starts one screen height below it. The
    // heap's centre is therefore 768 further down in these coordinates; once the files view has
    // slid up by 768, it is at heapCenterY on screen.
    const Point heapCenter{bounds.midX(), bounds.height() + change->heapCenterY()};
    const HeapTilePose ends[] = {HeapTilePose::inHeap(0, change->heapSize(), heapCenter),
                                 HeapTilePose::inHeap(1, change->heapSize(), heapCenter)};
    expectPose(shownPose(*second), HeapTilePose::inGrid(starts[1]));
    step(duration / 2);
    // Half way: the screens half slid, each tile half way to its place in the heap.
    EXPECT_NEAR(filesView->layer()->presentation<Point>("position").y, height / 2 - height / 2, 1);
    EXPECT_NEAR(change->view()->layer()->presentation<Point>("position").y, height / 2 + height / 2, 1);
    expectPose(shownPose(*first), HeapTilePose::between(HeapTilePose::inGrid(starts[0]), ends[0], 0.5));
    expectPose(shownPose(*second), HeapTilePose::between(HeapTilePose::inGrid(starts[1]), ends[1], 0.5));
    // Ten more steps make 1.25 seconds, well past the quarter second of the slide, so its
    // completion has run too.
    for (int i = 0; i < 10; ++i) step(duration / 2);
    ASSERT_EQ(navigation->topViewController(), change);
    EXPECT_FALSE(navigation->isTransitioning());
    // The tiles are the heap now, the first on top and straight, the second tilted 6°.
    const auto& heap = change->heapView()->subviews();
    ASSERT_EQ(heap.size(), 2u);
    // The very same view objects are compared: the flying copies are handed over to the heap and
    // not replaced by new tiles.
    EXPECT_EQ(heap[1], first);
    EXPECT_EQ(heap[0], second);
    EXPECT_NEAR(std::atan2(second->transform().b, second->transform().a), 6 * kDegree, 1e-9);
    EXPECT_EQ(second->bounds().size, change->heapSize());
    EXPECT_FALSE(change->heapView()->isHidden());
    EXPECT_FALSE(files->collectionView()->isHidden());
    EXPECT_FALSE(filesView->superview());

    // Cancel: the tiles start as the heap and land on their tiles again.
    change->cancel();
    step(0);
    copies = copiesIn(*filesView);
    ASSERT_EQ(copies.size(), 3u);
    // Index 1 is again the second moving drawing, the one with a tilt to lose on its way back.
    auto returning = copies[1];
    // The same end pose serves as the start, because the files view comes back in from one screen
    // height above.
    expectPose(shownPose(*returning), ends[1]);
    step(duration / 2);
    expectPose(shownPose(*returning), HeapTilePose::between(ends[1], HeapTilePose::inGrid(starts[1]), 0.5));
    for (int i = 0; i < 10; ++i) step(duration / 2);
    EXPECT_EQ(navigation->topViewController(), files);
    EXPECT_FALSE(returning->superview());
    EXPECT_FALSE(files->collectionView()->isHidden());
    // The slide moved this view off screen, so it must end exactly on the navigation view's bounds
    // again.
    EXPECT_EQ(filesView->frame(), bounds);
}

TEST_F(ChangeFolderTransitionsTest, AfterAMoveNothingFliesBack) {
    auto change = ChangeFolderViewController::create({files->files()[0]}, sketches, {});
    navigation->pushViewController(change, true);
    // Half a second of virtual time, twice the length of the slide, so the push is over before the
    // move begins.
    for (int i = 0; i < 10; ++i) step(0.05);
    ASSERT_EQ(navigation->topViewController(), change);
    change->moveFilesToFolderAtURL(trips);
    // The move does its file work outside the clock, so the test polls. Being on top is not
    // enough, as the pop may still be running; both conditions together mean that it has ended.
    ASSERT_TRUE(testing::pumpMainLoopUntil([&] {
        step(0.05);
        return navigation->topViewController() == files && !navigation->isTransitioning();
    }));
    EXPECT_TRUE(change->hasMoved());
    for (const auto& view : files->view()->subviews()) EXPECT_FALSE(std::dynamic_pointer_cast<platform::ImageView>(view));
    EXPECT_FALSE(files->collectionView()->isHidden());
}

}  // namespace
}  // namespace lumigra::library
