// The way between the library's carousel and the community gallery: the sidebar's row
// pushes the gallery over the carousel with the community's animations (the library's
// own still serve its folders), the covers those animations fly are copies of the
// carousel's, and coming back leaves the carousel as it was, with nothing left over.

#include "app/coredata/CoreDataManager.h"
#include "app/sound/AudioManager.h"
#include "cloud/database/EmbeddedDatabaseBackend.h"
#include "cloud/database/PublicDatabase.h"
#include "cloud/gallery/PreviewImageCache.h"
#include "library/disk/LibraryLayout.h"
#include "library/disk/LibraryNames.h"
#include "library/records/FolderInfo.h"
#include "library/screens/sidebar/SidebarViewController.h"
#include "main/CommunityFolders.h"
#include "platform/foundation/AppPaths.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/view/navigation/NavigationController.h"
#include "platform/view/render/ViewRenderer.h"
#include "common/ExternalTool.h"
#include "tests/common/MainLoop.h"
#include "tests/common/ScreenFixture.h"
#include "tests/common/KeepRender.h"
#include "tests/common/SettleWindow.h"

#include <filesystem>

namespace lumigra::testing {
namespace {

using namespace platform;

// Builds a library of three folders and an embedded community database inside a temporary folder,
// and shows the root split view with the community transitions installed. Much of this state is
// shared by the whole process (home, defaults, device name, database), so what SetUp replaces,
// TearDown has to put back for the tests that follow.
class CommunityFoldersTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        // Comes before the defaults, folders and database below, so that paths asked for from here
        // on lie in the temporary folder.
        AppPaths::setHomeOverride(folder.path().string());
        UserDefaults::resetStandard();
        // The same name stands before the bar in the folder names made below.
        library::setDeviceNameOverride("Desk");
        library::FolderInfo::registerEntity();
        CoreDataManager::resetSharedManager();
        for (const char* name : {"Desk|Trips", "Desk|Sketches", "Desk|Birds"})
            std::filesystem::create_directories(library::LibraryLayout::documentsDirectory() / name);
        cloud::PublicDatabase::setShared(
            std::make_shared<cloud::PublicDatabase>(cloud::EmbeddedDatabaseBackend::open((folder.path() / "community").string())));
        library::RootSplitViewController::setFolderScreenFactory(nullptr);
        // The folders already exist at this point, so the carousel has covers to show. The
        // transitions are installed before the window opens, ahead of any push.
        root = library::RootSplitViewController::create();
        installCommunityTransitions(*root);
        openWindow(Rect(0, 0, 1024, 768), root);
        settle();
    }
    void TearDown() override {
        cloud::PreviewImageCache::shared()->waitUntilIdle();  // no picture still being written at exit
        // The window and the root go first, while the database, the managers and the home they may
        // still use are in place. The overrides are lifted last.
        window.reset();
        root.reset();
        cloud::PublicDatabase::setShared(nullptr);
        AudioManager::sharedManager().terminate();
        CoreDataManager::resetSharedManager();
        library::setDeviceNameOverride(std::nullopt);
        UserDefaults::resetStandard();
        AppPaths::setHomeOverride(std::nullopt);
        ScreenFixture::TearDown();
    }
    void settle() { settleWindow(*window, 40); }
    void render(const std::string& name) { keepRender(*window, name); }

    // Declared before root, so it is destroyed after it and the files outlast the screens.
    TemporaryFolder folder;
    std::shared_ptr<library::RootSplitViewController> root;
};

// Checks what the transition is given to animate: a copy of the centred cover as the main one,
// copies of the other visible covers beside it, and the carousel itself.
TEST_F(CommunityFoldersTest, TheCarouselsCoversAreOfferedInWindowCoordinates) {
    auto carousel = root->folders()->carousel();
    // With a single visible cover the count of the others would be compared as 0 with 0 and prove
    // nothing.
    ASSERT_GE(carousel->visibleIndexes().size(), 2u);
    auto adapted = LibraryFoldersScreen::adapting(root->folders());
    ASSERT_TRUE(adapted);
    // Only the folders screen can be adapted; another controller of the same root gives null.
    EXPECT_FALSE(LibraryFoldersScreen::adapting(root->sidebar()));
    EXPECT_EQ(adapted->collectionView(), carousel);

    auto centred = carousel->coverViewAtIndex(carousel->centredIndex());
    auto main = adapted->mainFolderView();
    ASSERT_TRUE(main);
    EXPECT_NE(main, centred);  // a copy: the carousel keeps its own
    // The copy's frame is the cover's bounds converted to window coordinates, so it lies exactly
    // over the original although it does not share the original's parent.
    EXPECT_EQ(main->frame(), centred->convertRectTo(centred->bounds(), nullptr));
    // The centred cover is left out because it is the main view: with three covers visible, two
    // are expected here.
    EXPECT_EQ(adapted->otherFoldersViews().size(), carousel->visibleIndexes().size() - 1);
}

// Goes from the carousel to the gallery and back, looking at the choice of animation, the
// navigation stack and the views left at the end.
TEST_F(CommunityFoldersTest, TheSidebarsRowPushesTheGalleryOverTheCarouselAndItComesBack) {
    auto navigation = root->navigation();
    // The navigation controller holds its delegate weakly; this keeps it alive for the questions
    // below.
    auto delegate = navigation->delegate.lock();
    ASSERT_TRUE(delegate);
    // A folder still opens with the library's own animation.
    auto folderScreen = library::RootSplitViewController::makeFolderScreen(library::LibraryLayout::documentsDirectory() / "Desk|Trips");
    // The delegate is asked directly, without pushing the folder, so the stack still holds only
    // the carousel when the gallery is opened.
    auto opening = delegate->animationControllerForOperation(*navigation, NavigationOperation::Push, root->folders(), folderScreen);
    EXPECT_TRUE(opening);
    EXPECT_FALSE(std::dynamic_pointer_cast<cloud::CommunityFoldersTransition>(opening));

    openCommunityFromLibrary(root.get(), *root->sidebar());
    // Read before any time has passed: the gallery is on top of the stack as soon as the push is
    // asked for, while its animation has yet to run.
    auto gallery = std::dynamic_pointer_cast<cloud::CommunityViewController>(navigation->topViewController());
    ASSERT_TRUE(gallery);
    // Same operation and same starting screen as for the folder above; only the destination
    // differs, and that alone selects the community's animation.
    EXPECT_TRUE(std::dynamic_pointer_cast<cloud::FoldersToCommunityTransition>(
        delegate->animationControllerForOperation(*navigation, NavigationOperation::Push, root->folders(), gallery)));
    // Moves just a little way, so that the picture catches the covers in flight; settle then lets
    // the animation end before the final state is checked.
    advance(0.1);
    render("community-from-folders-midway");
    settle();
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    EXPECT_EQ(gallery->view()->alpha(), 1);
    render("community-over-the-carousel");

    // A second choice of the row while the gallery shows changes nothing.
    openCommunityFromLibrary(root.get(), *root->sidebar());
    // Two are the carousel's screen and one gallery. A second push would make it three, and going
    // back would land on another gallery.
    EXPECT_EQ(navigation->viewControllers().size(), 2u);

    gallery->navigateToFolders();
    advance(0.1);
    render("community-back-to-folders-midway");
    settle();
    EXPECT_EQ(navigation->topViewController(), root->folders());
    // The transition may hide or fade the carousel's screen on the way; both have to be undone, or
    // the user would return to an empty library.
    EXPECT_FALSE(root->folders()->carousel()->isHidden());
    EXPECT_EQ(root->folders()->view()->alpha(), 1);
    auto container = root->folders()->view()->superview();
    ASSERT_TRUE(container);
    // The folders' view must be alone in its container. A flying cover or the gallery's view left
    // behind would be counted as a second subview.
    EXPECT_EQ(container->subviews().size(), 1u);
}

}  // namespace
}  // namespace lumigra::testing
