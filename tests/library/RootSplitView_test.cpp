// The library's root split view headless: its stacks as the window crosses the
// narrow/wide boundary, the stack it is given normalised for each width, the sidebar
// opened and closed, and the sidebar kept shut while a drawing is open.

#include "app/sound/AudioManager.h"
#include "library/screens/files/FilesViewController.h"
#include "library/screens/folders/FoldersViewController.h"
#include "library/screens/root/FolderStandInViewController.h"
#include "library/screens/root/RootSplitViewController.h"
#include "library/screens/root/SidebarNotifications.h"
#include "library/screens/settings/FolderSettingsViewController.h"
#include "library/screens/sidebar/SidebarViewController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/view/animation/FrameClock.h"
#include "platform/view/controls/Button.h"
#include "platform/view/core/Window.h"
#include "platform/view/input/PanGestureRecognizer.h"
#include "platform/view/navigation/NavigationController.h"
#include "support/LibraryFixture.h"
#include "tests/common/QtApplication.h"
#include "tests/common/SettleWindow.h"

#include <gtest/gtest.h>

namespace lumigra::library {
namespace {

namespace fs = std::filesystem;
using platform::SplitViewDisplayMode;
using Screens = std::vector<std::shared_ptr<platform::ViewController>>;
using Mode = RootSplitViewController::SidebarMode;

// A stack read as class names, e.g. "SidebarViewController FolderStandInViewController".
std::string stackNames(const Screens& screens) {
    std::string text;
    for (const auto& screen : screens) text += (text.empty() ? "" : " ") + screen->className();
    return text;
}

class RootSplitViewTest : public testing::LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        testing::ensureQtApplication();
        platform::FrameClock::shared().useVirtualTime();
        RootSplitViewController::setFolderScreenFactory(nullptr);
        trips = makeFolder("Desk|Trips");
        sketches = makeFolder("Desk|Sketches");
    }
    void TearDown() override {
        window.reset();
        AudioManager::sharedManager().terminate();
        LibraryTest::TearDown();
    }
    std::shared_ptr<RootSplitViewController> open(double width) {
        auto root = RootSplitViewController::create();
        window = platform::Window::create(platform::Rect(0, 0, width, 760));
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        settle();
        return root;
    }
    void resize(double width) {
        window->setFrame(platform::Rect(0, 0, width, 760));
        settle();
    }
    void settle() { testing::settleWindow(*window, 20); }
    fs::path trips, sketches;
    std::shared_ptr<platform::Window> window;
};

// Whatever was on screen stays on screen across the boundary, in the stack of the new
// width: the carousel leaves a narrow stack (the sidebar stands for it) and comes back
// in front of a folder when the window widens.
TEST_F(RootSplitViewTest, ScreensMoveBetweenTheStacksAsTheWindowCrossesTheBoundary) {
    struct Case {
        const char* name;
        std::function<void(RootSplitViewController&)> show;
        const char* wide;
        const char* narrow;
    };
    const std::vector<Case> cases{
        {"the carousel alone", [](RootSplitViewController&) {}, "FoldersViewController", "SidebarViewController"},
        {"a folder", [&](RootSplitViewController& root) { root.showFolder(sketches, false); },
         "FoldersViewController FolderStandInViewController", "SidebarViewController FolderStandInViewController"},
        {"a folder's settings", [&](RootSplitViewController& root) { root.showFolderSettings(trips); },
         "FoldersViewController FolderSettingsViewController", "SidebarViewController FolderSettingsViewController"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto root = open(1200);
        ASSERT_EQ(root->currentSidebarMode(), Mode::regular);
        c.show(*root);
        settle();
        ASSERT_EQ(stackNames(root->navigation()->viewControllers()), c.wide);
        const auto top = root->navigation()->topViewController();

        resize(480);
        ASSERT_EQ(root->currentSidebarMode(), Mode::compact);
        EXPECT_EQ(root->rootNavigationController(), root->activeNavigation());
        EXPECT_EQ(stackNames(root->rootNavigationController()->viewControllers()), c.narrow);
        if (top != root->folders()) EXPECT_EQ(root->rootNavigationController()->topViewController(), top) << "the same screen";

        resize(1200);
        ASSERT_EQ(root->currentSidebarMode(), Mode::regular);
        EXPECT_EQ(stackNames(root->navigation()->viewControllers()), c.wide);
        EXPECT_EQ(root->navigation()->topViewController(), top);
        EXPECT_EQ(root->activeNavigation()->viewControllers().front(), root->folders());
    }
}

TEST_F(RootSplitViewTest, AGivenStackIsNormalisedForTheWidth) {
    auto makeFiles = [&] { return std::static_pointer_cast<platform::ViewController>(FolderStandInViewController::create(sketches)); };
    auto other = [] { return platform::ViewController::make<platform::ViewController>(); };
    for (double width : {1200.0, 480.0}) {
        auto root = open(width);
        const bool narrow = width < 600;
        SCOPED_TRACE(narrow ? "narrow" : "wide");
        auto stack = root->rootNavigationController();

        root->presentViewControllers({}, false);
        EXPECT_EQ(stackNames(stack->viewControllers()), narrow ? "SidebarViewController" : "FoldersViewController");

        // A folder's drawings and what was opened from them: the carousel goes in front.
        root->presentViewControllers({makeFiles(), other()}, false);
        EXPECT_EQ(stackNames(stack->viewControllers()), narrow ? "SidebarViewController FolderStandInViewController ViewController"
                                                          : "FoldersViewController FolderStandInViewController ViewController");

        // Given with the carousel first, a narrow stack drops it for the sidebar.
        root->presentViewControllers({root->folders(), makeFiles()}, false);
        EXPECT_EQ(stackNames(stack->viewControllers()), narrow ? "SidebarViewController FolderStandInViewController"
                                                          : "FoldersViewController FolderStandInViewController");

        auto pushed = other();
        root->pushViewControllerOnto(pushed, false);
        EXPECT_EQ(stack->topViewController(), pushed);
    }
}

class Heard {
public:
    Heard() {
        for (const char* name : {kSidebarWillShowNotification, kSidebarWillHideNotification})
            observers_.push_back(platform::NotificationCenter::defaultCenter().addObserver(
                name, nullptr, [this](const platform::Notification& note) { names_ += (names_.empty() ? "" : " ") + note.name; }));
    }
    std::string take() { return std::exchange(names_, {}); }

private:
    std::string names_;
    std::vector<platform::NotificationObserver> observers_;
};

void post(const char* name) { platform::NotificationCenter::defaultCenter().post(name); }

TEST_F(RootSplitViewTest, TheSidebarClosesAndOpensAgain) {
    auto root = open(1200);
    Heard heard;
    ASSERT_TRUE(root->isSidebarOpen());
    ASSERT_TRUE(root->sidebarButton());
    EXPECT_EQ(root->sidebar()->closeButton(), root->sidebarButton()) << "beside the screens it shows its close button";

    // Its close button asks for it to close.
    root->sidebarButton()->sendActionsForControlEvents(platform::ControlEventTouchUpInside);
    settle();
    EXPECT_EQ(root->displayMode(), SplitViewDisplayMode::SecondaryOnly);
    EXPECT_FALSE(root->isSidebarOpen());
    EXPECT_EQ(heard.take(), kSidebarWillHideNotification);
    EXPECT_FALSE(root->sidebar()->closeButton());

    post(kSidebarShouldOpenNotification);
    settle();
    EXPECT_NE(root->displayMode(), SplitViewDisplayMode::SecondaryOnly);
    EXPECT_EQ(heard.take(), kSidebarWillShowNotification);
    post(kSidebarShouldCloseNotification);
    settle();
    EXPECT_EQ(root->displayMode(), SplitViewDisplayMode::SecondaryOnly);
    heard.take();

    // The drag from the window's left edge brings it over the screens; once it is there,
    // another drag changes nothing.
    ASSERT_TRUE(root->canShowSidebarWithGesture());
    auto edge = root->sidebarPanGestureRecognizer();
    ASSERT_TRUE(edge && edge->isEnabled());
    edge->setState(platform::GestureState::Ended);
    settle();
    EXPECT_EQ(root->displayMode(), SplitViewDisplayMode::OneOverSecondary);
    EXPECT_EQ(heard.take(), kSidebarWillShowNotification);
    edge->reset();
    edge->setState(platform::GestureState::Ended);
    settle();
    EXPECT_EQ(root->displayMode(), SplitViewDisplayMode::OneOverSecondary);
    EXPECT_EQ(heard.take(), "");
}

TEST_F(RootSplitViewTest, OnANarrowWindowOpeningTheSidebarGoesBackToIt) {
    auto root = open(480);
    root->showFolder(sketches, false);
    settle();
    ASSERT_EQ(root->activeNavigation()->viewControllers().size(), 2u);
    post(kSidebarShouldOpenNotification);
    settle();
    EXPECT_EQ(stackNames(root->activeNavigation()->viewControllers()), "SidebarViewController");
}

TEST_F(RootSplitViewTest, TheSidebarStaysShutWhileADrawingIsOpen) {
    auto root = open(1200);
    ASSERT_TRUE(root->isSidebarOpen());
    post(kCanvasWillOpenNotification);
    settle();
    EXPECT_EQ(root->displayMode(), SplitViewDisplayMode::SecondaryOnly) << "the drawing puts it away";
    EXPECT_FALSE(root->canOpenSidebar());
    EXPECT_FALSE(root->canShowSidebarWithGesture());
    EXPECT_FALSE(root->sidebarPanGestureRecognizer()->isEnabled());
    post(kSidebarShouldOpenNotification);
    settle();
    EXPECT_EQ(root->displayMode(), SplitViewDisplayMode::SecondaryOnly) << "asked to open while the drawing is open";

    // Back from the drawing it may open again, but does not by itself.
    post(kCanvasWillCloseNotification);
    settle();
    EXPECT_TRUE(root->canOpenSidebar());
    EXPECT_TRUE(root->sidebarPanGestureRecognizer()->isEnabled());
    EXPECT_EQ(root->displayMode(), SplitViewDisplayMode::SecondaryOnly);
    post(kSidebarShouldOpenNotification);
    settle();
    EXPECT_TRUE(root->displayMode() != SplitViewDisplayMode::SecondaryOnly);
}

}  // namespace
}  // namespace lumigra::library
