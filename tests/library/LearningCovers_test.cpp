// The special covers of the folders carousel: what each kind of item answers (address,
// actions, texts, tab, background, title view with buttons), the learning pages at the
// end of a wide carousel with their title views above them, opening a learning page from
// its cover and coming back, and the shortcut bar that follows and pages the carousel.

#include "app/auxiliary/AuxiliaryItemsViewController.h"
#include "app/highlights/Highlight.h"
#include "library/disk/LibraryLayout.h"
#include "library/screens/folders/FoldersViewController.h"
#include "app/auxiliary/AuxiliaryPages.h"
#include "app/config/Config.h"
#include "platform/foundation/RunLoop.h"
#include "library/screens/root/FolderStandInViewController.h"
#include "library/screens/root/RootSplitViewController.h"
#include "platform/graphics/NamedColors.h"
#include "platform/view/animation/FrameClock.h"
#include "platform/view/controls/Button.h"
#include "platform/view/controls/Label.h"
#include "platform/view/core/Window.h"
#include "platform/view/navigation/NavigationController.h"
#include "support/LibraryFixture.h"
#include "tests/common/KeepRender.h"
#include "tests/common/KeyPresses.h"
#include "tests/common/QtApplication.h"
#include "tests/common/SettleWindow.h"
#include "ui/screens/ViewControllerUtils.h"
#include "ui/views/CollectionTitlesButtonsReusableView.h"
#include "ui/views/ToolkitSupport.h"

#include <gtest/gtest.h>

#include <variant>

namespace lumigra::library {
namespace {

namespace fs = std::filesystem;

std::shared_ptr<Highlight> promotion() {
    return Highlight::highlightWithPropertyList({
        {"identifier", platform::Value("brush-pack")},
        {"shortcut", platform::Value("Offers")},
        {"title", platform::Value("The ink brush pack")},
        {"subtitle", platform::Value("Twelve inks that pool and dry like the real ones.")},
        {"image", platform::Value("help.canvas")},
        {"backgroundImage", platform::Value("help.layers")},
        {"link", platform::Value("https://lumigra.org/brushes")},
        {"days", platform::Value(3)},
    });
}

// What a background drawable is, in a word.
std::string kindOf(const std::optional<Drawable>& drawable) {
    if (!drawable) return "none";
    return std::holds_alternative<platform::Image>(*drawable) ? "picture" : "colour";
}

TEST(FolderItems, EachKindAnswersItsAddressActionsTextsTabAndBackground) {
    testing::ensureQtApplication();
    const auto learning = FolderItem::learningItems();
    ASSERT_EQ(learning.size(), 3u);
    struct Row {
        const char* name;
        FolderItem item;
        std::string url;
        std::uint64_t options;
        std::optional<std::string> title, subtitle, shortcut;
        std::string background;
        bool needsButtons;
    };
    const auto& tutorials = AuxiliaryPage::named("tutorials").info;
    const Row rows[] = {
        {"user folder", FolderItem::userFolder("/library/Desk|Trips"), "/library/Desk|Trips", 29, {}, {}, "Folders",
         "colour", false},
        {"trash", FolderItem::trash(), LibraryLayout::trashURL().string(), 18, {}, {}, {}, "colour", false},
        {"community", FolderItem::community(), "lumigra://community", 0, "Community",
         "Get inspiration or show off your artworks", "Community", "colour", false},
        {"activities", FolderItem::activities(), LibraryLayout::activitiesURL().string(), 0, "Daily Activities",
         "Choose from a selection of funny activities!", "Activities", "colour", false},
        {"highlight", FolderItem::highlightItem(promotion()), "lumigra://highlight/brush-pack", 0, "The ink brush pack",
         "Twelve inks that pool and dry like the real ones.", "Offers", "picture", true},
        {"tutorials", learning[0], "lumigra://tutorials", 0, tutorials.title, tutorials.subtitle, "Learn",
         tutorials.backgroundImageName.empty() ? "none" : "picture", false},
        {"adverts", learning[1], "lumigra://adverts", 0, AuxiliaryPage::named("adverts").info.title,
         AuxiliaryPage::named("adverts").info.subtitle, "Learn",
         AuxiliaryPage::named("adverts").info.backgroundImageName.empty() ? "none" : "picture", false},
        {"tools", learning[2], "lumigra://tools", 0, AuxiliaryPage::named("tools").info.title,
         AuxiliaryPage::named("tools").info.subtitle, "Learn",
         AuxiliaryPage::named("tools").info.backgroundImageName.empty() ? "none" : "picture", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.item.url().string(), row.url);
        EXPECT_EQ(row.item.options(), row.options);
        EXPECT_EQ(row.item.title(), row.title);
        EXPECT_EQ(row.item.subtitle(), row.subtitle);
        EXPECT_EQ(row.item.shortcut(), row.shortcut);
        EXPECT_EQ(kindOf(row.item.backgroundDrawable()), row.background);
        EXPECT_EQ(row.item.needsButtons(), row.needsButtons);
        // Only the community spells its title out.
        EXPECT_EQ(row.item.attributedTitle().has_value(), row.item.kind == FolderItem::Kind::Community);
    }
    // The learning pages come from their lists' headers, titled.
    EXPECT_FALSE(tutorials.title.empty());
    EXPECT_EQ(learning[0].info->identifier, "tutorials");

    // The community's title: the word in capitals, spaced by three points, in its colour.
    const auto spelled = FolderItem::community().attributedTitle();
    ASSERT_TRUE(spelled);
    EXPECT_EQ(spelled->text, "COMMUNITY");
    EXPECT_EQ(spelled->kern, 3);
    EXPECT_EQ(spelled->foreground.toQColor(), platform::namedColor("community.folder.title")->toQColor());
    // A highlight without a tab of its own belongs to none.
    auto untabbed = promotion();
    untabbed->shortcut.clear();
    EXPECT_EQ(FolderItem::highlightItem(untabbed).shortcut(), std::nullopt);
}

class LearningCoversTest : public testing::LibraryTest {
protected:
    void SetUp() override {
        LibraryTest::SetUp();
        testing::ensureQtApplication();
        platform::FrameClock::shared().useVirtualTime();
        Highlight::setAllHighlights({});
        RootSplitViewController::setFolderScreenFactory([](const Path& folder) {
            return std::static_pointer_cast<platform::ViewController>(FolderStandInViewController::create(folder));
        });
        trips = makeFolder("Desk|Trips");
        sketches = makeFolder("Desk|Sketches");
    }
    void TearDown() override {
        window.reset();
        RootSplitViewController::setFolderScreenFactory(nullptr);
        Highlight::reloadForTesting();
        LibraryTest::TearDown();
    }
    std::shared_ptr<RootSplitViewController> open() {
        auto root = RootSplitViewController::create();
        window = platform::Window::create(platform::Rect(0, 0, 1024, 768));
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        settle();
        return root;
    }
    void settle() { testing::settleWindow(*window, 30); }
    void render(const std::string& name) { testing::keepRender(*window, name); }
    std::size_t indexOf(FoldersViewController& folders, const std::string& url) {
        const auto& items = folders.items();
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i].url().string() == url) return i;
        ADD_FAILURE() << "no cover for " << url;
        return 0;
    }
    fs::path trips, sketches;
    std::shared_ptr<platform::Window> window;
};

TEST_F(LearningCoversTest, AWideCarouselEndsOnTheLearningPagesWithTitleViewsAboveTheSpecialCovers) {
    Highlight::setAllHighlights({promotion()});
    auto root = open();
    auto folders = root->folders();
    std::vector<std::string> order;
    for (const auto& item : folders->items()) order.push_back(item.url().string());
    // The trash, the highlight, the folders in the user's order, then the learning pages.
    ASSERT_EQ(order.size(), 7u);
    EXPECT_EQ(folders->items()[0].kind, FolderItem::Kind::Trash);
    EXPECT_EQ(folders->items()[1].kind, FolderItem::Kind::Highlight);
    EXPECT_TRUE(folders->items()[2].isUserFolder() && folders->items()[3].isUserFolder());
    EXPECT_EQ(std::vector<std::string>(order.begin() + 4, order.end()),
              (std::vector<std::string>{"lumigra://tutorials", "lumigra://adverts", "lumigra://tools"}));

    auto carousel = folders->carousel();
    struct Case {
        std::size_t index;
        bool titled, buttons;
    };
    for (const Case c : {Case{0, false, false}, Case{1, true, true}, Case{2, false, false}, Case{4, true, false},
                         Case{5, true, false}, Case{6, true, false}}) {
        SCOPED_TRACE(c.index);
        carousel->scrollToIndex(c.index, false);
        settle();
        auto view = carousel->titleViewAtIndex(c.index);
        ASSERT_EQ(view != nullptr, c.titled);
        if (!view) continue;
        const auto& item = folders->items()[c.index];
        EXPECT_EQ(view->titleLabel->text(), item.title());
        EXPECT_EQ(view->subtitleLabel->text(), item.subtitle());
        auto buttons = std::dynamic_pointer_cast<CollectionTitlesButtonsReusableView>(view);
        EXPECT_EQ(buttons != nullptr, c.buttons);
        if (buttons) EXPECT_FALSE(buttons->rightButton->isHidden());
        // Above its cover, as wide, in full sight when centred.
        const auto cover = carousel->coverViewAtIndex(c.index)->frame();
        EXPECT_LE(view->frame().maxY(), cover.minY());
        EXPECT_GE(carousel->convertRectTo(view->frame(), window.get()).minY(), 0);
        EXPECT_DOUBLE_EQ(view->frame().width(), cover.width());
        EXPECT_DOUBLE_EQ(view->titlesAlpha(), 1);
        EXPECT_DOUBLE_EQ(view->titleLabel->alpha(), 1);
        if (item.kind == FolderItem::Kind::Auxiliary)
            EXPECT_EQ(view->titleLabel->textColor(),
                      toViewColor(*platform::namedColor("auxiliary.titles"), platform::InterfaceStyle::Dark));
        // A learning page offers no folder action.
        EXPECT_EQ(folders->mainFolderOptions(), item.isUserFolder() ? 29u : item.options());
        render("learning-covers-" + std::to_string(c.index));
    }
    // The highlight has no store price: its button opens its page.
    carousel->scrollToIndex(1, false);
    settle();
    auto highlightHeader = std::dynamic_pointer_cast<CollectionTitlesButtonsReusableView>(carousel->titleViewAtIndex(1));
    ASSERT_TRUE(highlightHeader);
    EXPECT_EQ(highlightHeader->rightButtonTitle(), "Open");
}

TEST(FolderShortcutBarTabs, TabsFollowTheListAndATabLeadsToItsNearestCover) {
    testing::ensureQtApplication();
    std::vector<FolderItem> items{FolderItem::trash(), FolderItem::highlightItem(promotion()),
                                  FolderItem::userFolder("/l/Desk|A"), FolderItem::userFolder("/l/Desk|B")};
    for (auto& learning : FolderItem::learningItems()) items.push_back(learning);
    // In list order, without the trash's missing tab and without repeats.
    EXPECT_EQ(FolderShortcutBar::tabsOf(items), (std::vector<std::string>{"Offers", "Folders", "Learn"}));
    EXPECT_EQ(FolderShortcutBar::tabsOf({items.begin() + 2, items.end()}), (std::vector<std::string>{"Folders", "Learn"}));
    struct Case {
        const char* tab;
        std::size_t from;
        std::optional<std::size_t> to;
    };
    for (const auto& c : {Case{"Learn", 2, 4}, Case{"Learn", 6, 6}, Case{"Folders", 0, 2}, Case{"Folders", 6, 3},
                          Case{"Offers", 5, 1}, Case{"Nowhere", 3, std::nullopt}}) {
        SCOPED_TRACE(std::string(c.tab) + " from " + std::to_string(c.from));
        EXPECT_EQ(FolderShortcutBar::nearestIndex(items, c.tab, c.from), c.to);
    }
    // Two as near: the first found.
    EXPECT_EQ(FolderShortcutBar::nearestIndex(items, "Folders", 1), std::optional<std::size_t>(2));
    const std::vector<FolderItem> twoSides{FolderItem::userFolder("/l/Desk|A"), FolderItem::trash(),
                                           FolderItem::userFolder("/l/Desk|B")};
    EXPECT_EQ(FolderShortcutBar::nearestIndex(twoSides, "Folders", 1), std::optional<std::size_t>(0));
}

TEST_F(LearningCoversTest, TheShortcutBarSelectsTheCentredCoversTabAndPagesToAChosenOne) {
    auto root = open();
    auto folders = root->folders();
    auto carousel = folders->carousel();
    auto bar = folders->shortcutBar();
    ASSERT_TRUE(bar);
    auto tabs = bar->control();
    EXPECT_EQ(tabs->tabs(), (std::vector<std::string>{"Folders", "Learn"}));
    EXPECT_FALSE(tabs->isHidden());
    // Over the carousel, in the title row, inside the window.
    const auto frame = tabs->convertRectTo(tabs->bounds(), window.get());
    EXPECT_GE(frame.minX(), 300);
    EXPECT_LE(frame.maxX(), 1024);
    render("learning-shortcut-bar-folders");
    // The carousel opens on the first folder.
    EXPECT_EQ(tabs->selectedTab(), std::optional<std::string>("Folders"));
    carousel->scrollToIndex(0, false);
    settle();
    EXPECT_EQ(tabs->selectedTab(), std::nullopt) << "the trash has no tab";
    const std::size_t tutorials = indexOf(*folders, "lumigra://tutorials");
    carousel->scrollToIndex(tutorials + 2, false);
    settle();
    EXPECT_EQ(tabs->selectedTab(), std::optional<std::string>("Learn"));

    // Choosing "Folders" from the last learning page pages (animated) to the last folder,
    // the nearest; then "Learn" back to the tutorials, the nearest from there.
    const auto choose = [&](const std::string& title) {
        for (const auto& button : tabs->tabButtons())
            if (button->titleForState(platform::ControlStateNormal) == title) tabs->tabTouchUp(button);
    };
    choose("Folders");
    EXPECT_EQ(carousel->centredIndex(), tutorials + 2) << "the carousel pages, it does not jump";
    settle();
    EXPECT_EQ(carousel->centredIndex(), tutorials - 1);
    EXPECT_EQ(tabs->selectedTab(), std::optional<std::string>("Folders"));
    choose("Learn");
    settle();
    EXPECT_EQ(carousel->centredIndex(), tutorials);
    EXPECT_EQ(tabs->selectedTab(), std::optional<std::string>("Learn"));
    render("learning-shortcut-bar-learn");
    // The chosen tab again does nothing.
    choose("Learn");
    settle();
    EXPECT_EQ(carousel->centredIndex(), tutorials);
}

// Views of one class in the tree, in drawing order.
template <typename T>
void collect(const std::shared_ptr<platform::View>& view, std::vector<std::shared_ptr<T>>& found) {
    if (auto match = std::dynamic_pointer_cast<T>(view)) found.push_back(match);
    for (const auto& sub : view->subviews()) collect(sub, found);
}

// Opening a learning cover: the cover flies onto the page's folder picture while the
// other covers slide off and the page fades in over the carousel, in a quarter of a
// second; Escape plays it back and lands on the same cover.
TEST_F(LearningCoversTest, ALearningCoverOpensItsPageOutOfTheCoverAndClosesBackIntoIt) {
    auto root = open();
    auto folders = root->folders();
    auto carousel = folders->carousel();
    const std::size_t tutorials = indexOf(*folders, "lumigra://tutorials");
    carousel->scrollToIndex(tutorials, false);
    settle();
    const auto background = root->navigation()->view()->backgroundColor();
    const auto coverInWindow = carousel->convertRectTo(carousel->coverViewAtIndex(tutorials)->frame(), window.get());

    struct Sample {
        double pageOpacity = -1;  // the page's view, as drawn
        double coverScale = 1;    // the flying copy of the centred cover
        platform::Point coverCentre;
        bool carouselHidden = false;
    };
    // One frame of virtual time at a time until the stack settles.
    auto follow = [&](const std::shared_ptr<platform::View>& pageView, const std::string& name) {
        std::vector<Sample> samples;
        for (int frame = 0; frame < 30 && root->navigation()->isTransitioning(); ++frame) {
            platform::RunLoop::main().runOnce();
            platform::FrameClock::shared().advance(0.02);
            window->layoutIfNeeded();
            if (!root->navigation()->isTransitioning()) break;
            Sample sample;
            sample.pageOpacity = pageView->layer()->presentation<double>("opacity");
            sample.carouselHidden = carousel->isHidden();
            // The copy of the centred cover flies on top of the others (the carousel's
            // own covers stay in the carousel); as drawn, it is moved by its transform.
            std::vector<std::shared_ptr<FolderCoverView>> covers;
            collect(window, covers);
            for (const auto& cover : covers)
                if (cover->superview() != carousel) {
                    const auto t = cover->layer()->presentation<platform::AffineTransform>("transform");
                    const auto c = cover->superview()->convertPointTo(cover->center(), window.get());
                    sample.coverScale = t.a;
                    sample.coverCentre = {c.x + t.tx, c.y + t.ty};
                }
            samples.push_back(sample);
            if (samples.size() == 6) render(name);
        }
        settle();
        return samples;
    };

    const auto enter = testing::key(0x28, "\r");
    ASSERT_TRUE(window->sendKeyPress(enter));
    auto page = std::dynamic_pointer_cast<AuxiliaryTutorialsViewController>(root->navigation()->topViewController());
    ASSERT_TRUE(page) << "Return on the learning cover pushes its page";
    auto opening = follow(page->view(), "learning-open-middle");
    ASSERT_GE(opening.size(), 6u);
    const auto& first = opening.front();
    const auto& middle = opening[opening.size() / 2];
    const auto& last = opening.back();
    // The page fades in while the carousel is hidden behind the copies.
    EXPECT_LT(first.pageOpacity, 0.35);
    EXPECT_GT(middle.pageOpacity, first.pageOpacity);
    EXPECT_GT(last.pageOpacity, middle.pageOpacity);
    for (const auto& sample : opening) EXPECT_TRUE(sample.carouselHidden);
    // The cover flies from its place onto the page's folder picture, parked at the left
    // edge, about as wide as the cover.
    EXPECT_NEAR(first.coverCentre.x, coverInWindow.midX(), coverInWindow.width() * 0.15);
    EXPECT_LT(middle.coverCentre.x, first.coverCentre.x);
    EXPECT_LT(last.coverCentre.x, middle.coverCentre.x);
    const auto picture = page->folderImageView()->convertRectTo(page->folderImageView()->bounds(), window.get());
    EXPECT_NEAR(last.coverCentre.x, picture.midX(), coverInWindow.width() * 0.2);
    EXPECT_NEAR(last.coverScale, picture.width() / coverInWindow.width(), 0.1);
    // Over: the page on top, whole, the carousel shown again underneath the stack.
    EXPECT_EQ(root->navigation()->topViewController(), page);
    EXPECT_DOUBLE_EQ(page->view()->alpha(), 1);
    EXPECT_FALSE(page->collectionView()->isHidden());
    EXPECT_FALSE(page->folderImageView()->isHidden());
    EXPECT_FALSE(carousel->isHidden());
    EXPECT_TRUE(root->navigation()->isNavigationBarHidden()) << "the page has its own Close";
    EXPECT_EQ(root->navigation()->view()->backgroundColor(), background);
    render("learning-open-end");

    // Escape: the same figure backwards, back onto the tutorials' cover.
    ASSERT_TRUE(window->sendKeyPress(testing::key(0x29, "\x1b")));
    auto closing = follow(page->view(), "learning-close-middle");
    ASSERT_GE(closing.size(), 6u);
    EXPECT_GT(closing.front().pageOpacity, 0.65);
    EXPECT_LT(closing.back().pageOpacity, closing[closing.size() / 2].pageOpacity);
    EXPECT_LT(closing.front().coverCentre.x, closing[closing.size() / 2].coverCentre.x);
    EXPECT_LT(closing[closing.size() / 2].coverCentre.x, closing.back().coverCentre.x);
    EXPECT_NEAR(closing.back().coverCentre.x, coverInWindow.midX(), coverInWindow.width() * 0.15);
    EXPECT_EQ(root->navigation()->topViewController(), folders);
    EXPECT_FALSE(carousel->isHidden());
    EXPECT_EQ(carousel->centredIndex(), tutorials);
    EXPECT_FALSE(page->view()->superview()) << "the page has left the window";
    EXPECT_EQ(root->navigation()->view()->backgroundColor(), background);
    render("learning-close-end");
}

// A rightward drag on the first item takes the page back into its cover as far as the
// finger has gone; let go moving left, the page comes back whole; let go moving right,
// the folders are shown again.
TEST_F(LearningCoversTest, ADragToTheRightClosesThePageAsFarAsTheFingerGoes) {
    auto root = open();
    auto folders = root->folders();
    auto carousel = folders->carousel();
    auto stack = root->navigation();
    const std::size_t tutorials = indexOf(*folders, "lumigra://tutorials");
    carousel->scrollToIndex(tutorials, false);
    settle();
    ASSERT_TRUE(window->sendKeyPress(testing::key(0x28, "\r")));
    settle();
    auto page = std::dynamic_pointer_cast<AuxiliaryItemsViewController>(stack->topViewController());
    ASSERT_TRUE(page);
    const auto containerViews = stack->view()->subviews().size();
    auto frame = [&] {
        platform::FrameClock::shared().advance(0.02);
        platform::RunLoop::main().runOnce();
        window->layoutIfNeeded();
    };
    auto shownOpacity = [&] { return page->view()->layer()->presentation<double>("opacity"); };

    // Half way: the page is half gone, the carousel's copies stand in behind it.
    page->panBegan(300);
    ASSERT_TRUE(stack->isTransitioning()) << "the pan drives the way back";
    double half = 300;
    while (page->panProgress() < 0.5 && half < 1024) page->panChanged(half += 2);
    frame();
    EXPECT_NEAR(page->panProgress(), 0.5, 0.02);
    EXPECT_NEAR(shownOpacity(), 0.5, 0.05);
    EXPECT_TRUE(carousel->isHidden());
    render("learning-drag-half-way");

    // Let go moving left: the page comes back whole and stays.
    page->panEnded(-40);
    for (int i = 0; i < 60 && stack->isTransitioning(); ++i) frame();
    settle();
    EXPECT_EQ(stack->topViewController(), page);
    EXPECT_DOUBLE_EQ(page->view()->alpha(), 1);
    EXPECT_FALSE(page->collectionView()->isHidden());
    EXPECT_EQ(stack->view()->subviews().size(), containerViews);

    // Dragged a quarter of the way and let go moving right: it closes into its cover.
    page->panBegan(300);
    page->panChanged(300 + (half - 300) / 2);
    frame();
    EXPECT_GT(shownOpacity(), 0.6);
    page->panEnded(40);
    for (int i = 0; i < 60 && stack->isTransitioning(); ++i) frame();
    settle();
    EXPECT_EQ(stack->topViewController(), folders);
    EXPECT_FALSE(carousel->isHidden());
    EXPECT_EQ(carousel->centredIndex(), tutorials);
    EXPECT_FALSE(page->view()->superview());
}

// The community cover (a narrow carousel's first) has a help button that tells about
// the community.
TEST_F(LearningCoversTest, TheCommunityCoversHelpTellsAboutTheCommunity) {
    std::vector<std::string> shown;
    auto saved = ViewControllerUtils::helpGroupPresenter();
    ViewControllerUtils::helpGroupPresenter() = [&](platform::ViewController&, const std::string& group) {
        shown.push_back(group);
    };
    // A vertical display, as Config sees it.
    struct NarrowWindow : Config::Window {
        std::optional<platform::TraitCollection> traitCollection() const override {
            platform::TraitCollection traits;
            traits.horizontalSizeClass = platform::SizeClass::Compact;
            return traits;
        }
        platform::Size size() const override { return {390, 844}; }
    };
    struct OneWindowScene : Config::Scene {
        std::shared_ptr<Config::Window> keyWindow() const override { return std::make_shared<NarrowWindow>(); }
    };
    Config::setCurrentScene(std::make_shared<OneWindowScene>());
    struct BackToWide {
        ~BackToWide() { Config::resetForTesting(); }
    } backToWide;
    ASSERT_TRUE(Config::isVerticalDisplay());
    auto folders = FoldersViewController::create();
    window = platform::Window::create(platform::Rect(0, 0, 390, 844));
    window->setRootViewController(platform::NavigationController::create(folders));
    window->makeKeyAndVisible();
    settle();
    const std::size_t community = indexOf(*folders, "lumigra://community");
    folders->carousel()->scrollToIndex(community, false);
    settle();
    auto cover = folders->carousel()->coverViewAtIndex(community);
    ASSERT_TRUE(cover);
    EXPECT_FALSE(cover->helpButton->isHidden());
    render("community-cover-help");
    cover->help();
    EXPECT_EQ(shown, std::vector<std::string>{FoldersViewController::kCommunityHelpGroup});
    ViewControllerUtils::helpGroupPresenter() = saved;
    window.reset();
}

}  // namespace
}  // namespace lumigra::library
