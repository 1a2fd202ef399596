// The info list and its screens: rows kept by build and layout, addresses a link or the
// mail button opens, what each row does on a list shown alone, the stylus page's
// paging and its lower half, and the screens rendered for a person to look at.

#include "app/info/ExternalLinks.h"
#include "app/info/Info.h"
#include "app/info/InfoCellView.h"
#include "app/info/InfoStylusViewController.h"
#include "app/info/InfoTeamViewController.h"
#include "app/info/InfoViewController.h"
#include "app/info/StylusCardView.h"
#include "app/info/StylusPairingViewController.h"
#include "app/help/screens/HelpHubViewController.h"
#include "app/auxiliary/AuxiliaryItemsViewController.h"
#include "app/language/LocalizationManager.h"
#include "app/preferences/screens/InfoPreferencesViewController.h"
#include "app/preferences/screens/StylusPreferencesViewController.h"
#include "app/review/StoreKitManager.h"
#include "ui/screens/stack/StackViewController.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/view/animation/FrameClock.h"
#include "platform/view/controls/SimpleControls.h"
#include "platform/view/core/Window.h"
#include "platform/view/input/KeyInput.h"
#include "platform/view/render/ViewRenderer.h"
#include "support/AppTest.h"
#include "tests/common/QtApplication.h"

#include <gtest/gtest.h>

using namespace lumigra;
using platform::Value;

namespace {

// Fixture for the info screens. Addresses the code tries to open land in a vector instead of
// leaving the test, animations run on a virtual clock, and one window at a time holds the screen
// under test. Tests that need another window size create the window themselves, and render() then
// works on that one.
class InfoScreensTest : public lumigra::testing::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        lumigra::testing::ensureQtApplication();
        // From here animation time moves only when a test calls advance(), so a screen that slides
        // in or out is finished after advance(1.0), without real waiting.
        platform::FrameClock::shared().useVirtualTime();
        Info::reloadForTesting();
        // opener() hands out the shared function itself, so the one found here is kept and put
        // back in TearDown.
        savedOpener_ = ExternalLinks::opener();
        // The recorder answers true for whatever it gets, so a false from ExternalLinks::open can
        // only come from the check made before the opener. It captures this and must not outlive
        // the fixture.
        ExternalLinks::opener() = [this](const std::string& url) {
            opened.push_back(url);
            return true;
        };
    }
    void TearDown() override {
        // The window is null in tests that show no screen. Otherwise the screen is detached while
        // the app set up by AppTest still exists, before the base class takes it down.
        if (window) window->setRootViewController(nullptr);
        ExternalLinks::opener() = savedOpener_;
        // Drops rows built under this test's device or language, so the next test does not inherit
        // them.
        Info::reloadForTesting();
        AppTest::TearDown();
    }
    // Puts a screen in a fresh 720 by 640 window and lays it out at once, so cells and cards have
    // frames before the test reads them. It returns the concrete type it was given, and a second
    // call replaces the window.
    template <class Screen>
    std::shared_ptr<Screen> show(std::shared_ptr<Screen> screen) {
        window = platform::Window::create({0, 0, 720, 640});
        window->setRootViewController(screen);
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
        return screen;
    }
    // Lays out, lets one virtual second of animation pass, then lays out again to place whatever
    // the animation changed. The test fails only if the image cannot be saved; how it looks is
    // left to a person.
    void render(const std::string& name) {
        window->layoutIfNeeded();
        platform::FrameClock::shared().advance(1.0);
        window->layoutIfNeeded();
        const auto out = std::string(::testing::TempDir()) + "/" + name + ".png";
        EXPECT_TRUE(platform::ViewRenderer::renderToImage(*window).save(QString::fromStdString(out))) << out;
    }
    // A row without a title is listed by its type, so the result has exactly one entry per row and
    // its size can stand for the size of the list.
    static std::vector<std::string> titles(const std::vector<std::shared_ptr<Info>>& rows) {
        std::vector<std::string> out;
        for (const auto& row : rows) out.push_back(row->title.value_or(row->type));
        return out;
    }
    std::shared_ptr<platform::Window> window;
    // Collects in order over the whole test and is not emptied between steps, so later counts
    // include the addresses opened earlier.
    std::vector<std::string> opened;

private:
    std::function<bool(const std::string&)> savedOpener_;
};

TEST_F(InfoScreensTest, TheListKeepsTheRowsOfThisBuildAndLayout) {
    // A release build leaves the debug rows out.
    const auto desktop = titles(Info::allInfo());
    EXPECT_EQ(std::count(desktop.begin(), desktop.end(), "Show every help again"), 0);
    // Counting, unlike a plain search, also fails if the row is listed twice.
    EXPECT_EQ(std::count(desktop.begin(), desktop.end(), "Report a problem"), 1);
    EXPECT_EQ(desktop.front(), "General");
    EXPECT_EQ(Info::allInfo().back()->type, "social");

    // The phone-like layout leaves out the rows not meant for it, and takes a link's
    // phone address where it has one.
    Config::setDevice({platform::InterfaceIdiom::Phone, {390, 844}, false});
    // The list built above belongs to the desktop layout; it is dropped so that the next allInfo()
    // is made for the phone.
    Info::reloadForTesting();
    const auto phone = titles(Info::allInfo());
    EXPECT_EQ(std::count(phone.begin(), phone.end(), "Report a problem"), 0);
    // One row fewer in total, and the problem report is already known to be gone, so a further row
    // lost on the phone would fail here.
    EXPECT_EQ(phone.size() + 1, desktop.size());
    auto link = std::dynamic_pointer_cast<LinkInfo>(Info::infoWithPropertyList(
        {{"type", "link"}, {"link", "https://a.org/desk"}, {"linkiphone", "https://a.org/phone"}}));
    ASSERT_TRUE(link);
    EXPECT_EQ(link->URL(), "https://a.org/phone");
}

TEST_F(InfoScreensTest, RowsReadTheirKindAndAddresses) {
    struct Case {
        const char* language;
        const char* link;
        bool localized;
        std::optional<std::string> url;
    };
    // With localized set, the language replaces the whole query: "?page=2&x=1" in English becomes
    // "?l=en". Without it the address stays as written, "?page=2" included. The Chinese tags keep
    // their script part, and text that is no address gives no URL at all rather than a broken one
    // with a language attached.
    const Case cases[] = {
        {"fr", "https://lumigra.org/help", true, "https://lumigra.org/help?l=fr"},
        {"zh-Hant", "https://lumigra.org/help", true, "https://lumigra.org/help?l=zh-Hant"},
        {"zh-Hans", "https://lumigra.org/help", true, "https://lumigra.org/help?l=zh-Hans"},
        {"en", "https://lumigra.org/help?page=2&x=1", true, "https://lumigra.org/help?l=en"},  // its own query goes
        {"fr", "https://lumigra.org/help?page=2", false, "https://lumigra.org/help?page=2"},
        {"en", "not an address", true, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.language) + " " + c.link);
        // The language is shared state, so each case sets its own, and does so before the row is
        // built and its URL read.
        LocalizationManager::setLanguage(c.language);
        auto link = std::dynamic_pointer_cast<LinkInfo>(
            Info::infoWithPropertyList({{"type", "link"}, {"link", c.link}, {"localized", c.localized}}));
        ASSERT_TRUE(link);
        EXPECT_EQ(link->URL(), c.url);
    }

    // The mail address takes the bundle's version, encoded for the query.
    auto social = std::dynamic_pointer_cast<SocialInfo>(Info::infoWithPropertyList(
        {{"type", "social"}, {"email", "mailto:a@b.org?subject=${CFBundleDisplayName} ${CFBundleVersion}&body=${Missing}"}}));
    ASSERT_TRUE(social);
    // The name becomes Lumigra, the space between the placeholders %20 and the version 1. A
    // placeholder naming no known key becomes empty, which leaves "body=" with nothing after it.
    EXPECT_EQ(social->emailURL, "mailto:a@b.org?subject=Lumigra%201&body=");
    EXPECT_FALSE(social->facebookURL);

    // Unknown kinds are plain rows; a switch naming no preference has none.
    EXPECT_EQ(typeid(*Info::infoWithPropertyList({{"type", "banner"}})), typeid(Info));
    auto sw = std::dynamic_pointer_cast<SwitchInfo>(Info::infoWithPropertyList({{"type", "switch"}, {"preference", "nope"}}));
    ASSERT_TRUE(sw);
    EXPECT_FALSE(sw->preference);
    auto cell = InfoCellView::cellWithInfo(sw);
    // There is no preference to take the new value, so the cell must survive the change and its
    // control must end up off again.
    cell->valueDidChange(true);
    EXPECT_FALSE(cell->control()->isOn());
}

TEST_F(InfoScreensTest, OnlyWebAndMailAddressesLeaveTheApp) {
    // One of each kind that must be turned down: a local file, a script, a custom scheme and text
    // with no scheme at all.
    for (const char* refused : {"file:///etc/passwd", "javascript:alert(1)", "lumigra://x", "no address"})
        EXPECT_FALSE(ExternalLinks::open(std::string(refused))) << refused;
    EXPECT_FALSE(ExternalLinks::open(std::nullopt));
    // A refused address must never reach the opener, not merely be reported as failed.
    EXPECT_TRUE(opened.empty());
    for (const char* taken : {"https://lumigra.org", "http://lumigra.org/a", "mailto:hello@lumigra.org"})
        EXPECT_TRUE(ExternalLinks::open(std::string(taken))) << taken;
    EXPECT_EQ(opened.size(), 3u);
}

TEST_F(InfoScreensTest, RowsOfTheInfoListOpenTheirSubpanelsPagesAndActions) {
    auto info = show(InfoViewController::infoViewController());
    // Finds rows by title, so the test does not depend on their order. An unknown title records a
    // failure but still returns 0, which keeps the following calls inside the list.
    auto indexOf = [&](const std::string& title) {
        for (std::size_t i = 0; i < info->info().size(); ++i)
            if (info->info()[i]->title == title) return i;
        ADD_FAILURE() << "no row " << title;
        return std::size_t(0);
    };
    render("info-list");
    // Alone (in no panel stack) the list has no Close button of its own.
    EXPECT_TRUE(info->closeButton()->isHidden());

    // Links open their page with the language; the credits come up over the list.
    info->didSelectRowAtIndex(indexOf("Online help"));
    // Comparing the whole vector also shows that nothing else was opened before.
    EXPECT_EQ(opened, std::vector<std::string>{"https://lumigra.org/help?l=en"});
    info->didSelectRowAtIndex(indexOf("Credits"));
    auto team = std::dynamic_pointer_cast<InfoTeamViewController>(info->presentedViewController());
    ASSERT_TRUE(team);
    render("info-credits");
    for (const auto& button : team->buttons()) team->link(*button);
    // The 1 is the help page opened above. Each button has to add its own address, so a button
    // whose title has no link would leave the count short.
    EXPECT_EQ(opened.size(), 1 + team->buttons().size());
    EXPECT_FALSE(InfoTeamViewController::linkForButtonTitle("Somebody else"));
    info->dismissViewControllerAnimated(false);

    // The switch row leaves the change to the cloud settings: nothing is stored here.
    for (const auto& cell : info->cells())
        if (auto sw = std::dynamic_pointer_cast<SwitchInfo>(cell->info())) {
            ASSERT_TRUE(sw->preference);
            // Read before the change, because both the stored value and the control must come back
            // to it afterwards.
            const bool before = sw->preference->value().boolValue();
            cell->valueDidChange(!before);
            EXPECT_EQ(sw->preference->value().boolValue(), before);
            EXPECT_EQ(cell->control()->isOn(), before);
        }
    // One virtual second lets a presentation or dismissal finish, so presentedViewController()
    // reflects the last step before the next row is selected.
    const auto settle = [] { platform::FrameClock::shared().advance(1.0); };
    settle();
    // Changing the switch may have brought a screen up over the list. It has to go first, or the
    // Stylus row below would find the list already covered.
    if (info->presentedViewController()) info->dismissViewControllerAnimated(false);
    settle();

    // The Stylus row shows the stylus page over the list; the General row the preferences.
    info->didSelectRowAtIndex(indexOf("Stylus"));
    settle();
    EXPECT_TRUE(std::dynamic_pointer_cast<InfoStylusViewController>(info->presentedViewController()));
    info->dismissViewControllerAnimated(false);
    settle();
    info->didSelectRowAtIndex(indexOf("General"));
    settle();
    EXPECT_TRUE(std::dynamic_pointer_cast<InfoPreferencesViewController>(info->presentedViewController()));
    info->dismissViewControllerAnimated(false);
    settle();
}

// The rating row opens the review page; where none is configured there is nothing to rate
// and no row that would do nothing.
TEST_F(InfoScreensTest, TheRatingRowIsOfferedOnlyWithAReviewPageAndOpensIt) {
    // Static, so the replacement can reach it without a capture and it stays valid however long
    // the replacement is kept.
    static std::vector<std::string> reviewPagesOpened;
    StoreKitManager::openPage.replaceOnce([](auto, const std::string& url) {
        reviewPagesOpened.push_back(url);
        return true;
    });
    // A static keeps its contents when the test is repeated in the same process, so it starts
    // empty here.
    reviewPagesOpened.clear();
    // Looks for the action and not the title, and gives an empty optional where no row has it.
    auto rateIndex = [](InfoViewController& info) -> std::optional<std::size_t> {
        for (std::size_t i = 0; i < info.info().size(); ++i)
            if (auto action = std::dynamic_pointer_cast<ActionInfo>(info.info()[i]); action && action->action == "rate")
                return i;
        return std::nullopt;
    };
    auto without = InfoViewController::infoViewController();
    EXPECT_FALSE(rateIndex(*without));

    platform::UserDefaults::standard().setObject(StoreKitManager::kReviewPageURLKey,
                                                 Value(std::string("https://example.org/lumigra/review")));
    // A second controller is made after the address is stored; the first one was built without it
    // and is not reused.
    auto with = InfoViewController::infoViewController();
    auto index = rateIndex(*with);
    ASSERT_TRUE(index);
    // This controller is never put in a window, so its view is loaded by hand before a row is
    // selected.
    with->loadViewIfNeeded();
    with->didSelectRowAtIndex(*index);
    EXPECT_EQ(reviewPagesOpened, std::vector<std::string>{"https://example.org/lumigra/review"});
    platform::UserDefaults::standard().removeObject(StoreKitManager::kReviewPageURLKey);
}

TEST_F(InfoScreensTest, ASubpanelAskedForOpensOnceWhenTheScreenComesToTheTop) {
    auto info = InfoViewController::infoViewControllerWithSubpanelIdentifier("stylus");
    info->preferredContentSize = {380, 0};
    // The stack's first appearance brings the list to the top.
    auto stack = show(StackViewController::stackViewControllerWithRootViewController(info, StackViewController::Leading));
    platform::FrameClock::shared().advance(1.0);
    window->layoutIfNeeded();
    ASSERT_EQ(stack->viewControllers().size(), 2u);
    EXPECT_TRUE(std::dynamic_pointer_cast<InfoStylusViewController>(stack->topViewController()));
    // The first arrival at the top used up the request for the subpanel. Arriving again must not
    // push another, so the stack stays at two: the list and the stylus page.
    info->didMoveToTop();
    platform::FrameClock::shared().advance(1.0);
    EXPECT_EQ(stack->viewControllers().size(), 2u);
    // The row stays selected while its subpanel shows, until the screen is on top again.
    std::size_t selected = 0;
    for (const auto& cell : info->cells()) selected += cell->isSelected();
    EXPECT_EQ(selected, 1u);
    info->willMoveToTop();
    for (const auto& cell : info->cells()) EXPECT_FALSE(cell->isSelected());
    // typeid on the dereferenced pointer compares the exact class, so a subclass would not pass.
    // An unknown identifier gives null.
    EXPECT_EQ(typeid(*InfoViewController::subpanelViewControllerWithIdentifier("stylus")), typeid(InfoStylusViewController));
    EXPECT_FALSE(InfoViewController::subpanelViewControllerWithIdentifier("other"));
}

TEST_F(InfoScreensTest, TheStylusPageFollowsItsCards) {
    struct Case {
        double offset, width;
        int cards, page;
    };
    // The offset is rounded to the nearest card and held within the cards there are: 192 over 320
    // is 0.6 and gives page 1, 128 gives 0, five widths stop at the last page 2, and -200 stops at
    // 0. A single card has only page 0, and a width of 0, as before layout, also gives 0.
    const Case cases[] = {{0.6 * 320, 320, 3, 1}, {0.4 * 320, 320, 3, 0}, {5 * 320, 320, 3, 2},
                          {-200, 320, 3, 0},      {0.6 * 320, 320, 1, 0}, {100, 0, 3, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(InfoStylusViewController::pageForOffset(c.offset, c.width, c.cards), c.page)
            << c.offset << " over " << c.width << " with " << c.cards;

    auto page = show(InfoStylusViewController::stylusViewController());
    ASSERT_EQ(page->cards().size(), 3u);
    EXPECT_FALSE(page->pageControl()->isHidden());
    EXPECT_TRUE(std::dynamic_pointer_cast<StylusPreferencesViewController>(page->currentChildViewController()));
    EXPECT_DOUBLE_EQ(page->cards()[0]->bounds().size.height, InfoStylusViewController::kCardHeight);
    // The pressure pen has no page to open; the Wacom card does.
    EXPECT_TRUE(page->cards()[0]->linkButton()->isHidden());
    render("stylus-page");

    for (int i = 0; i < 3; ++i) {
        page->showPage(i, false);
        EXPECT_EQ(page->pageControl()->currentPage(), i);
        // Cards and styluses share one order, so the page index also picks the stylus.
        const auto id = Stylus::allStyluses()[i]->identifier().value_or("");
        auto pairing = std::dynamic_pointer_cast<StylusPairingViewController>(page->currentChildViewController());
        // The lower half follows the card: preferences for "apple", a pairing screen for the
        // others. The ASSERT stops the test before a null pairing is used below.
        if (id == "apple") EXPECT_FALSE(pairing);
        else ASSERT_TRUE(pairing) << id;
        if (id == "wacom") {
            EXPECT_EQ(pairing->sceneName(), "Wacom Pairing");
            page->cards()[i]->link();
            // Only this card's link is followed in the test, so the list holds exactly this one
            // address.
            EXPECT_EQ(opened, std::vector<std::string>{"https://linuxwacom.github.io/"});
            render("stylus-wacom");
        }
        if (id == "adonit") EXPECT_EQ(pairing->sceneName(), "Adonit Pairing");
    }
    // Scrolling within the page changes nothing.
    auto child = page->currentChildViewController();
    page->scrollViewDidScroll();
    // Compares the objects themselves, so building an equal screen anew while the page is
    // unchanged would fail too.
    EXPECT_EQ(page->currentChildViewController(), child);
}

TEST_F(InfoScreensTest, TheHelpScreenOpensTheHelpFoldersPages) {
    // Made by hand because show() uses a smaller window; render() still finds it through the
    // member.
    window = platform::Window::create({0, 0, 1024, 768});
    auto hub = HelpHubViewController::helpHubViewController();
    window->setRootViewController(hub);
    window->makeKeyAndVisible();
    window->layoutIfNeeded();
    render("help-hub");
    for (const char* identifier : {"tutorials", "tools", "adverts"}) {
        auto page = std::dynamic_pointer_cast<AuxiliaryItemsViewController>(hub->openAuxiliaryPage(identifier));
        ASSERT_TRUE(page) << identifier;
        EXPECT_EQ(hub->presentedViewController(), page);
        EXPECT_FALSE(page->page().entries.empty());
        render(std::string("help-page-") + identifier);
        // A visible way back: the page's Close button.
        auto close = page->closeButton();
        ASSERT_TRUE(close);
        EXPECT_FALSE(close->isHidden());
        // Converting to nullptr gives window coordinates, so the check below asks for the whole
        // button to lie inside the 1024 by 768 window.
        const auto frame = close->convertRectTo(close->bounds(), nullptr);
        EXPECT_TRUE(frame.minX() >= 0 && frame.minY() >= 0 && frame.maxX() <= 1024 && frame.maxY() <= 768);
        // Sent through the control as a touch would be, so a button with no action attached fails
        // the test.
        close->sendActionsForControlEvents(platform::ControlEventTouchUpInside);
        platform::FrameClock::shared().advance(1.0);
        EXPECT_FALSE(hub->presentedViewController()) << identifier << " stayed up";
        // Clears a page that failed to close, so that one failure does not spoil the pages after
        // it.
        if (hub->presentedViewController()) hub->dismissViewControllerAnimated(false);
    }
    EXPECT_FALSE(hub->openAuxiliaryPage("nothing"));
}

// Online Help covers the window: it has a visible Close button, Escape and the button
// each close it, and it keeps covering the window when the window changes size.
TEST_F(InfoScreensTest, TheHelpScreenHasAWayBackAndFollowsTheWindow) {
    window = platform::Window::create({0, 0, 1024, 768});
    // An empty screen stands underneath, so that closing the help has something to return to.
    auto library = platform::ViewController::make<platform::ViewController>();
    window->setRootViewController(library);
    window->makeKeyAndVisible();
    auto escape = [] {
        platform::KeyPress press;
        press.keyCode = 0x29;
        press.characters = press.charactersIgnoringModifiers = platform::KeyInputEscape;
        return press;
    };
    for (const std::string way : {"Close", "Escape"}) {
        SCOPED_TRACE(way);
        auto help = std::dynamic_pointer_cast<HelpHubViewController>(makeHelpScreen());
        ASSERT_TRUE(help);
        library->presentViewController(help, false);
        window->layoutIfNeeded();
        ASSERT_EQ(library->presentedViewController(), help);
        // Full cover is checked in window coordinates against the window's current bounds, which
        // differ between the two rounds.
        EXPECT_EQ(help->view()->convertRectTo(help->view()->bounds(), nullptr), window->bounds());
        auto close = help->closeButton();
        ASSERT_TRUE(close);
        EXPECT_EQ(close->titleForState(platform::ControlStateNormal), "Close");
        const auto closeFrame = close->convertRectTo(close->bounds(), nullptr);
        EXPECT_TRUE(closeFrame.minX() >= 0 && closeFrame.minY() >= 0 && closeFrame.maxX() <= 1024 && closeFrame.maxY() <= 768)
            << "the Close button is out of sight";
        EXPECT_FALSE(close->isHidden());
        if (way == "Close") {
            // The window grows and shrinks first: the help follows it.
            window->setFrame({0, 0, 1280, 900});
            window->layoutIfNeeded();
            EXPECT_EQ(help->view()->convertRectTo(help->view()->bounds(), nullptr), window->bounds());
            // The window keeps this size after the Close round, so the Escape round starts at 800
            // by 600.
            window->setFrame({0, 0, 800, 600});
            window->layoutIfNeeded();
            EXPECT_EQ(help->view()->convertRectTo(help->view()->bounds(), nullptr), window->bounds());
            render("help-hub-small-window");
            close->sendActionsForControlEvents(platform::ControlEventTouchUpInside);
        } else {
            // The key goes to the window, not to the help screen, so this also shows that the
            // press finds its way there; true means something took it.
            EXPECT_TRUE(window->sendKeyPress(escape()));
        }
        platform::FrameClock::shared().advance(1.0);
        EXPECT_FALSE(library->presentedViewController()) << "the help is still up";
    }
}

}  // namespace
