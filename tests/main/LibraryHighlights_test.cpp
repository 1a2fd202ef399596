// A highlight in the library's two places: a cover after the trash in the folders
// carousel (the carousel still starts on the first folder) with its price, trailer and
// close in the tool bar while it is centred, and a banner at the sidebar's foot. Shown,
// its days start; chosen, its page opens in the browser; its trailer plays over the
// whole window; closed in either place, both drop it and it stays away for good.

#include "app/coredata/CoreDataManager.h"
#include "app/highlights/Highlight.h"
#include "app/highlights/HighlightBannerView.h"
#include "platform/view/input/TouchSequencer.h"
#include "app/info/ExternalLinks.h"
#include "app/language/LocalizationManager.h"
#include "library/screens/files/FileCreatorCell.h"
#include "library/screens/files/FilesTitleBar.h"
#include "library/screens/files/FilesViewController.h"
#include "library/screens/folders/FolderCarouselView.h"
#include "library/screens/folders/FolderCoverView.h"
#include "platform/view/collection/CollectionView.h"
#include "platform/view/controls/Label.h"
#include "app/sound/AudioManager.h"
#include "app/video/VideoViewController.h"
#include "library/disk/LibraryLayout.h"
#include "library/disk/LibraryNames.h"
#include "library/records/FolderInfo.h"
#include "library/screens/folders/FoldersViewController.h"
#include "library/screens/root/RootSplitViewController.h"
#include "library/screens/sidebar/SidebarViewController.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/view/controls/Button.h"
#include "platform/view/navigation/NavigationController.h"
#include "platform/view/presentation/PresentationController.h"
#include "platform/view/render/ViewRenderer.h"
#include "tests/common/MainLoop.h"
#include "tests/common/ScreenFixture.h"
#include "tests/common/KeepRender.h"
#include "tests/common/SettleWindow.h"
#include "common/ExternalTool.h"

#include <filesystem>

namespace lumigra::testing {
namespace {

using namespace platform;
using library::FolderItem;

// Puts a real library window on screen with one known highlight, then drives the carousel, the
// tool bar and the sidebar banner and compares what each shows. The home folder, the clock, the
// device name and the browser opener are replaced before the window is built, so a run leaves the
// user's library alone and starts no browser. Addresses that would have opened are collected in
// `opened`, which the tests read to tell opening from closing. Most steps are followed by settle()
// before the screens are read.
class LibraryHighlightsTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        // The home is moved before the defaults and the record store are reset and before folders
        // are made, so that all of these start from the temporary folder.
        AppPaths::setHomeOverride(folder.path().string());
        UserDefaults::resetStandard();
        // The folder names made below begin with this device name, as folders of this machine.
        library::setDeviceNameOverride("Desk");
        library::FolderInfo::registerEntity();
        CoreDataManager::resetSharedManager();
        for (const char* name : {"Desk|Trips", "Desk|Sketches"})
            std::filesystem::create_directories(library::LibraryLayout::documentsDirectory() / name);
        // A fixed afternoon, 10 May 2026 at 15:00, so the day the highlight runs out can be
        // checked exactly.
        Highlight::now() = [] { return QDateTime(QDate(2026, 5, 10), QTime(15, 0)); };
        // Returning true reports the page as opened.
        ExternalLinks::opener() = [this](const std::string& url) {
            opened.push_back(url);
            return true;
        };
        // The list is set before the root is made, so the cover and the banner are there from the
        // first layout.
        Highlight::setAllHighlights({promotion()});
        openRoot();
    }
    // The window and the root go first, while the settings they were built with still stand. The
    // opener holds a pointer to this fixture, so it must be replaced before the fixture is gone.
    void TearDown() override {
        window.reset();
        root.reset();
        Highlight::reloadForTesting();
        Highlight::now() = [] { return QDateTime::currentDateTime(); };
        ExternalLinks::opener() = ExternalLinks::runOpenerProgram;
        AudioManager::sharedManager().terminate();
        CoreDataManager::resetSharedManager();
        library::setDeviceNameOverride(std::nullopt);
        UserDefaults::resetStandard();
        AppPaths::setHomeOverride(std::nullopt);
        ScreenFixture::TearDown();
    }
    // Each call makes a new object with the same identifier. That lets a test hand the library a
    // fresh list and still expect a highlight closed earlier to be left out.
    static std::shared_ptr<Highlight> promotion() {
        return Highlight::highlightWithPropertyList({
            {"identifier", Value("brush-pack")},
            {"header", Value("New")},
            {"title", Value("The ink brush pack")},
            {"sidebarTitle", Value("Ink brushes")},
            {"subtitle", Value("Twelve inks that pool and dry like the real ones.")},
            {"image", Value("help.canvas")},
            {"sidebarImage", Value("help.layers")},
            {"link", Value("https://lumigra.org/brushes")},
            {"previousPrice", Value("4,99 €")},
            {"currentPrice", Value("2,99 €")},
            {"days", Value(3)},
            // Any resource file will do: the player opens over the window and says it
            // cannot read it.
            {"trailer", Value("Highlights.plist")},
        });
    }
    void openRoot() {
        library::RootSplitViewController::setFolderScreenFactory(nullptr);
        root = library::RootSplitViewController::create();
        openWindow(Rect(0, 0, 1024, 768), root);
        settle();
    }
    void settle() { settleWindow(*window, 40); }
    void render(const std::string& name) { keepRender(*window, name); }
    // Gives the first highlight's place in the carousel, or nothing once it has been closed. Tests
    // use it both as the index to scroll to and as the sign that the cover is still there.
    std::optional<std::size_t> highlightIndex() const {
        const auto& items = root->folders()->items();
        for (std::size_t i = 0; i < items.size(); ++i)
            if (items[i].kind == FolderItem::Kind::Highlight) return i;
        return std::nullopt;
    }
    // Fires the button's action directly, without finding the button under a finger. The tests
    // that send real touches cover what this skips.
    static void press(const std::shared_ptr<Button>& button) { button->sendActionsForControlEvents(ControlEventTouchUpInside); }

    TemporaryFolder folder;
    std::shared_ptr<library::RootSplitViewController> root;
    // Addresses in the order they were asked for. It is never emptied within a test, so the counts
    // below are running totals.
    std::vector<std::string> opened;
};

TEST_F(LibraryHighlightsTest, TheHighlightIsACoverAfterTheTrashAndTheSidebarsFirstRow) {
    auto folders = root->folders();
    // The trash, the highlight, the two folders and the three learning pages.
    ASSERT_EQ(folders->items().size(), 7u);
    EXPECT_EQ(folders->items()[0].kind, FolderItem::Kind::Trash);
    // Second, right after the trash, so the carousel has to skip two covers to start on a folder.
    EXPECT_EQ(highlightIndex(), 1u);
    // The carousel still starts on the first folder, whose actions the tool bar offers.
    ASSERT_TRUE(folders->centredItem());
    EXPECT_TRUE(folders->centredItem()->isUserFolder());
    EXPECT_TRUE(folders->highlightCloseButton->isHidden());

    // Shown: its three days started today.
    auto shown = Highlight::availableHighlights().at(0);
    EXPECT_TRUE(shown->wasPrinted());
    // The days count from the start of the day it was first shown: 10 May plus three gives
    // midnight at the start of 13 May, whatever the hour of showing.
    EXPECT_EQ(shown->expirationDate(), QDateTime(QDate(2026, 5, 13), QTime(0, 0)));

    auto banner = root->sidebar()->highlightBanner();
    ASSERT_TRUE(banner);
    EXPECT_FALSE(banner->isHidden());
    // The banner holds the very object from the list, not one like it.
    EXPECT_EQ(banner->highlight(), shown);
    EXPECT_EQ(banner->priceButton()->titleForState(ControlStateNormal), std::optional<std::string>("2,99 €"));
    EXPECT_FALSE(banner->trailerButton()->isHidden());
    // The highlight section's cell, first in the list, over the highlight row.
    const auto bannerFrame = banner->convertRectTo(banner->bounds(), nullptr);
    // The banner lies over this row, so the row has to exist in the list for the banner to have a
    // place.
    const auto rowFrame = root->sidebar()->frameOfRow(root->sidebar()->model()->allRows().front());
    ASSERT_TRUE(rowFrame);
    EXPECT_EQ(root->sidebar()->model()->allRows().front().type, library::SidebarItemType::Highlight);
    EXPECT_LT(bannerFrame.minY(), 150);
    render("library-highlight-sidebar");

    folders->carousel()->scrollToIndex(*highlightIndex(), false);
    settle();
    EXPECT_FALSE(folders->highlightPriceButton->isHidden());
    EXPECT_EQ(folders->highlightPriceButton->titleForState(ControlStateNormal), std::optional<std::string>("2,99 €"));
    EXPECT_FALSE(folders->highlightTrailerButton->isHidden());
    EXPECT_FALSE(folders->highlightCloseButton->isHidden());
    // The folder actions give way to the highlight's buttons, as there is no user folder in the
    // centre to act on.
    EXPECT_TRUE(folders->newFolderButton->isHidden() && folders->deleteButton->isHidden());
    render("library-highlight-cover");

    // Choosing the cover, its price or the banner opens its page; nothing is pushed.
    folders->selectCentred();
    press(folders->highlightPriceButton);
    // Calls the banner's own handler. If none were set nothing would fail here, but the count
    // below would stop at two.
    if (banner->onOpen) banner->onOpen();
    // One address each from the cover, the price and the banner, so a choice that opened twice or
    // not at all shows up.
    EXPECT_EQ(opened, std::vector<std::string>(3, "https://lumigra.org/brushes"));
    // Still only the folders screen on the stack.
    EXPECT_EQ(root->navigation()->viewControllers().size(), 1u);
}

TEST_F(LibraryHighlightsTest, TheShippedTutorialsHighlightOpensTheTutorialsPage) {
    // Drops the fixture's promotion for the list the app ships with. The window has to be built
    // again after this for the screens to start from that list.
    Highlight::reloadForTesting();
    window.reset();
    openRoot();
    auto folders = root->folders();
    auto sidebar = root->sidebar();
    ASSERT_TRUE(highlightIndex());
    folders->carousel()->scrollToIndex(*highlightIndex(), false);
    settle();
    // This highlight shows a word where the other shows a price.
    EXPECT_EQ(folders->highlightPriceButton->titleForState(ControlStateNormal), std::optional<std::string>("Open"));
    // Each entry opens the page and returns the controller that must present it: the folders
    // screen for the cover and the tool bar, the sidebar for the banner.
    const std::pair<const char*, std::function<std::shared_ptr<ViewController>()>> entries[] = {
        {"the cover", [&] { folders->selectCentred(); return std::shared_ptr<ViewController>(folders); }},
        {"the tool bar's Open", [&] { press(folders->highlightPriceButton); return std::shared_ptr<ViewController>(folders); }},
        {"the banner's Open", [&] { press(sidebar->highlightBanner()->priceButton()); return std::shared_ptr<ViewController>(sidebar); }},
    };
    for (const auto& [entry, open] : entries) {
        SCOPED_TRACE(entry);
        auto from = open();
        settle();
        auto page = from->presentedViewController();
        ASSERT_TRUE(page);
        EXPECT_EQ(page->className(), "AuxiliaryTutorialsViewController");
        EXPECT_EQ(page->modalPresentationStyle, ModalPresentationStyle::FullScreen);
        if (std::string(entry) == "the banner's Open") render("library-highlight-tutorials");
        // The page is taken down before the next entry, so that each one is seen to present its
        // own.
        from->dismissViewControllerAnimated(false);
        settle();
    }
    EXPECT_TRUE(opened.empty()) << "the browser is not asked";
}

TEST_F(LibraryHighlightsTest, TheTrailerFillsTheWindowAndOnlyItsActionOpensThePage) {
    auto banner = root->sidebar()->highlightBanner();
    press(banner->trailerButton());
    settle();
    auto player = std::dynamic_pointer_cast<VideoViewController>(root->sidebar()->presentedViewController());
    ASSERT_TRUE(player);
    EXPECT_TRUE(player->fullscreen);
    // The size of the window made in openRoot.
    EXPECT_EQ(player->preferredContentSize, (Size{1024, 768}));
    EXPECT_FALSE(player->actionButton()->isHidden());
    render("library-highlight-trailer");
    // The action does two things, closing the player and asking for the page, and both are
    // checked.
    press(player->actionButton());
    settle();
    EXPECT_FALSE(root->sidebar()->presentedViewController());
    EXPECT_EQ(opened, std::vector<std::string>{"https://lumigra.org/brushes"});

    // Closing a tutorial's player (not full screen) opens nothing.
    auto tutorial = VideoViewController::videoViewControllerWithURL("/nowhere.mp4");
    // Would add an entry if dismissing the player ran its action.
    tutorial->actionHandler = [this] { opened.push_back("should not open"); };
    root->sidebar()->presentViewController(tutorial, false);
    settle();
    EXPECT_TRUE(tutorial->actionButton()->isHidden());
    root->sidebar()->dismissViewControllerAnimated(false);
    settle();
    // The one address is the trailer's, from the first half of the test.
    EXPECT_EQ(opened.size(), 1u);
}

// A click on the banner's close button closes it and opens nothing, though a click
// anywhere else on the banner opens its page.
TEST_F(LibraryHighlightsTest, TheBannersCloseButtonClosesWithoutOpening) {
    // Sends touches through the window, so the views themselves decide whether the button or the
    // banner around it gets them.
    platform::TouchSequencer touches(window);
    auto banner = root->sidebar()->highlightBanner();
    const auto close = banner->closeButton();
    // Converting to no view gives window coordinates, which is what the touches are sent in.
    const platform::Rect frame = close->convertRectTo(close->bounds(), nullptr);
    touches.down(1, {frame.midX(), frame.midY()});
    touches.up(1);
    settle();
    EXPECT_TRUE(banner->isHidden());
    EXPECT_FALSE(root->sidebar()->presentedViewController()) << "the tutorials page opened";
    // The banner's page would be recorded here if the touch had reached the banner as well as its
    // button.
    EXPECT_TRUE(opened.empty());
}

TEST_F(LibraryHighlightsTest, ClosedInOnePlaceItLeavesBothAndStaysAway) {
    press(root->sidebar()->highlightBanner()->closeButton());
    settle();
    EXPECT_TRUE(root->sidebar()->highlightBanner()->isHidden());
    EXPECT_FALSE(highlightIndex());
    // Seven covers less the highlight.
    EXPECT_EQ(root->folders()->items().size(), 6u);
    ASSERT_TRUE(root->folders()->centredItem());
    // The covers after the highlight have moved down by one, and the centre must still be on a
    // folder, not on the trash.
    EXPECT_TRUE(root->folders()->centredItem()->isUserFolder());

    // Another run (a new list, a new library) still leaves it out.
    Highlight::setAllHighlights({promotion()});
    // Only the window and the root are made anew. The defaults and the record store are left
    // alone, unlike in SetUp, so what was remembered about the closing is still there.
    window.reset();
    openRoot();
    EXPECT_FALSE(highlightIndex());
    EXPECT_TRUE(root->sidebar()->highlightBanner()->isHidden());
    render("library-highlight-closed");
}

// Tapped as a finger or a click does (through the sidebar's scrolling list), the banner's
// close button closes it; only the rest of the banner opens the page.
TEST_F(LibraryHighlightsTest, ATapOnTheBannersCloseButtonClosesItWithoutOpeningIt) {
    auto banner = root->sidebar()->highlightBanner();
    const auto close = banner->closeButton();
    const auto centre = close->convertRectTo(close->bounds(), nullptr);
    // Touches in window coordinates, like the frame worked out above.
    tap({centre.midX(), centre.midY()});
    settle();
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(banner->isHidden());
    EXPECT_FALSE(highlightIndex());
}

TEST_F(LibraryHighlightsTest, TheCarouselsCloseButtonClosesItToo) {
    // The close button is hidden until the highlight is the centred cover, so the carousel goes
    // there first.
    root->folders()->carousel()->scrollToIndex(*highlightIndex(), false);
    settle();
    press(root->folders()->highlightCloseButton);
    settle();
    EXPECT_FALSE(highlightIndex());
    // Closed from the carousel, it must also leave the sidebar.
    EXPECT_TRUE(root->sidebar()->highlightBanner()->isHidden());
}

// Switching the language while the library is up retitles what is already on screen:
// nothing is built again, and nothing is left in English.
TEST_F(LibraryHighlightsTest, SwitchingToFrenchRetitlesTheScreensAlreadyUp) {
    LocalizationManager::install();
    // A destructor does the putting back, so the language and the factory are restored even when a
    // failed ASSERT leaves the test early.
    struct Restore {
        ~Restore() {
            LocalizationManager::setLanguage(LocalizationManager::kDeviceLanguage);
            library::RootSplitViewController::setFolderScreenFactory(nullptr);
        }
    } restore;
    library::RootSplitViewController::setFolderScreenFactory([](const library::Path& folder) {
        return library::FilesViewController::make(folder);
    });
    const auto trips = library::LibraryLayout::documentsDirectory() / "Desk|Trips";
    root->showFolder(trips, false);
    settle();
    auto files = std::dynamic_pointer_cast<library::FilesViewController>(root->navigation()->topViewController());
    ASSERT_TRUE(files);
    // The tile can arrive after the screen itself, and its cell is needed below.
    ASSERT_TRUE(pumpMainLoopUntil([&] { return files->hasNewDrawingTile(); }));
    settle();
    // Kept from before the switch, to compare with the cell found at the same place afterwards.
    auto tile = std::dynamic_pointer_cast<library::FileCreatorCell>(files->collectionView()->cellForItem({0, 0}));
    ASSERT_TRUE(tile);
    auto sidebar = root->sidebar();
    auto folders = root->folders();
    auto bar = files->titleBar();
    auto banner = sidebar->highlightBanner();
    const auto trash = folders->carousel()->coverViewAtIndex(0);
    // Shows that the screens start in English, so the French below comes from the switch.
    EXPECT_EQ(sidebar->titleLabel()->text().value_or(""), "Library");

    LocalizationManager::setLanguage("fr");
    settle();
    const auto title = [](const std::shared_ptr<Button>& button) { return button->titleForState(ControlStateNormal).value_or(""); };
    // The shown texts are read while this table is built, after the switch has settled, but from
    // views fetched before it. A screen that was replaced and not retitled would leave English
    // here.
    const struct {
        const char* where;
        std::string shown, french;
    } texts[] = {
        {"sidebar header", sidebar->titleLabel()->text().value_or(""), "Bibliothèque"},
        {"sidebar Edit", title(sidebar->editButton()), "Modifier"},
        {"files bar back", title(bar->backButton), "\u2039 Bibliothèque"},
        {"files bar Select", title(bar->selectButton), "Sélectionner"},
        {"files bar Sort", title(bar->sortButton), "Trier"},
        {"files bar Import", title(bar->importButton), "Importer…"},
        {"new-drawing tile caption", tile->captionLabel()->text().value_or(""), "Nouveau dessin"},
        {"new-drawing tile Paper", title(tile->settingsButton()), "Papier…"},
        {"highlight banner Trailer", title(banner->trailerButton()), "Bande-annonce"},
        {"folders header", folders->titleLabel()->text().value_or(""), "Dossiers"},
        {"folders New folder", title(folders->newFolderButton), "Nouveau dossier"},
        {"trash cover", trash ? folders->carousel()->coverViewAtIndex(0)->content().title : "Corbeille", "Corbeille"},
    };
    for (const auto& text : texts) EXPECT_EQ(text.shown, text.french) << text.where;
    // Compares the cell itself, not its text, since a new cell would have the right caption too.
    EXPECT_EQ(files->collectionView()->cellForItem({0, 0}), tile) << "the tile was retitled, not made again";
    render("library-switched-to-french");
}

}  // namespace
}  // namespace lumigra::testing
