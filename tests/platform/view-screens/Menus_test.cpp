/*
 * Opens menus by a button tap, by a direct call and by a long press, and checks their rows, the
 * action that runs and where the menu lands. Three tests share one menu tree whose actions append
 * their title to `chosen`, so that vector tells which action ran and how often. The last test
 * builds its own tree with long titles and images and tries it in windows of several sizes.
 * Touches and animations run on simulated time, so a menu is inspected only after time has been
 * moved forward.
 */
#include "platform/view/menus/ContextMenuInteraction.h"
#include "platform/view/menus/MenuViewController.h"
#include "tests/common/ScreenFixture.h"

using namespace lumigra::platform;

namespace {

class MenuTest : public lumigra::testing::ScreenFixture {
protected:
    // Builds a tree with the kinds of row the tests need: a plain action, a submenu that opens, a
    // submenu shown inline and a disabled row.
    void SetUp() override {
        ScreenFixture::SetUp();
        openWindow(Rect(0, 0, 800, 600));

        auto sizes = std::make_shared<Menu>();
        sizes->title = "Size";
        sizes->children = {{"Small", [this] { chosen.push_back("Small"); }}, {"Large", [this] { chosen.push_back("Large"); }}};
        auto order = std::make_shared<Menu>();
        // An inline submenu does not open from a row of its own: its children are listed in the
        // parent menu between separators, and the title "Sort" never appears.
        order->displayInline = true;
        order->children = {{"By name", [this] { chosen.push_back("By name"); }}, {"By date", {}}};
        order->children[0].state = MenuAction::State::On;
        menu = std::make_shared<Menu>();
        // The indices used below follow the order of this list: 1 is "Size", 2 is "Sort", 3 is
        // "Locked". A row added in front would shift them.
        menu->children = {{"Duplicate", [this] { chosen.push_back("Duplicate"); }}, {"Size", {}}, {"Sort", {}},
                          {"Locked", {}}};
        menu->children[1].submenu = sizes;
        menu->children[2].submenu = order;
        menu->children[3].disabled = true;
    }
    // A tap held for `hold`, then the menu's animations.
    void tap(Point at, double hold = 0.05) {
        // The hold passes between the touch going down and coming up, so its length decides the
        // gesture: 0.05 acts as a tap, while the long press test passes 0.7. The half second
        // afterwards lets the menu finish opening or closing before the caller looks at it.
        touches->down(1, at);
        advance(hold);
        touches->up(1);
        advance(0.5);
    }
    // Null when the screen presents nothing and also when it presents something other than a menu,
    // so the tests use it both to get the menu and to see that it has gone.
    std::shared_ptr<MenuViewController> shownMenu() {
        return std::dynamic_pointer_cast<MenuViewController>(screen->presentedViewController());
    }
    // Separators become "--", so that one comparison covers the titles, their order and the
    // grouping.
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
    // The middle of the button: 100 + 80 / 2 and 100 + 40 / 2.
    tap(Point(140, 120));
    auto shown = shownMenu();
    ASSERT_TRUE(shown);
    EXPECT_TRUE(button->isMenuPresented());
    EXPECT_EQ(titles(*shown), (std::vector<std::string>{"Duplicate", "Size", "--", "By name", "By date", "--", "Locked"}));
    EXPECT_EQ(shown->rows()[3].action->state, MenuAction::State::On);
    // The button ends at 100 + 40 = 140 and the menu keeps a gap of 4, which gives 144.
    EXPECT_EQ(shown->view()->frame().origin, Point(100, 144));  // just below the button

    EXPECT_FALSE(shown->chooseRowWithTitle("Locked"));  // disabled
    // Rows are 44 high, so one and a half rows down is the middle of the second: 144 + 66 = 210.
    tap(Point(200, 144 + 44 * 1.5));                     // the "Size" row opens its submenu in place
    // The same controller now lists the submenu. Its first row carries the submenu's title and
    // leads back, which moves "Small" and "Large" down by one.
    EXPECT_EQ(titles(*shown), (std::vector<std::string>{"Size", "Small", "Large"}));
    shown->chooseRowWithTitle("Size");  // back
    EXPECT_EQ(titles(*shown).front(), "Duplicate");
    shown->chooseRowWithTitle("Size");
    // "Large" is the third row, with its middle at 144 + 110 = 254.
    tap(Point(200, 144 + 44 * 2.5));  // "Large"
    // A single entry: opening the submenu, going back and trying the disabled row ran no action.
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
    // Above the button the same gap of 4 applies, 520 - 4 = 516. At the right the menu stays 8
    // away from the window's edge, 800 - 8 = 792.
    EXPECT_LE(shown->view()->frame().maxY(), 516);
    EXPECT_LE(shown->view()->frame().maxX(), 792);
    // This point lies outside both the menu and the button.
    tap(Point(20, 20));
    EXPECT_FALSE(shownMenu());
    EXPECT_TRUE(chosen.empty());
    EXPECT_FALSE(button->isMenuPresented());
}

TEST_F(MenuTest, ALongPressShowsTheProvidersMenuWhereItLanded) {
    auto area = View::withFrame(Rect(0, 0, 800, 600));
    screen->view()->addSubview(area);
    std::vector<Point> asked;
    // The provider is asked at the time of the press and gets its position. Returning null means
    // that no menu is shown there.
    auto interaction = ContextMenuInteraction::addToView(area, [&](Point at) -> std::shared_ptr<Menu> {
        asked.push_back(at);
        return at.x < 400 ? menu : nullptr;
    });
    tap(Point(500, 300), 0.7);  // the provider gives nothing here
    EXPECT_FALSE(shownMenu());
    tap(Point(300, 200), 0.7);
    // Both presses reached the provider, including the one it answered with null.
    ASSERT_EQ(asked.size(), 2u);
    auto shown = shownMenu();
    ASSERT_TRUE(shown);
    EXPECT_EQ(interaction->presentedMenu(), shown);
    // The menu starts at the touch's x and 4 below its y, the gap it also keeps from a button.
    EXPECT_EQ(shown->view()->frame().origin, Point(300, 204));
    shown->chooseRowWithTitle("Duplicate");
    advance(0.5);
    EXPECT_EQ(chosen, std::vector<std::string>{"Duplicate"});
}

// A menu is as wide as its longest title needs (never cut), and wherever its button
// sits — at the window's right edge, its bottom, in a small or a large window — it opens
// wholly inside the window, shifted or flipped as a popover is.
TEST_F(MenuTest, TheMenuFitsItsTitlesAndStaysInsideTheWindow) {
    auto exportMenu = std::make_shared<Menu>();
    exportMenu->children = {{"PNG", {}}, {"Lumigra file format", {}}, {"Transparent background with a long name", {}}};
    auto help = std::make_shared<Menu>();
    help->title = "Help";
    help->image = ViewImage{QImage(20, 20, QImage::Format_ARGB32_Premultiplied), 1};
    help->children = {{"Onboarding", {}}};
    exportMenu->children.push_back({"Help", {}});
    // The submenu and the image go onto the entry just pushed, so these lines must follow
    // push_back directly.
    exportMenu->children.back().submenu = help;
    exportMenu->children.back().image = help->image;
    // Measured with the font the rows use; another font would make the expected width meaningless.
    const QFontMetricsF metrics(MenuViewController::rowFont());
    const double longest = metrics.horizontalAdvance("Transparent background with a long name");
    for (const Rect frame : {Rect(0, 0, 1024, 768), Rect(0, 0, 1920, 1080), Rect(0, 0, 420, 500)}) {
        // The window gets its new size before the button is placed, since the corners are worked
        // out from that size.
        window->setFrame(frame);
        window->layoutIfNeeded();
        // Top right, bottom right and bottom left. At the right the 46 wide button ends 4 before
        // the window's edge, for example at 974 + 46 = 1020 of 1024, so the menu cannot simply
        // open from the button's left side.
        for (const Point corner : {Point(frame.size.width - 50, 10), Point(frame.size.width - 50, frame.size.height - 50),
                                   Point(4, frame.size.height - 50)}) {
            auto button = Button::create();
            button->setFrame(Rect(corner.x, corner.y, 46, 46));
            screen->view()->addSubview(button);
            auto shown = MenuViewController::presentFromView(exportMenu, button, button->bounds());
            ASSERT_TRUE(shown);
            advance(0.5);
            // Converted to window coordinates, because the limits below are the window's own
            // edges.
            const Rect placed = shown->view()->convertRectTo(shown->view()->bounds(), nullptr);
            SCOPED_TRACE(std::to_string(frame.size.width) + " wide, button at " + std::to_string(corner.x) + "," +
                         std::to_string(corner.y));
            EXPECT_GE(placed.minX(), 0);
            EXPECT_GE(placed.minY(), 0);
            EXPECT_LE(placed.maxX(), frame.size.width);
            EXPECT_LE(placed.maxY(), frame.size.height);
            // Room for the longest title between its start and the trailing image.
            if (frame.size.width > 600)
                EXPECT_GE(placed.size.width, MenuViewController::titleLeading + longest + 44);
            // The preferred width is checked in the 420 wide window too, where the placed width is
            // left out.
            EXPECT_GE(shown->preferredContentSize.width, MenuViewController::titleLeading + longest + 44);
            // The screen has to be free before the next round, since a screen that already
            // presents something refuses another presentation.
            shown->dismissViewControllerAnimated(false);
            advance(0.5);
            button->removeFromSuperview();
        }
    }
}
