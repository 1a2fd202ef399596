// The auxiliary pages the library opens: the strip's sizes on windows of every width,
// the pan that closes a page (also on a page with no width), the lists read with their
// bad entries, and the tool and advert pages driven in a window and drawn to PNG
// (LUMIGRA_AUXILIARY_RENDERS names a folder to keep them for a person to look at).

#include "app/auxiliary/AuxiliaryItemsLayout.h"
#include "app/auxiliary/AuxiliaryPage.h"
#include "app/auxiliary/AuxiliaryPages.h"
#include "app/auxiliary/AuxiliaryPanClose.h"
#include "app/video/TutorialVideoPlayback.h"
#include "app/video/TutorialVideoSource.h"
#include "app/video/VideoViewController.h"
#include "common/MainLoop.h"
#include "common/ScreenFixture.h"
#include "ui/screens/presentation/ZoomPresentationController.h"
#include "platform/foundation/Value.h"
#include "platform/view/input/KeyInput.h"
#include "platform/view/render/ViewRenderer.h"
#include "ui/controls/DrawablesBlendingView.h"
#include "ui/foundation/Localization.h"
#include "ui/views/CollectionTitlesReusableView.h"
#include "platform/graphics/NamedColors.h"
#include "ui/views/ToolkitSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <unistd.h>

using namespace lumigra;
using namespace lumigra::platform;

namespace {

class AuxiliaryPagesTest : public lumigra::testing::ScreenFixture {
protected:
    void TearDown() override {
        if (window) window->setRootViewController(nullptr);
        AuxiliaryAdvertsViewController::urlOpener() = nullptr;
        TutorialVideoSource::fetcher() = nullptr;
        ScreenFixture::TearDown();
    }
    std::shared_ptr<AuxiliaryItemsViewController> open(const std::string& identifier, Size size) {
        auto page = AuxiliaryItemsViewController::auxiliaryPageWithIdentifier(identifier);
        openWindow(Rect({0, 0}, size), page);
        window->layoutIfNeeded();
        return page;
    }
    void runKey(AuxiliaryItemsViewController& page, const std::string& input) {
        for (auto& command : page.keyCommands())
            if (command->input == input && command->modifierFlags == 0) return command->action(*command);
        ADD_FAILURE() << "no key command for " << input;
    }
    void render(const std::string& name) {
        window->layoutIfNeeded();
        QImage image = ViewRenderer::renderToImage(*window, 1);
        if (const char* folder = std::getenv("LUMIGRA_AUXILIARY_RENDERS")) {
            std::filesystem::create_directories(folder);
            image.save(QString::fromStdString(std::string(folder) + "/" + name + ".png"));
        }
    }
};

TEST_F(AuxiliaryPagesTest, TheStripFollowsTheWindowWidthAndAdvertCardsShrinkOnNarrowWindows) {
    struct Case {
        double width, ratio, advertScale;
    };
    // Narrower than 536 points the advert cards shrink so 496 points fit with margins.
    for (const Case& c : {Case{1024, 1, 1}, Case{512, 0.5, (512.0 - 40) / 496}, Case{536, 536.0 / 1024, 1},
                          Case{375, 375.0 / 1024, (375.0 - 40) / 496}}) {
        SCOPED_TRACE(c.width);
        auto tools = open("tools", {c.width, 700});
        auto layout = tools->layout();
        EXPECT_DOUBLE_EQ(layout->pageItemSize().width, 502 * c.ratio);
        EXPECT_DOUBLE_EQ(layout->pageItemSize().height, 378 * c.ratio);
        EXPECT_DOUBLE_EQ(layout->minimumLineSpacing(), 64 * c.ratio);
        // The first item sits in the middle of the window.
        const Rect first = layout->cellFrameAtIndexPath({0, 0});
        EXPECT_NEAR(first.midX() - tools->collectionView()->contentOffset().x, c.width / 2, 1);

        auto adverts = open("adverts", {c.width, 900});
        auto advertLayout = std::dynamic_pointer_cast<AuxiliaryAdvertsLayout>(adverts->layout());
        ASSERT_TRUE(advertLayout);
        EXPECT_NEAR(advertLayout->cellScale(), c.advertScale, 1e-9);
        // The card sits 46 points above the middle, and a scaled card's button follows it.
        const Rect card = advertLayout->cellFrameAtIndexPath({0, 0});
        EXPECT_NEAR(card.midY() - adverts->collectionView()->contentOffset().y, 450 - 46, 1);
        EXPECT_NEAR(card.width(), 700 * c.advertScale, 1e-6);
        auto button = advertLayout->layoutAttributesForSupplementaryViewOfKind(kAuxiliaryButtonKind, {0, 0});
        EXPECT_NEAR(button->frame.minY(), card.maxY() + 35, 1e-6);
    }
}

TEST_F(AuxiliaryPagesTest, ThePanCloseNeverDividesByZeroAndCancelsWhenMovingLeft) {
    struct Case {
        double startX, coverCentre, width, touchX, progress;
    };
    // end = (start - cover) * 0.67 + width / 2
    for (const Case& c : {Case{100, -251, 1024, 100, 0}, Case{100, -251, 1024, (100 + 747.17) / 2, 0.5},
                          Case{100, -251, 1024, 2000, 1}, Case{100, -251, 1024, 0, 0},
                          // No width and a cover on the touch: nowhere to go.
                          Case{0, 0, 0, 10, 0}, Case{0, 0, 0, 0, 0}, Case{5, 5, 0, 50, 0}}) {
        SCOPED_TRACE(c.width);
        const auto close = AuxiliaryPanClose::began(c.startX, c.coverCentre, c.width);
        const double progress = close.progress(c.touchX);
        EXPECT_TRUE(std::isfinite(progress));
        EXPECT_NEAR(progress, c.progress, 1e-3);
    }
    EXPECT_TRUE(AuxiliaryPanClose::cancels(-0.5));
    EXPECT_FALSE(AuxiliaryPanClose::cancels(0));
    EXPECT_FALSE(AuxiliaryPanClose::cancels(300));

    // On a page shrunk to nothing the pan goes through without a NaN reaching the views.
    auto page = open("tools", {0, 0});
    page->panBegan(0);
    page->panChanged(40);
    EXPECT_TRUE(std::isfinite(page->panProgress()));
    EXPECT_TRUE(std::isfinite(page->collectionView()->alpha()));
    page->panEnded(-10);  // moving left: the page stays
    EXPECT_TRUE(page->view()->window());
}

TEST_F(AuxiliaryPagesTest, ListsKeepTheirOrderAndDropWhatIsBroken) {
    Array content;
    auto entry = [&](Dictionary d) { content.push_back(Value(std::move(d))); };
    entry({{"identifier", Value("a")}, {"title", Value("A")}, {"color", Value("#2F6FE4")}, {"link", Value("https://x.org/a")}});
    entry({{"identifier", Value("off")}, {"enabled", Value(false)}});
    entry({{"identifier", Value("b")}, {"color", Value("2f6fe")}, {"link", Value("javascript:alert(1)")}, {"subtitle", Value("B")}});
    entry({{"identifier", Value("c")}, {"color", Value("1f9d76")}, {"link", Value("not a link")}});
    const auto page = AuxiliaryPage::fromPropertyList(
        Value(Dictionary{{"info", Value(Dictionary{{"title", Value("T")}, {"image", Value("cover")}})}, {"content", Value(content)}}));
    EXPECT_EQ(page.info.title, "T");
    EXPECT_EQ(page.info.imageName, "cover");
    ASSERT_EQ(page.entries.size(), 3u);
    EXPECT_EQ(page.entries[0].identifier, "a");
    EXPECT_TRUE(page.entries[0].color);
    EXPECT_EQ(page.entries[0].link, "https://x.org/a");
    EXPECT_FALSE(page.entries[0].subtitle);
    EXPECT_FALSE(page.entries[1].color);  // five digits
    EXPECT_FALSE(page.entries[1].link);   // not a web address
    EXPECT_EQ(page.entries[1].subtitle, "B");
    EXPECT_TRUE(page.entries[2].color);   // without the number sign
    EXPECT_FALSE(page.entries[2].link);
    // A missing list is an empty page.
    EXPECT_TRUE(AuxiliaryPage::fromPropertyList(Value(Array{})).entries.empty());
}

TEST_F(AuxiliaryPagesTest, AToolPageTapsNeighboursToTheCentreAndBlendsTheirColours) {
    auto page = open("tools", {1024, 768});
    ASSERT_GE(page->page().entries.size(), 3u);
    EXPECT_EQ(page->currentIndexPath(), (IndexPath{0, 0}));
    ASSERT_TRUE(page->backgroundView()->frontDrawable());
    EXPECT_EQ(std::get<Color>(*page->backgroundView()->frontDrawable()), *page->page().entries[0].color);
    // A preview without subtitle has a title only.
    for (long row = 0; row < long(page->page().entries.size()); ++row) {
        auto kinds = page->collectionView()->kindsOfSupplementaryViewAtIndexPath(*page->collectionView(),
                                                                                  *page->layout(), {0, row});
        EXPECT_EQ(kinds.size(), page->page().entries[row].subtitle ? 2u : 1u);
    }
    render("tools-first");

    int ran = 0;
    page->performBlockForItemAtIndexPath(IndexPath{0, 1}, [&](IndexPath) { ++ran; });
    advance(1);
    EXPECT_EQ(ran, 0);  // the neighbour came to the centre, nothing more
    EXPECT_EQ(page->currentIndexPath(), (IndexPath{0, 1}));
    page->performBlockForItemAtIndexPath(IndexPath{0, 1}, [&](IndexPath) { ++ran; });
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(std::get<Color>(*page->backgroundView()->frontDrawable()), *page->page().entries[1].color);

    runKey(*page, KeyInputRightArrow);
    advance(1);
    EXPECT_EQ(page->currentIndexPath(), (IndexPath{0, 2}));
    runKey(*page, KeyInputLeftArrow);
    advance(1);
    EXPECT_EQ(page->currentIndexPath(), (IndexPath{0, 1}));
    render("tools-second");
}

// The titles over and under the items fade with their distance from the window's
// centre: full on the centred item, none one item width away.
TEST_F(AuxiliaryPagesTest, TitlesFadeAsTheirItemLeavesTheCentre) {
    auto page = open("tools", {1024, 768});
    ASSERT_GE(page->page().entries.size(), 2u);
    auto titleOf = [&](long item) -> std::shared_ptr<CollectionTitlesReusableView> {
        const std::string text = localizedValue(page->page().entries[item].title);
        for (const auto& view : page->collectionView()->subviews())
            if (auto titles = std::dynamic_pointer_cast<CollectionTitlesReusableView>(view);
                titles && !titles->isHidden() && titles->title() == text)
                return titles;
        return nullptr;
    };
    auto first = titleOf(0);
    ASSERT_NE(first, nullptr);
    EXPECT_DOUBLE_EQ(first->titleLabel->alpha(), 1);

    // The page's headers: the title row just above the centred item, the subtitle row
    // just under it, each with the one label it shows, in the titles' colour.
    const auto item = page->collectionView()->cellForItem({0, 0});
    ASSERT_TRUE(item);
    EXPECT_FALSE(first->subtitleLabel);
    EXPECT_EQ(first->titleLabel->textColor(),
              toViewColor(*namedColor("auxiliary.titles"), first->traitCollection().interfaceStyle));
    EXPECT_LE(first->frame().maxY(), item->frame().minY() + 1e-6);
    EXPECT_NEAR(first->titleLabel->frame().maxY(), first->bounds().maxY(), 1e-6) << "the title stands on its item";
    EXPECT_GT(first->titleLabel->frame().height(), 0);
    if (const auto subtitle = page->page().entries[0].subtitle) {
        std::shared_ptr<CollectionTitlesReusableView> under;
        for (const auto& view : page->collectionView()->subviews())
            if (auto titles = std::dynamic_pointer_cast<CollectionTitlesReusableView>(view);
                titles && !titles->isHidden() && titles->subtitle() == localizedValue(*subtitle))
                under = titles;
        ASSERT_NE(under, nullptr);
        EXPECT_FALSE(under->titleLabel);
        EXPECT_GE(under->frame().minY(), item->frame().maxY() - 1e-6);
        EXPECT_NEAR(under->subtitleLabel->frame().minY(), 0, 1e-6) << "the subtitle hangs under its item";
    }
    render("tools-titles");

    // Half way to the next item: the first title is half an item's stride off centre.
    const auto layout = page->layout();
    const double stride = layout->offsetCentring(1).x - layout->offsetCentring(0).x;
    const double width = first->bounds().width();
    ASSERT_GT(width, 0);
    page->collectionView()->setContentOffset({layout->offsetCentring(0).x + stride / 2, page->collectionView()->contentOffset().y}, false);
    window->layoutIfNeeded();
    EXPECT_NEAR(first->titleLabel->alpha(), 1 - stride / 2 / width, 1e-6);
    EXPECT_GT(first->titleLabel->alpha(), 0);
    EXPECT_LT(first->titleLabel->alpha(), 1);

    page->scrollToIndexPath({0, 1}, false);
    window->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(first->titleLabel->alpha(), 0);
    ASSERT_NE(titleOf(1), nullptr);
    EXPECT_DOUBLE_EQ(titleOf(1)->titleLabel->alpha(), 1);
}

// The community database as the tutorials page meets it: each fetch waits until the
// test answers it (found, nothing, an error) or the page cancels it.
struct FakeTutorialDatabase {
    struct Fetch : TutorialVideoRequest {
        std::string identifier;
        TutorialVideoSource::Found found;
        TutorialVideoSource::Completion completion;
        bool cancelled = false;
        void cancel() override {
            if (cancelled) return;
            cancelled = true;
            completion(nullptr, true);
        }
    };
    std::vector<std::shared_ptr<Fetch>> fetches;
    FakeTutorialDatabase() {
        TutorialVideoSource::fetcher() = [this](const std::string& id, TutorialVideoSource::Found found,
                                                TutorialVideoSource::Completion completion) {
            auto fetch = std::make_shared<Fetch>();
            fetch->identifier = id;
            fetch->found = std::move(found);
            fetch->completion = std::move(completion);
            fetches.push_back(fetch);
            return fetch;
        };
    }
};

TEST_F(AuxiliaryPagesTest, ATutorialCardLoadsItsVideoAndThePlayerZoomsOutOfIt) {
    FakeTutorialDatabase database;
    auto page = std::dynamic_pointer_cast<AuxiliaryTutorialsViewController>(open("tutorials", {1024, 768}));
    ASSERT_TRUE(page);
    ASSERT_GE(page->page().entries.size(), 2u);
    auto card = [&](long item) { return std::dynamic_pointer_cast<AuxiliaryItemCell>(page->collectionView()->cellForItem({0, item})); };
    ASSERT_TRUE(card(0));
    EXPECT_FALSE(card(0)->playButton->isHidden());

    // Two quick taps: one fetch, the card loading meanwhile.
    page->playItem({0, 0});
    page->playItem({0, 0});
    ASSERT_EQ(database.fetches.size(), 1u);
    EXPECT_EQ(database.fetches[0]->identifier, page->page().entries[0].identifier);
    EXPECT_EQ(page->loadingItem(), 0);
    EXPECT_TRUE(card(0)->isLoading());
    EXPECT_FALSE(card(0)->activityIndicatorView->isHidden());
    EXPECT_TRUE(card(0)->playButton->isHidden());

    // Swiping to the next card stops the fetch: no alert, no player, the card idle.
    page->scrollToIndexPath({0, 1}, false);
    EXPECT_TRUE(database.fetches[0]->cancelled);
    EXPECT_FALSE(page->loadingItem());
    EXPECT_FALSE(page->presentedViewController());
    page->scrollToIndexPath({0, 0}, false);
    advance(1);
    EXPECT_FALSE(card(0)->isLoading());

    // A fetch that finds its video plays it, zooming out of the card, through a playable
    // link that goes when the page does.
    page->playItem({0, 0});
    ASSERT_EQ(database.fetches.size(), 2u);
    const auto video = std::filesystem::path(::testing::TempDir()) / ("tutorial-" + std::to_string(::getpid()) + ".mp4");
    {
        std::ofstream(video) << "not a video";  // the player says so; the path is what counts
    }
    database.fetches[1]->found(video);
    database.fetches[1]->completion(nullptr, false);
    auto player = std::dynamic_pointer_cast<VideoViewController>(page->presentedViewController());
    ASSERT_TRUE(player);
    auto zoom = std::dynamic_pointer_cast<ZoomPresentationController>(player->presentationController());
    ASSERT_TRUE(zoom);
    EXPECT_EQ(zoom->sourceView(), card(0));
    EXPECT_FALSE(page->loadingItem());
    ASSERT_TRUE(page->playback().aliasURL());
    EXPECT_EQ(page->playback().aliasURL()->string(), video.string() + ".mov");
    EXPECT_TRUE(std::filesystem::exists(*page->playback().aliasURL()));
    // While the player shows, a play asks nothing.
    page->playItem({0, 0});
    EXPECT_EQ(database.fetches.size(), 2u);
    page->dismissViewControllerAnimated(false);
    advance(1);

    // A fetch that fails says so; one that finds nothing shows nothing.
    page->playItem({0, 0});
    database.fetches[2]->completion(platform::Error::make("LumigraCloudErrorDomain", 0, "No network"), false);
    EXPECT_TRUE(page->presentedViewController());
    EXPECT_FALSE(std::dynamic_pointer_cast<VideoViewController>(page->presentedViewController()));
    page->dismissViewControllerAnimated(false);
    advance(1);
    page->playItem({0, 0});
    database.fetches[3]->completion(nullptr, false);
    EXPECT_FALSE(page->presentedViewController());
    EXPECT_FALSE(page->loadingItem());

    page->viewWillDisappear(false);
    EXPECT_FALSE(std::filesystem::exists(video.string() + ".mov"));
    EXPECT_TRUE(std::filesystem::exists(video));
    std::filesystem::remove(video);
}

TEST_F(AuxiliaryPagesTest, ReturnOnTheAdvertsPageOpensTheCentredCardsLink) {
    std::vector<std::string> opened;
    AuxiliaryAdvertsViewController::urlOpener() = [&](const std::string& url) {
        opened.push_back(url);
        return true;
    };
    auto page = std::dynamic_pointer_cast<AuxiliaryAdvertsViewController>(open("adverts", {1024, 900}));
    ASSERT_TRUE(page);
    render("adverts");
    runKey(*page, "\r");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], *page->page().entries[0].link);
    // A card whose link is not a web address has a button that opens nothing.
    const long last = long(page->page().entries.size()) - 1;
    ASSERT_FALSE(page->page().entries[last].link);
    EXPECT_FALSE(page->openAdvertURL({0, last}));
    EXPECT_EQ(opened.size(), 1u);
    render("adverts");
    open("adverts", {375, 700});
    render("adverts-narrow");
}

}  // namespace
