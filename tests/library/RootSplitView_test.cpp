// The library's root split view headless: its stacks as the window crosses the
// narrow/wide boundary, the stack it is given normalised for each width, the sidebar
// opened and closed (and the button of the screens beside it that brings it back), its
// slide, and the sidebar kept shut while a drawing is open.

#include "app/sound/AudioManager.h"
#include "library/screens/common/SidebarOpenButton.h"
#include "library/screens/files/FilesTitleBar.h"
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
#include "platform/view/input/TapGestureRecognizer.h"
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

// A screen that announces itself as the canvas does, as it comes and goes.
class AnnouncingCanvas : public platform::ViewController {
public:
    void viewWillAppear(bool animated) override {
        ViewController::viewWillAppear(animated);
        ++announced;
        post(kCanvasWillOpenNotification);
    }
    void viewWillDisappear(bool animated) override {
        ViewController::viewWillDisappear(animated);
        ++announced;
        post(kCanvasWillCloseNotification);
    }
    int announced = 0;
};

// A drawing in the root's stack moves with it across the narrow/wide boundary: whatever
// it announces on the way, the sidebar stays shut and locked once it has moved.
TEST_F(RootSplitViewTest, ADrawingMovedAcrossTheBoundaryKeepsTheSidebarShut) {
    auto root = open(1200);
    auto canvas = platform::ViewController::make<AnnouncingCanvas>();
    root->presentViewControllers({FolderStandInViewController::create(sketches), canvas}, false);
    settle();
    ASSERT_FALSE(root->canOpenSidebar());
    for (double width : {480.0, 1200.0, 480.0, 1200.0}) {
        SCOPED_TRACE(width);
        resize(width);
        EXPECT_TRUE(std::dynamic_pointer_cast<AnnouncingCanvas>(root->rootNavigationController()->topViewController()));
        EXPECT_FALSE(root->canOpenSidebar());
        EXPECT_FALSE(root->sidebarPanGestureRecognizer()->isEnabled());
        post(kSidebarShouldOpenNotification);
        settle();
        if (width > 600) EXPECT_EQ(root->displayMode(), SplitViewDisplayMode::SecondaryOnly);
        else EXPECT_TRUE(std::dynamic_pointer_cast<AnnouncingCanvas>(root->rootNavigationController()->topViewController()))
            << "a narrow stack stays on the drawing";
    }
    EXPECT_GE(canvas->announced, 8) << "each move took the drawing off screen and back";
}

// Each case starts a root in a state, does one thing and reads where the sidebar is, whether
// it may open, what it said it would do and whether the carousel offers its "»".
TEST_F(RootSplitViewTest, WhatEachWayInAndOutDoesInEachState) {
    enum class From { Beside, Closed, Over, Drawing, AfterDrawing };
    enum class Do { CloseButton, OpenButton, ShouldOpen, ShouldClose, EdgeDrag, TapBeside, CanvasOpens, CanvasCloses };
    struct Case {
        const char* name;
        From from;
        Do action;
        SplitViewDisplayMode mode;
        bool locked;
        const char* heard;
        bool openButton;
    };
    using M = SplitViewDisplayMode;
    const char* show = kSidebarWillShowNotification;
    const char* hide = kSidebarWillHideNotification;
    const std::vector<Case> cases{
        {"beside, its close button", From::Beside, Do::CloseButton, M::SecondaryOnly, false, hide, true},
        {"beside, asked to open", From::Beside, Do::ShouldOpen, M::OneBesideSecondary, false, "", false},
        {"beside, an edge drag", From::Beside, Do::EdgeDrag, M::OneBesideSecondary, false, "", false},
        {"beside, a drawing opens", From::Beside, Do::CanvasOpens, M::SecondaryOnly, true, hide, true},
        {"closed, the carousel's button", From::Closed, Do::OpenButton, M::OneBesideSecondary, false, show, false},
        {"closed, asked to open", From::Closed, Do::ShouldOpen, M::OneBesideSecondary, false, show, false},
        {"closed, an edge drag", From::Closed, Do::EdgeDrag, M::OneOverSecondary, false, show, false},
        {"closed, asked to close", From::Closed, Do::ShouldClose, M::SecondaryOnly, false, "", true},
        {"over, a tap beside it", From::Over, Do::TapBeside, M::SecondaryOnly, false, hide, true},
        {"over, asked to close", From::Over, Do::ShouldClose, M::SecondaryOnly, false, hide, true},
        {"over, an edge drag", From::Over, Do::EdgeDrag, M::OneOverSecondary, false, "", false},
        {"drawing, asked to open", From::Drawing, Do::ShouldOpen, M::SecondaryOnly, true, "", true},
        {"drawing, the carousel's button", From::Drawing, Do::OpenButton, M::SecondaryOnly, true, "", true},
        {"drawing, an edge drag", From::Drawing, Do::EdgeDrag, M::SecondaryOnly, true, "", true},
        {"drawing, it closes", From::Drawing, Do::CanvasCloses, M::SecondaryOnly, false, "", true},
        {"after a drawing, the carousel's button", From::AfterDrawing, Do::OpenButton, M::OneOverSecondary, false, show, false},
        {"after a drawing, an edge drag", From::AfterDrawing, Do::EdgeDrag, M::OneOverSecondary, false, show, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto root = open(1200);
        auto edgeDrag = [&] {
            // What the window's touches do: a disabled recognizer never ends.
            auto edge = root->sidebarPanGestureRecognizer();
            if (!edge->isEnabled()) return;
            edge->reset();
            edge->setState(platform::GestureState::Ended);
        };
        switch (c.from) {
        case From::Beside: break;
        case From::Closed: post(kSidebarShouldCloseNotification); break;
        case From::Over: post(kSidebarShouldCloseNotification), settle(), edgeDrag(); break;
        case From::Drawing: post(kCanvasWillOpenNotification); break;
        case From::AfterDrawing: post(kCanvasWillOpenNotification), settle(), post(kCanvasWillCloseNotification); break;
        }
        settle();
        Heard heard;
        switch (c.action) {
        case Do::CloseButton: root->sidebarButton()->sendActionsForControlEvents(platform::ControlEventTouchUpInside); break;
        case Do::OpenButton:
            root->folders()->sidebarButton().button()->sendActionsForControlEvents(platform::ControlEventTouchUpInside);
            break;
        case Do::ShouldOpen: post(kSidebarShouldOpenNotification); break;
        case Do::ShouldClose: post(kSidebarShouldCloseNotification); break;
        case Do::EdgeDrag: edgeDrag(); break;
        case Do::TapBeside: {
            // The ground right of the floating sidebar takes the tap.
            auto target = root->view()->hitTest({900, 400});
            ASSERT_TRUE(target);
            bool tapped = false;
            for (const auto& recognizer : target->gestureRecognizers())
                if (auto tap = std::dynamic_pointer_cast<platform::TapGestureRecognizer>(recognizer)) {
                    tap->setState(platform::GestureState::Ended);
                    tapped = true;
                }
            ASSERT_TRUE(tapped) << "nothing beside the sidebar to tap";
            break;
        }
        case Do::CanvasOpens: post(kCanvasWillOpenNotification); break;
        case Do::CanvasCloses: post(kCanvasWillCloseNotification); break;
        }
        settle();
        EXPECT_EQ(root->displayMode(), c.mode);
        EXPECT_EQ(root->isSidebarOpen(), c.mode == M::OneBesideSecondary);
        EXPECT_EQ(root->sidebar()->view()->superview() != nullptr, c.mode != M::SecondaryOnly) << "on screen";
        EXPECT_EQ(!root->canOpenSidebar(), c.locked);
        EXPECT_EQ(root->sidebarPanGestureRecognizer()->isEnabled(), !c.locked);
        EXPECT_EQ(heard.take(), c.heard);
        EXPECT_EQ(root->folders()->sidebarButton().isShown(), c.openButton);
        EXPECT_EQ(root->folders()->sidebarButton().button()->alpha(), c.openButton ? 1 : 0);
        EXPECT_EQ(root->sidebar()->closeButton() != nullptr, c.mode == M::OneBesideSecondary) << "its own close button";
    }
}

// The sidebar slides: out past the window's left edge with the screens beside it
// widening, in from there; it leaves the window only once out of sight.
TEST_F(RootSplitViewTest, TheSidebarSlidesOutAndIn) {
    auto root = open(1200);
    auto sidebar = root->sidebar()->view();
    auto screens = root->navigation()->view();
    const double width = sidebar->frame().size.width;
    ASSERT_GT(width, 0);
    auto sidebarX = [&] { return sidebar->layer()->presentation<platform::Point>("position").x - width / 2; };
    auto screensX = [&] { return screens->layer()->presentation<platform::Point>("position").x -
                                 screens->layer()->presentation<platform::Rect>("bounds").size.width / 2; };
    ASSERT_NEAR(sidebarX(), 0, 1e-6);

    post(kSidebarShouldCloseNotification);
    platform::FrameClock::shared().advance(0.125);
    EXPECT_TRUE(sidebar->superview()) << "half way out";
    EXPECT_LT(sidebarX(), -width * 0.1);
    EXPECT_GT(sidebarX(), -width * 0.9);
    EXPECT_GT(screensX(), width * 0.1);
    EXPECT_LT(screensX(), width * 0.9);
    settle();
    EXPECT_FALSE(sidebar->superview());
    EXPECT_NEAR(screensX(), 0, 1e-6);

    post(kSidebarShouldOpenNotification);
    EXPECT_TRUE(sidebar->superview()) << "on its way in";
    platform::FrameClock::shared().advance(0.125);
    EXPECT_LT(sidebarX(), -width * 0.1);
    EXPECT_GT(sidebarX(), -width * 0.9);
    settle();
    EXPECT_NEAR(sidebarX(), 0, 1e-6);
    EXPECT_NEAR(screensX(), width + 1, 1e-6);

    // The edge drag brings it over the screens in a little more than half the time.
    post(kSidebarShouldCloseNotification);
    settle();
    auto edge = root->sidebarPanGestureRecognizer();
    edge->reset();
    edge->setState(platform::GestureState::Ended);
    platform::FrameClock::shared().advance(0.1);
    EXPECT_LT(sidebarX(), -width * 0.05);
    platform::FrameClock::shared().advance(0.1);
    EXPECT_NEAR(sidebarX(), 0, 1e-6);
}

// A folder's drawings beside the sidebar: the "»" stands before the way back while the
// sidebar is away and brings it back; under an open drawing, outside the root, there is
// no sidebar to bring back.
TEST_F(RootSplitViewTest, AFolderBesideTheSidebarOffersToBringItBack) {
    RootSplitViewController::setFolderScreenFactory(
        [](const Path& folder) { return std::static_pointer_cast<platform::ViewController>(FilesViewController::make(folder)); });
    auto root = open(1200);
    root->showFolder(sketches, false);
    settle();
    auto files = std::dynamic_pointer_cast<FilesViewController>(root->navigation()->topViewController());
    ASSERT_TRUE(files);
    auto bar = files->titleBar();
    ASSERT_EQ(bar->sidebarButton(), files->sidebarButton()->button());
    EXPECT_FALSE(files->sidebarButton()->isShown());
    const double backX = bar->backButton->frame().origin.x;

    post(kSidebarShouldCloseNotification);
    settle();
    EXPECT_TRUE(files->sidebarButton()->isShown());
    EXPECT_EQ(bar->sidebarButton()->alpha(), 1);
    EXPECT_GE(bar->backButton->frame().origin.x, bar->sidebarButton()->frame().origin.x + bar->sidebarButton()->frame().size.width)
        << "the way back moves over for it";
    EXPECT_GT(bar->backButton->frame().origin.x, backX);

    bar->sidebarButton()->sendActionsForControlEvents(platform::ControlEventTouchUpInside);
    settle();
    EXPECT_TRUE(root->isSidebarOpen());
    EXPECT_FALSE(files->sidebarButton()->isShown());
    EXPECT_EQ(bar->backButton->frame().origin.x, backX);

    // The same screen outside the root (the app shows it so under a drawing).
    auto loose = FilesViewController::make(sketches);
    auto looseWindow = platform::Window::create(platform::Rect(0, 0, 1000, 700));
    looseWindow->setRootViewController(loose);
    looseWindow->makeKeyAndVisible();
    post(kSidebarShouldCloseNotification);
    testing::settleWindow(*looseWindow, 10);
    settle();
    EXPECT_FALSE(loose->sidebarButton()->isShown());
    EXPECT_TRUE(files->sidebarButton()->isShown());
    looseWindow.reset();
    RootSplitViewController::setFolderScreenFactory(nullptr);
}

// The title beside the "»" slides into its place as the sidebar comes and back out as it
// goes, inside the sidebar's own slide: half way through, the carousel's title and a
// folder's way back stand between where they were and where they go.
TEST_F(RootSplitViewTest, TheTitleBesideTheSidebarButtonSlidesWithTheSidebar) {
    RootSplitViewController::setFolderScreenFactory(
        [](const Path& folder) { return std::static_pointer_cast<platform::ViewController>(FilesViewController::make(folder)); });
    auto leftEdge = [](const std::shared_ptr<platform::View>& view) {
        return view->layer()->presentation<platform::Point>("position").x -
               view->layer()->presentation<platform::Rect>("bounds").size.width / 2;
    };
    auto root = open(1200);
    struct Screen {
        const char* name;
        std::function<std::shared_ptr<platform::View>()> title;
    };
    const Screen screens[] = {
        {"the carousel", [&] { return std::static_pointer_cast<platform::View>(root->folders()->titleLabel()); }},
        {"a folder", [&] {
             auto files = std::dynamic_pointer_cast<FilesViewController>(root->navigation()->topViewController());
             return files ? std::static_pointer_cast<platform::View>(files->titleBar()->backButton) : nullptr;
         }},
    };
    for (const auto& screen : screens) {
        SCOPED_TRACE(screen.name);
        if (std::string(screen.name) == "a folder") root->showFolder(sketches, false);
        settle();
        auto title = screen.title();
        ASSERT_TRUE(title);
        const double besideSidebar = leftEdge(title);
        post(kSidebarShouldCloseNotification);
        platform::FrameClock::shared().advance(0.125);
        const double halfWay = leftEdge(title);
        settle();
        const double closed = leftEdge(title);
        EXPECT_GT(closed, besideSidebar + 30) << "it makes room for the button";
        EXPECT_GT(halfWay, besideSidebar + 5);
        EXPECT_LT(halfWay, closed - 5);

        post(kSidebarShouldOpenNotification);
        platform::FrameClock::shared().advance(0.125);
        const double back = leftEdge(title);
        EXPECT_GT(back, besideSidebar + 5);
        EXPECT_LT(back, closed - 5);
        settle();
        EXPECT_NEAR(leftEdge(title), besideSidebar, 1e-6);
    }
    RootSplitViewController::setFolderScreenFactory(nullptr);
}


// A guide page chosen in the sidebar covers the window: turning the window narrow (where
// the sidebar has no row for it) keeps it on screen, and wide again its row is still the
// one marked, although the carousel came back under it.
TEST_F(RootSplitViewTest, AGuidePageGoesWhenTheWindowTurnsNarrowAndTheSidebarShows) {
    for (const char* title : {"Learn Lumigra", "Lumigra Tools"}) {
        SCOPED_TRACE(title);
        auto root = open(1200);
        auto sidebar = root->sidebar();
        const auto row = sidebar->model()->rowForTitle(title);
        ASSERT_TRUE(row);
        sidebar->chooseRow(*row);
        settle();
        ASSERT_TRUE(sidebar->presentedViewController());
        ASSERT_TRUE(sidebar->selectedRow());
        EXPECT_EQ(sidebar->selectedRow()->title, title);

        // The carousel coming back under the page while it stays does not unmark its row.
        EXPECT_TRUE(sidebar->showsPageOfSelectedRow());

        resize(480);
        ASSERT_EQ(root->currentSidebarMode(), Mode::compact);
        EXPECT_FALSE(sidebar->presentedViewController()) << "the page stayed on a narrow window";
        EXPECT_FALSE(sidebar->selectedRow());
        ASSERT_TRUE(root->activeNavigation());
        EXPECT_EQ(root->activeNavigation()->viewControllers().size(), 1u) << "the narrow window does not show its sidebar";

        resize(1200);
        ASSERT_EQ(root->currentSidebarMode(), Mode::regular);
        EXPECT_FALSE(sidebar->presentedViewController());
    }
}

}  // namespace
}  // namespace lumigra::library
