#include "platform/view/menus/ContextMenuInteraction.h"
#include "platform/view/menus/MenuViewController.h"
#include "tests/common/ScreenFixture.h"

using namespace lumigra::platform;

namespace {

class MenuTest : public lumigra::testing::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        openWindow(Rect(0, 0, 800, 600));

        auto sizes = std::make_shared<Menu>();
        sizes->title = "Size";
        sizes->children = {{"Small", [this] { chosen.push_back("Small"); }}, {"Large", [this] { chosen.push_back("Large"); }}};
        auto order = std::make_shared<Menu>();
        order->displayInline = true;
        order->children = {{"By name", [this] { chosen.push_back("By name"); }}, {"By date", {}}};
        order->children[0].state = MenuAction::State::On;
        menu = std::make_shared<Menu>();
        menu->children = {{"Duplicate", [this] { chosen.push_back("Duplicate"); }}, {"Size", {}}, {"Sort", {}},
                          {"Locked", {}}};
        menu->children[1].submenu = sizes;
        menu->children[2].submenu = order;
        menu->children[3].disabled = true;
    }
    // A tap held for `hold`, then the menu's animations.
    void tap(Point at, double hold = 0.05) {
        touches->down(1, at);
        advance(hold);
        touches->up(1);
        advance(0.5);
    }
    std::shared_ptr<MenuViewController> shownMenu() {
        return std::dynamic_pointer_cast<MenuViewController>(screen->presentedViewController());
    }
    static std::vector<std::string> titles(const MenuViewController& m) {
        std::vector<std::string> out;
        for (auto& row : m.rows()) out.push_back(row.kind == MenuViewController::Row::Kind::Separator ? "--" : row.title);
        return out;
    }

    std::shared_ptr<Menu> menu;
    std::vector<std::string> chosen;
};

}  // namespace

TEST_F(MenuTest, AButtonOpensItsMenuAndAChoiceRunsAfterTheMenuHasGone) {
    auto button = Button::create();
    button->setFrame(Rect(100, 100, 80, 40));
    button->menu = menu;
    button->showsMenuAsPrimaryAction = true;
    screen->view()->addSubview(button);
    tap(Point(140, 120));
    auto shown = shownMenu();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(button->isMenuPresented());
    EXPECT_EQ(titles(*shown), (std::vector<std::string>{"Duplicate", "Size", "--", "By name", "By date", "--", "Locked"}));
    EXPECT_EQ(shown->rows()[3].action->state, MenuAction::State::On);
    EXPECT_EQ(shown->view()->frame().origin, Point(100, 144));  // just below the button

    EXPECT_FALSE(shown->chooseRowWithTitle("Locked"));  // disabled
    tap(Point(200, 144 + 44 * 1.5));                     // the "Size" row opens its submenu in place
    EXPECT_EQ(titles(*shown), (std::vector<std::string>{"Size", "Small", "Large"}));
    shown->chooseRowWithTitle("Size");  // back
    EXPECT_EQ(titles(*shown).front(), "Duplicate");
    shown->chooseRowWithTitle("Size");
    tap(Point(200, 144 + 44 * 2.5));  // "Large"
    EXPECT_EQ(chosen, std::vector<std::string>{"Large"});
    EXPECT_FALSE(shownMenu());
    EXPECT_FALSE(button->isMenuPresented());
}

TEST_F(MenuTest, ATapOutsideClosesTheMenuWithoutAChoice) {
    auto button = Button::create();
    button->setFrame(Rect(600, 520, 80, 40));  // near the bottom: the menu opens above
    button->menu = menu;
    screen->view()->addSubview(button);
    button->presentMenu();
    advance(0.5);
    auto shown = shownMenu();
    ASSERT_TRUE(shown);
    EXPECT_LE(shown->view()->frame().maxY(), 516);
    EXPECT_LE(shown->view()->frame().maxX(), 792);
    tap(Point(20, 20));
    EXPECT_FALSE(shownMenu());
    EXPECT_TRUE(chosen.empty());
    EXPECT_FALSE(button->isMenuPresented());
}

TEST_F(MenuTest, ALongPressShowsTheProvidersMenuWhereItLanded) {
    auto area = View::withFrame(Rect(0, 0, 800, 600));
    screen->view()->addSubview(area);
    std::vector<Point> asked;
    auto interaction = ContextMenuInteraction::addToView(area, [&](Point at) -> std::shared_ptr<Menu> {
        asked.push_back(at);
        return at.x < 400 ? menu : nullptr;
    });
    tap(Point(500, 300), 0.7);  // the provider gives nothing here
    EXPECT_FALSE(shownMenu());
    tap(Point(300, 200), 0.7);
    ASSERT_EQ(asked.size(), 2u);
    auto shown = shownMenu();
    ASSERT_TRUE(shown);
    EXPECT_EQ(interaction->presentedMenu(), shown);
    EXPECT_EQ(shown->view()->frame().origin, Point(300, 204));
    shown->chooseRowWithTitle("Duplicate");
    advance(0.5);
    EXPECT_EQ(chosen, std::vector<std::string>{"Duplicate"});
}
