#include "platform/view/input/KeyInput.h"
#include "platform/view/navigation/NavigationController.h"
#include "platform/view/navigation/SplitViewController.h"
#include "tests/common/ScreenFixture.h"

#include <string>
#include <vector>

using namespace lumigra::platform;

namespace {

struct Column : ViewController {
    Column(std::string n, std::vector<std::string>* l) : name(std::move(n)), log(l) {}
    void viewDidAppear(bool) override { log->push_back(name + "+"); }
    void viewDidDisappear(bool) override { log->push_back(name + "-"); }
    // Escape as a command, other keys as presses: both are logged with the name.
    std::vector<std::shared_ptr<KeyCommand>> keyCommands() const override {
        return {KeyCommand::create(KeyInputEscape, 0, [this](KeyCommand&) { log->push_back(name + " escape"); })};
    }
    bool pressesBegan(const std::vector<KeyPress>& presses) override {
        log->push_back(name + " " + presses.front().characters);
        return true;
    }
    std::string name;
    std::vector<std::string>* log;
};

class SplitViewTest : public lumigra::testing::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        split = SplitViewController::create();
        primary = ViewController::make<Column>("primary", &log);
        secondary = ViewController::make<Column>("secondary", &log);
        compact = ViewController::make<Column>("compact", &log);
        split->setViewController(primary, SplitViewColumn::Primary);
        split->setViewController(secondary, SplitViewColumn::Secondary);
        split->setViewController(compact, SplitViewColumn::Compact);
        split->didCollapse = [this](SplitViewController&) { log.push_back("collapse"); };
        split->didExpand = [this](SplitViewController&) { log.push_back("expand"); };
        openWindow<SplitViewController>(Rect(0, 0, 1024, 768), split);
    }
    void resize(double w, double h) {
        log.clear();
        window->setFrame(Rect(0, 0, w, h));
        window->layoutIfNeeded();
    }
    static bool onScreen(const std::shared_ptr<Column>& c) { return c->isViewLoaded() && c->view()->superview(); }

    std::vector<std::string> log;
    std::shared_ptr<SplitViewController> split;
    std::shared_ptr<Column> primary, secondary, compact;
};

}  // namespace

TEST_F(SplitViewTest, WindowResizesCollapseAndExpandAndPickTheAutomaticMode) {
    // Landscape, regular: the primary beside the secondary.
    EXPECT_FALSE(split->isCollapsed());
    EXPECT_EQ(split->displayMode(), SplitViewDisplayMode::OneBesideSecondary);
    EXPECT_EQ(primary->view()->frame(), Rect(0, 0, 320, 768));
    EXPECT_EQ(secondary->view()->frame(), Rect(321, 0, 703, 768));
    EXPECT_TRUE(primary->isAppeared() && secondary->isAppeared());
    EXPECT_FALSE(onScreen(compact));

    // Narrower than the compact threshold: only the compact column, full size.
    resize(500, 768);
    EXPECT_TRUE(split->isCollapsed());
    EXPECT_TRUE(onScreen(compact));
    EXPECT_EQ(compact->view()->frame(), Rect(0, 0, 500, 768));
    EXPECT_FALSE(onScreen(primary) || onScreen(secondary));
    EXPECT_EQ(log, (std::vector<std::string>{"primary-", "secondary-", "compact+", "collapse"}));

    // Portrait, regular again: the secondary alone; the primary can float over it and a
    // tap on the secondary puts it away.
    resize(700, 900);
    EXPECT_FALSE(split->isCollapsed());
    EXPECT_EQ(split->displayMode(), SplitViewDisplayMode::SecondaryOnly);
    EXPECT_EQ(log, (std::vector<std::string>{"compact-", "secondary+", "expand"}));
    EXPECT_EQ(secondary->view()->frame(), Rect(0, 0, 700, 900));
    split->showColumn(SplitViewColumn::Primary);
    EXPECT_EQ(split->displayMode(), SplitViewDisplayMode::OneOverSecondary);
    EXPECT_EQ(primary->view()->frame(), Rect(0, 0, 280, 900));  // 40 % of the width at most
    EXPECT_EQ(secondary->view()->frame(), Rect(0, 0, 700, 900));
    tap(Point(600, 400));
    EXPECT_EQ(split->displayMode(), SplitViewDisplayMode::SecondaryOnly);
    EXPECT_FALSE(onScreen(primary));

    // A preferred mode holds over the automatic one until changed.
    split->setPreferredDisplayMode(SplitViewDisplayMode::OneBesideSecondary);
    EXPECT_EQ(split->displayMode(), SplitViewDisplayMode::OneBesideSecondary);
    EXPECT_EQ(secondary->view()->frame(), Rect(281, 0, 419, 900));
}

TEST_F(SplitViewTest, WithoutACompactColumnThePrimaryFillsTheCollapsedView) {
    split->setViewController(nullptr, SplitViewColumn::Compact);
    resize(400, 700);
    EXPECT_TRUE(onScreen(primary));
    EXPECT_EQ(primary->view()->frame(), Rect(0, 0, 400, 700));
    EXPECT_FALSE(onScreen(secondary));
    EXPECT_FALSE(compact->parentViewController());
}

TEST_F(SplitViewTest, KeysGoToTheScreenShownInsideTheSplitAndItsStack) {
    auto key = [](std::string characters) {
        KeyPress press;
        press.characters = press.charactersIgnoringModifiers = std::move(characters);
        return press;
    };
    // Beside the primary, the secondary takes them; collapsed, the compact screen.
    log.clear();
    EXPECT_TRUE(window->sendKeyPress(key(KeyInputEscape)));
    EXPECT_TRUE(window->sendKeyPress(key("a")));
    EXPECT_EQ(log, (std::vector<std::string>{"secondary escape", "secondary a"}));
    resize(500, 768);
    log.clear();
    EXPECT_TRUE(window->sendKeyPress(key("b")));
    EXPECT_EQ(log, (std::vector<std::string>{"compact b"}));

    // A stack in the column hands them to its top screen, to none while it moves.
    resize(1024, 768);
    auto pushed = ViewController::make<Column>("pushed", &log);
    auto stack = NavigationController::create(ViewController::make<Column>("root", &log));
    split->setViewController(stack, SplitViewColumn::Secondary);
    window->layoutIfNeeded();
    stack->pushViewController(pushed, true);
    ASSERT_TRUE(stack->isTransitioning());
    log.clear();
    EXPECT_TRUE(window->sendKeyPress(key("c")));
    EXPECT_TRUE(log.empty());
    advance(1);
    window->layoutIfNeeded();
    ASSERT_FALSE(stack->isTransitioning());
    log.clear();
    EXPECT_TRUE(window->sendKeyPress(key(KeyInputEscape)));
    EXPECT_TRUE(window->sendKeyPress(key("d")));
    EXPECT_EQ(log, (std::vector<std::string>{"pushed escape", "pushed d"}));
}

// A screen presented from the sidebar column (as the settings are) takes every key: the
// column shown beside it never sees one, nor does a first responder left behind it.
TEST_F(SplitViewTest, APresentedScreenTakesTheKeysWhicheverColumnPresentedIt) {
    auto key = [](std::string characters) {
        KeyPress press;
        press.characters = press.charactersIgnoringModifiers = std::move(characters);
        return press;
    };
    struct Focusable : Column {
        using Column::Column;
        bool canBecomeFirstResponder() const override { return true; }
    };
    auto behind = ViewController::make<Focusable>("behind", &log);
    split->setViewController(behind, SplitViewColumn::Secondary);
    window->layoutIfNeeded();
    ASSERT_TRUE(behind->becomeFirstResponder());

    auto sheet = ViewController::make<Column>("sheet", &log);
    primary->presentViewController(sheet, false);
    window->layoutIfNeeded();
    log.clear();
    EXPECT_TRUE(window->sendKeyPress(key("\x7f")));
    EXPECT_TRUE(window->sendKeyPress(key("\r")));
    EXPECT_TRUE(window->sendKeyPress(key(KeyInputEscape)));
    EXPECT_EQ(log, (std::vector<std::string>{"sheet \x7f", "sheet \r", "sheet escape"}));

    // An alert over the sheet takes them in its turn; once both are gone the keys go back.
    auto alert = ViewController::make<Column>("alert", &log);
    sheet->presentViewController(alert, false);
    log.clear();
    EXPECT_TRUE(window->sendKeyPress(key("\r")));
    EXPECT_EQ(log, (std::vector<std::string>{"alert \r"}));
    primary->dismissViewControllerAnimated(false);
    window->layoutIfNeeded();
    log.clear();
    EXPECT_TRUE(window->sendKeyPress(key("x")));
    EXPECT_EQ(log, (std::vector<std::string>{"behind x"}));
}
