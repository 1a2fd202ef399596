#include "platform/foundation/DisplayTraits.h"
#include "platform/view/alerts/AlertController.h"
#include "platform/view/controls/ScrollView.h"
#include "platform/view/navigation/NavigationController.h"
#include "tests/common/ScreenFixture.h"
#include "ui/screens/ViewControllerUtils.h"
#include "ui/screens/cloud/CloudServices.h"
#include "ui/screens/help/HelpServices.h"
#include "ui/screens/presentation/CenteredPresentationController.h"
#include "ui/views/BubbleChildPresenter.h"

#include <algorithm>
#include <map>

using namespace lumigra;
using namespace lumigra::platform;

namespace {

struct Counter : HelpBubbleCounter {
    std::int64_t count = 0;
    bool prevents = false, phone = true;
    std::int64_t displayCount() const override { return count; }
    void increment() override {
        if (count != INT64_MAX) ++count;
    }
    bool preventsDisplay() const override { return prevents; }
    bool isIPhone() const override { return phone; }
};

struct BubbleScreen : ViewController {
    BubbleScreen() { preferredContentSize = Size(200, 100); }
};
struct RingedBubbleScreen : BubbleScreen, Bubblable {
    ViewColor bubbleBackgroundColor() const override { return ViewColor::rgb(255, 0, 0); }
    bool presenterShouldDisplayTargetForView(const BubbleChildPresenter&, const View&) override { return true; }
};
struct CardsScreen : ViewController {};

// A help layer in memory: counters by identifier, limits by identifier, every save
// reported to the test.
class HelpTest : public lumigra::testing::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        ViewControllerUtils::installPresentReplacement();
        openWindow(Rect(0, 0, 1000, 800));
        auto& help = HelpServices::shared();
        help.helpGroupDisplayLimit = [this](const std::string& id) -> std::optional<std::int64_t> {
            return limits.count(id) ? std::optional(limits[id]) : std::nullopt;
        };
        help.helpBubbleDisplayLimit = help.helpGroupDisplayLimit;
        help.helpGroupInfo = [this](const std::string& id) { return counter(id); };
        help.helpBubbleInfo = [this](const std::string& id) { return counter(id); };
        help.helpGroupViewController = [](const std::shared_ptr<HelpCounter>&) { return ViewController::make<CardsScreen>(); };
        help.helpBubbleViewController = [this](const std::shared_ptr<HelpBubbleCounter>&) -> std::shared_ptr<ViewController> {
            std::shared_ptr<ViewController> made = ringed ? ViewController::make<RingedBubbleScreen>()
                                                          : ViewController::make<BubbleScreen>();
            made->preferredContentSize = bubbleSize;
            return made;
        };
        help.saveCounters = [this](std::function<void(ErrorPtr)> done) {
            ++saves;
            done(nullptr);
        };
    }
    void TearDown() override {
        HelpServices::shared() = {};
        DisplayTraits::setVerticalDisplayQuery(nullptr);
        ScreenFixture::TearDown();
    }
    std::shared_ptr<Counter> counter(const std::string& id) {
        auto& c = counters[id];
        if (!c) c = std::make_shared<Counter>();
        return c;
    }
    std::shared_ptr<View> source(Rect frame) {
        auto view = View::withFrame(frame);
        screen->view()->addSubview(view);
        return view;
    }
    std::shared_ptr<BubbleChildPresenter> bubble() { return ViewControllerUtils::bubbleChildPresenter(*screen); }
    Rect bubbleFrame() {
        window->layoutIfNeeded();
        return bubble()->childViewController()->view()->frame();
    }

    std::map<std::string, std::shared_ptr<Counter>> counters;
    std::map<std::string, std::int64_t> limits;
    int saves = 0;
    bool ringed = false;
    Size bubbleSize{200, 100};
};

}  // namespace

TEST_F(HelpTest, ArrowSideAndPositionFollowTheRoomAroundTheSource) {
    limits["tip"] = INT64_MAX;
    struct Case {
        const char* name;
        Rect source;
        std::uint64_t directions, positions;
        std::uint64_t direction, position;
    };
    const Case cases[] = {
        {"top-left corner", {10, 10, 40, 40}, 15, 7, BubbleArrowUp, BubbleArrowLeading},
        {"bottom-right corner", {950, 750, 40, 40}, 15, 7, BubbleArrowDown, BubbleArrowTrailing},
        {"near the top, sideways only", {100, 5, 40, 40}, BubbleArrowLeft | BubbleArrowRight, 7, BubbleArrowLeft,
         BubbleArrowLeading},
        {"exact horizontal centre", {480, 20, 40, 40}, 15, 7, BubbleArrowUp, BubbleArrowCentre},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(ViewControllerUtils::presentHelpBubbleIfNeededWithIdentifier(*screen, "tip", source(c.source),
                                                                                 c.directions, c.positions));
        EXPECT_EQ(bubble()->arrowDirection(), c.direction);
        EXPECT_EQ(bubble()->arrowPosition(), c.position);
        ViewControllerUtils::dismissHelpBubble(*screen);
        advance(0.5);
    }
}

TEST_F(HelpTest, BubbleAndArrowSitAgainstTheSourceAndTheTipTouchesItsCentreLine) {
    limits["tip"] = INT64_MAX;
    auto src = source({10, 10, 40, 40});  // centre (30, 30), bottom 50
    ASSERT_TRUE(ViewControllerUtils::presentHelpBubbleIfNeededWithIdentifier(*screen, "tip", src));
    advance(0.3);
    // Up arrow at the leading end: the bubble starts on the source's centre line, one
    // arrow length and a point below it.
    EXPECT_EQ(bubbleFrame(), Rect(30, 66, 200, 100));
    auto arrow = bubble()->arrowView();
    ASSERT_TRUE(arrow);
    EXPECT_EQ(arrow->frame(), Rect(30, 51, 15, 15));
    EXPECT_EQ(arrow->backgroundColor(), ViewColor::black());  // not a Bubblable screen
    EXPECT_FALSE(bubble()->circleView());
    EXPECT_DOUBLE_EQ(arrow->alpha(), 1.0);

    // A bubble too wide for the room beside a source at the right edge slides back in,
    // inside a horizontally scrolling view too, its arrow still at the source's centre.
    ViewControllerUtils::dismissHelpBubble(*screen);
    advance(0.5);
    ASSERT_TRUE(ViewControllerUtils::presentHelpBubbleIfNeededWithIdentifier(*screen, "tip", source({900, 10, 40, 40}), 15,
                                                                             BubbleArrowLeading));
    EXPECT_EQ(bubbleFrame().maxX(), 1000);
    ViewControllerUtils::dismissHelpBubble(*screen);
    advance(0.5);
    auto scroller = View::withFrame<ScrollView>(Rect(0, 0, 1000, 100));
    scroller->setContentSize(Size(3000, 100));
    screen->view()->addSubview(scroller);
    auto cell = View::withFrame(Rect(900, 10, 40, 40));
    scroller->addSubview(cell);
    ASSERT_TRUE(ViewControllerUtils::presentHelpBubbleIfNeededWithIdentifier(*screen, "tip", cell, 15, BubbleArrowLeading));
    EXPECT_EQ(bubbleFrame().maxX(), 1000);
    EXPECT_EQ(bubble()->arrowView()->frame().minX(), 920);
}

namespace {

// The tip of an arrow: the corner of its square that lies on the source's centre line.
Point arrowTip(const BubbleChildPresenter& presenter) {
    const Rect a = presenter.arrowView()->frame();
    const bool first = presenter.arrowPosition() == BubbleArrowLeading;
    const bool last = presenter.arrowPosition() == BubbleArrowTrailing;
    switch (presenter.arrowDirection()) {
    case BubbleArrowUp: return {first ? a.minX() : a.maxX(), a.minY()};
    case BubbleArrowDown: return {first ? a.minX() : a.maxX(), a.maxY()};
    case BubbleArrowLeft: return {a.minX(), last ? a.maxY() : a.minY()};
    default: return {a.maxX(), last ? a.maxY() : a.minY()};
    }
}

}  // namespace

// Whatever the window's size and wherever the source, the bubble lies wholly inside the
// window and its arrow's tip touches the source's centre line: a bubble without room on
// the chosen side flips to the other, one too long for the edge slides along it.
TEST_F(HelpTest, EveryBubbleLiesInsideTheWindowWithItsArrowAtTheSource) {
    limits["tip"] = INT64_MAX;
    struct Place {
        const char* name;
        double fx, fy;  // the source's centre as a share of the window
        std::uint64_t directions;
    };
    const Place places[] = {
        {"top left", 0, 0, 15},          {"top middle", 0.5, 0, 15},    {"top right", 1, 0, 15},
        {"middle left", 0, 0.5, 15},     {"middle right", 1, 0.5, 15},  {"bottom left", 0, 1, 15},
        {"bottom middle", 0.5, 1, 15},   {"bottom right", 1, 1, 15},
        // Sideways only, near the top: the bubble's side follows the room, its height the edge.
        {"top left, sideways", 0, 0, BubbleArrowLeft | BubbleArrowRight},
        // Above or beside a source at the very top: not above, for want of room.
        {"top, above or beside", 0.2, 0, BubbleArrowDown | BubbleArrowLeft | BubbleArrowRight},
        {"bottom right, below or beside", 1, 1, BubbleArrowUp | BubbleArrowLeft | BubbleArrowRight},
        // Nearest the left edge, but a wide bubble has room on neither side: it goes below.
        {"left of the middle", 0.4, 0.5, 15},
    };
    for (Size size : {Size{200, 100}, Size{420, 50}})
    for (Size windowSize : {Size{1024, 768}, Size{1920, 1080}, Size{700, 900}}) {
        bubbleSize = size;
        openWindow(Rect(0, 0, windowSize.width, windowSize.height));
        const Rect windowBounds = window->bounds();
        for (const auto& place : places) {
            SCOPED_TRACE(std::to_string(int(size.width)) + " wide bubble, " + std::to_string(int(windowSize.width)) + " x " +
                         std::to_string(int(windowSize.height)) + ", " + place.name);
            const double x = std::clamp(place.fx * windowSize.width - 20, 2.0, windowSize.width - 42);
            const double y = std::clamp(place.fy * windowSize.height - 20, 2.0, windowSize.height - 42);
            auto src = source({x, y, 40, 40});
            ASSERT_TRUE(ViewControllerUtils::presentHelpBubbleIfNeededWithIdentifier(*screen, "tip", src, place.directions,
                                                                                     BubbleArrowAnyPosition));
            const Rect frame = bubbleFrame();
            EXPECT_GE(frame.minX(), windowBounds.minX());
            EXPECT_GE(frame.minY(), windowBounds.minY());
            EXPECT_LE(frame.maxX(), windowBounds.maxX());
            EXPECT_LE(frame.maxY(), windowBounds.maxY());
            EXPECT_FALSE(frame.intersects(src->frame())) << "the bubble covers its source";
            ASSERT_TRUE(bubble()->arrowView());
            const Point tip = arrowTip(*bubble());
            const bool vertical = bubble()->arrowDirection() == BubbleArrowUp || bubble()->arrowDirection() == BubbleArrowDown;
            EXPECT_DOUBLE_EQ(vertical ? tip.x : tip.y, vertical ? src->frame().midX() : src->frame().midY());
            ViewControllerUtils::dismissHelpBubble(*screen);
            advance(0.5);
            src->removeFromSuperview();
        }
    }
}

// A window made smaller while a bubble is up: the bubble follows its source and stays
// inside the window.
TEST_F(HelpTest, ABubbleStaysInsideAWindowMadeSmaller) {
    limits["tip"] = INT64_MAX;
    auto src = source({900, 300, 40, 40});
    src->autoresizingMask = FlexibleLeftMargin;  // stays at the right edge, as a dock's button
    ASSERT_TRUE(ViewControllerUtils::presentHelpBubbleIfNeededWithIdentifier(*screen, "tip", src));
    ASSERT_EQ(bubble()->arrowDirection(), BubbleArrowRight);
    window->setFrame(Rect(0, 0, 600, 800));
    const Rect frame = bubbleFrame();
    EXPECT_LE(frame.maxX(), 600);
    EXPECT_EQ(frame.maxX(), src->frame().minX() - 16);
    EXPECT_EQ(arrowTip(*bubble()).x, src->frame().minX() - 1);
}

// A source in a scrolled grid: the bubble goes where the grid shows the source, not
// where the source would be unscrolled.
TEST_F(HelpTest, ABubbleFollowsItsSourceInAScrolledGrid) {
    limits["tip"] = INT64_MAX;
    auto grid = View::withFrame<ScrollView>(Rect(0, 60, 1000, 740));
    grid->setContentSize(Size(1000, 3000));
    screen->view()->addSubview(grid);
    auto cell = View::withFrame(Rect(100, 1200, 40, 40));
    grid->addSubview(cell);
    grid->setContentOffset(Point(0, 1100));  // the cell is seen at y 160 in the window
    ASSERT_TRUE(ViewControllerUtils::presentHelpBubbleIfNeededWithIdentifier(*screen, "tip", cell));
    const Rect seen = cell->convertRectTo(cell->bounds(), nullptr);
    ASSERT_EQ(seen.minY(), 160);
    EXPECT_EQ(bubble()->arrowDirection(), BubbleArrowLeft);
    const Rect frame = bubbleFrame();
    EXPECT_EQ(frame.minX(), seen.maxX() + 16);
    EXPECT_EQ(arrowTip(*bubble()), Point(seen.maxX() + 1, seen.midY()));
    EXPECT_LE(frame.maxY(), 800);
}

TEST_F(HelpTest, WithoutSourceTheBubbleIsCentredBelowTheSafeAreaTopAndARingTakesTheScreensColour) {
    limits["tip"] = INT64_MAX;
    for (bool vertical : {false, true}) {
        DisplayTraits::setVerticalDisplayQuery([vertical] { return vertical; });
        ASSERT_TRUE(ViewControllerUtils::presentHelpBubbleIfNeededWithIdentifier(*screen, "tip", nullptr));
        EXPECT_EQ(bubbleFrame(), Rect(400, vertical ? 10 : 80, 200, 100));
        EXPECT_EQ(bubble()->arrowDirection(), BubbleArrowNone);
        EXPECT_TRUE(bubble()->decorationViews().empty());
        ViewControllerUtils::dismissHelpBubble(*screen);
        advance(0.5);
    }
    ringed = true;
    ASSERT_TRUE(ViewControllerUtils::presentHelpBubbleIfNeededWithIdentifier(*screen, "tip", source({300, 300, 40, 40})));
    window->layoutIfNeeded();
    auto ring = bubble()->circleView();
    ASSERT_TRUE(ring);
    EXPECT_EQ(ring->frame(), Rect(295, 295, 50, 50));
    EXPECT_EQ(ring->layer()->borderColor(), ViewColor::rgb(255, 0, 0));
    EXPECT_EQ(bubble()->arrowView()->backgroundColor(), ViewColor::rgb(255, 0, 0));
}

TEST_F(HelpTest, TheTimerDismissesOnlyItsOwnBubble) {
    limits["a"] = limits["b"] = INT64_MAX;
    auto src = source({300, 300, 40, 40});
    ASSERT_TRUE(ViewControllerUtils::presentHelpBubbleIfNeededWithIdentifier(*screen, "a", src));
    auto shown = bubble()->childViewController()->view();
    auto arrow = bubble()->arrowView();
    advance(0.25 + 9.9);  // fade-in, then just short of ten seconds
    EXPECT_EQ(ViewControllerUtils::presentedHelpBubbleIdentifier(*screen), "a");
    advance(0.2);
    EXPECT_EQ(ViewControllerUtils::presentedHelpBubbleIdentifier(*screen), std::nullopt);
    advance(0.5);  // faded out: the bubble and its arrow are gone
    EXPECT_FALSE(shown->superview());
    EXPECT_FALSE(arrow->superview());

    // A bubble dismissed early takes its timer with it: the next bubble gets its full time.
    ASSERT_TRUE(ViewControllerUtils::presentHelpBubbleIfNeededWithIdentifier(*screen, "a", src));
    advance(5);
    auto first = bubble();
    ViewControllerUtils::dismissHelpBubble(*screen);
    EXPECT_FALSE(first->hasPendingDismissal());
    advance(0.5);
    ASSERT_TRUE(ViewControllerUtils::presentHelpBubbleIfNeededWithIdentifier(*screen, "b", src));
    advance(6);  // past the first bubble's old deadline
    EXPECT_EQ(ViewControllerUtils::presentedHelpBubbleIdentifier(*screen), "b");
    advance(5);
    EXPECT_EQ(ViewControllerUtils::presentedHelpBubbleIdentifier(*screen), std::nullopt);
}

TEST_F(HelpTest, BubbleCountersLimitsAndOneBubbleAtATime) {
    limits["tip"] = 2;
    auto src = source({300, 300, 40, 40});
    EXPECT_FALSE(ViewControllerUtils::presentHelpBubbleIfNeededWithIdentifier(*screen, "unknown", src));  // limit 0
    ASSERT_TRUE(ViewControllerUtils::presentHelpBubbleIfNeededWithIdentifier(*screen, "tip", src));
    EXPECT_EQ(counters["tip"]->count, 1);
    EXPECT_EQ(saves, 1);
    // A second request while one shows changes nothing.
    limits["other"] = 5;
    EXPECT_FALSE(ViewControllerUtils::presentHelpBubbleIfNeededWithIdentifier(*screen, "other", src));
    EXPECT_EQ(counters["other"]->count, 0);
    ViewControllerUtils::dismissHelpBubbleWithIdentifier(*screen, "other");
    EXPECT_EQ(ViewControllerUtils::presentedHelpBubbleIdentifier(*screen), "tip");
    ViewControllerUtils::dismissHelpBubbleWithIdentifier(*screen, "tip");
    EXPECT_EQ(ViewControllerUtils::presentedHelpBubbleIdentifier(*screen), std::nullopt);
    advance(0.5);
    counters["tip"]->prevents = true;
    EXPECT_FALSE(ViewControllerUtils::presentHelpBubbleIfNeededWithIdentifier(*screen, "tip", src));
    counters["tip"]->prevents = false;
    counters["tip"]->count = 2;
    EXPECT_FALSE(ViewControllerUtils::presentHelpBubbleIfNeededWithIdentifier(*screen, "tip", src));
    EXPECT_EQ(saves, 1);
}

TEST_F(HelpTest, AStackShowsTheFirstRequestThatCanBeShown) {
    limits["outside"] = limits["hidden"] = limits["tablet-only"] = limits["shown"] = INT64_MAX;
    auto hidden = source({100, 100, 40, 40});
    hidden->setHidden(true);
    std::vector<ViewControllerUtils::HelpBubbleRequest> requests = {
        {"outside", source({2000, 100, 40, 40})},
        {"hidden", hidden},
        {"tablet-only", source({100, 100, 40, 40})},
        {"shown", source({200, 100, 40, 40})},
    };
    counter("tablet-only")->phone = false;
    DisplayTraits::setVerticalDisplayQuery([] { return true; });
    ASSERT_TRUE(ViewControllerUtils::presentHelpBubbleStack(*screen, requests));
    EXPECT_EQ(ViewControllerUtils::presentedHelpBubbleIdentifier(*screen), "shown");
    EXPECT_EQ(counters["outside"]->count + counters["hidden"]->count + counters["tablet-only"]->count, 0);
}

// A screen covered by one presented over it (or over its container) shows none of its
// bubbles, and none is counted as shown.
TEST_F(HelpTest, AStackUnderAPresentedScreenShowsNothing) {
    limits["tip"] = INT64_MAX;
    auto navigation = openWindow(Rect(0, 0, 1000, 800), NavigationController::create(ViewController::make()));
    auto files = ViewController::make();
    navigation->pushViewController(files, false);
    auto tip = View::withFrame({100, 100, 40, 40});
    files->view()->addSubview(tip);
    navigation->presentViewController(ViewController::make(), false);
    EXPECT_FALSE(ViewControllerUtils::presentHelpBubbleStack(*files, {{"tip", tip}}));
    EXPECT_EQ(counter("tip")->count, 0);
    navigation->dismissViewControllerAnimated(false);
    EXPECT_TRUE(ViewControllerUtils::presentHelpBubbleStack(*files, {{"tip", tip}}));
}

// A launch straight into a drawing: the screen came in by a transition that framed it
// in a container not yet sized, so it and its dock are sized for nothing until the
// navigation lays it out. The stack judges its source views where they will be seen.
TEST_F(HelpTest, AStackLaysOutAScreenThatCameInBeforeItsContainerHadASize) {
    limits["dock"] = 1;
    auto navigation = openWindow(Rect(0, 0, 1000, 800), NavigationController::create(ViewController::make()));
    auto canvas = ViewController::make();
    navigation->pushViewController(canvas, false);
    canvas->view()->setFrame(Rect(0, 0, 0, 0));
    auto button = View::withFrame({-50, 100, 40, 40});
    button->autoresizingMask = FlexibleLeftMargin;
    canvas->view()->addSubview(button);
    navigation->view()->setNeedsLayout();
    ASSERT_TRUE(ViewControllerUtils::presentHelpBubbleStack(*canvas, {{"dock", button}}));
    EXPECT_EQ(ViewControllerUtils::presentedHelpBubbleIdentifier(*canvas), "dock");
    EXPECT_GT(button->convertRectTo(button->bounds(), nullptr).minX(), 900);
}

TEST_F(HelpTest, HelpGroupsShowAsTheirCountAllowsAndSayWhenNoCardShowed) {
    limits["brushes"] = 1;
    EXPECT_TRUE(ViewControllerUtils::presentHelpGroupIfNeededWithIdentifier(*screen, "brushes"));
    EXPECT_TRUE(std::dynamic_pointer_cast<CardsScreen>(screen->presentedViewController()));
    EXPECT_EQ(counters["brushes"]->count, 1);
    advance(1);
    screen->dismissViewControllerAnimated(false);
    EXPECT_FALSE(ViewControllerUtils::presentHelpGroupIfNeededWithIdentifier(*screen, "brushes"));

    // Whatever the count, unless switched off.
    ViewControllerUtils::presentHelpGroupWithIdentifier(*screen, "brushes");
    EXPECT_TRUE(screen->presentedViewController());
    advance(1);
    screen->dismissViewControllerAnimated(false);
    counters["brushes"]->count = INT64_MAX;
    ViewControllerUtils::presentHelpGroupWithIdentifier(*screen, "brushes");
    EXPECT_FALSE(screen->presentedViewController());

    // Another screen up: no card, no count, and the answer says so.
    counters["brushes"]->count = 0;
    screen->presentViewController(ViewController::make(), false);
    EXPECT_FALSE(ViewControllerUtils::presentHelpGroupWithIdentifier(*screen, "brushes", 5));
    EXPECT_EQ(counters["brushes"]->count, 0);
}

namespace {

class CloudTest : public HelpTest {
protected:
    void SetUp() override {
        HelpTest::SetUp();
        auto& cloud = CloudServices::shared();
        cloud.isICloudAvailable = [this] { return available; };
        cloud.preferenceValue = [this](const std::string& key) { return prefs[key]; };
        cloud.setPreferenceValue = [this](const std::string& key, bool value) { prefs[key] = value; };
        cloud.prepareRootViewController = [this] { ++moves; };
        // The settings screen lives above the toolkit: a stand-in that keeps its answer.
        cloud.makeSettingsScreen = [this](const std::string& preference, std::function<void(bool)> completion) {
            asked = preference;
            answer = std::move(completion);
            return ViewController::make();
        };
    }
    void TearDown() override {
        CloudServices::shared() = {};
        HelpTest::TearDown();
    }
    bool available = true;
    std::map<std::string, bool> prefs;
    int moves = 0;
    std::string asked;
    std::function<void(bool)> answer;
};

}  // namespace

TEST_F(CloudTest, TheSyncSettingsTurnedOnStartTheMove) {
    ViewControllerUtils::presentCloudSettingsWithSourceView(*screen, nullptr);
    advance(1);
    ASSERT_TRUE(screen->presentedViewController());
    EXPECT_EQ(asked, "icloud-sync");
    ASSERT_TRUE(answer);
    answer(false);
    EXPECT_EQ(moves, 0);
    screen->presentedViewController()->dismissViewControllerAnimated(false);
    prefs["icloud-sync"] = true;
    answer(true);
    EXPECT_EQ(moves, 1);

    // With sync on: an alert, no settings.
    ViewControllerUtils::presentCloudSettingsWithSourceView(*screen, nullptr);
    auto alert = std::dynamic_pointer_cast<AlertController>(screen->presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->alertTitle, "Cloud Sync is ON");
}

TEST_F(CloudTest, UnreachableCloudOffersFilesRetryAndContinuing) {
    available = false;
    ViewControllerUtils::presentCloudSettingsWithSourceView(*screen, nullptr);
    auto alert = std::dynamic_pointer_cast<AlertController>(screen->presentedViewController());
    ASSERT_TRUE(alert);
    ASSERT_EQ(alert->actions().size(), 3u);
    EXPECT_EQ(alert->preferredAction(), alert->actions()[0]);
    EXPECT_EQ(alert->actions()[2]->style, AlertActionStyle::Destructive);
}

// A panel shown as a child screen over the source keeps the bubble away: one asked for
// then is neither shown nor counted, and one already up goes when the panel comes over
// its source or over the bubble. A panel elsewhere leaves the bubble up, above it.
TEST_F(HelpTest, APanelOverTheSourceKeepsTheBubbleAway) {
    limits["tip"] = INT64_MAX;
    auto src = source({100, 100, 40, 40});  // its bubble below it: 120, 156, 200 x 100
    auto addPanel = [&](Rect frame) {
        auto panel = ViewController::make<ViewController>();
        screen->addChildViewController(panel);
        panel->view()->setFrame(frame);
        screen->view()->addSubview(panel->view());
        panel->didMoveToParentViewController(screen);
        return panel;
    };
    auto removePanel = [&](const std::shared_ptr<ViewController>& panel) {
        panel->willMoveToParentViewController(nullptr);
        panel->view()->removeFromSuperview();
        panel->removeFromParentViewController();
    };
    struct Case {
        const char* name;
        Rect panel;
        bool covers;      // the source's centre
        bool takesBubble; // one already up
    };
    for (const Case& c : {Case{"over the source", {50, 50, 300, 300}, true, true},
                          Case{"beside it", {500, 50, 300, 300}, false, false},
                          Case{"over an edge, not the centre", {125, 20, 300, 90}, false, false},
                          Case{"over the bubble", {100, 200, 300, 100}, false, true}}) {
        SCOPED_TRACE(c.name);
        auto panel = addPanel(c.panel);
        EXPECT_EQ(ViewControllerUtils::isUnderChildScreen(*screen, *src), c.covers);
        const std::int64_t before = counter("tip")->count;
        EXPECT_EQ(ViewControllerUtils::presentHelpBubbleIfNeededWithIdentifier(*screen, "tip", src), !c.covers);
        EXPECT_EQ(counter("tip")->count, before + (c.covers ? 0 : 1));
        ViewControllerUtils::dismissHelpBubble(*screen);
        advance(0.5);
        removePanel(panel);

        // The bubble first, then the panel.
        ASSERT_TRUE(ViewControllerUtils::presentHelpBubbleIfNeededWithIdentifier(*screen, "tip", src));
        advance(0.3);
        panel = addPanel(c.panel);
        ViewControllerUtils::keepHelpBubbleInSight(*screen, panel->view().get());
        ASSERT_EQ(bool(bubble()), !c.takesBubble);
        if (!c.takesBubble) {
            const auto& subviews = screen->view()->subviews();
            auto at = [&](const std::shared_ptr<View>& v) { return std::find(subviews.begin(), subviews.end(), v); };
            EXPECT_GT(at(bubble()->childViewController()->view()), at(panel->view())) << "the bubble stays above";
            EXPECT_GT(at(bubble()->arrowView()), at(panel->view()));
        }
        ViewControllerUtils::dismissHelpBubble(*screen);
        advance(0.5);
        removePanel(panel);
    }
}
