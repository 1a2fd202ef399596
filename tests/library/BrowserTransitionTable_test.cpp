// The library's transition table for the screens that ask for an animation of their own,
// the launch screen, the paper settings and the change-folder screen: (from, to, narrow
// or wide, push or pop) → the animator's class and its direction and duration.

#include "canvas/layerspanel/PaperSettingsViewController.h"
#include "library/screens/changefolder/ChangeFolderViewController.h"
#include "library/screens/files/FilesViewController.h"
#include "library/screens/transitions/BrowserTransitionTable.h"
#include "library/screens/transitions/ChangeFolderToFilesTransition.h"
#include "library/screens/transitions/FilesToChangeFolderTransition.h"
#include "library/screens/transitions/FilesToFoldersTransition.h"
#include "library/screens/transitions/FoldersToFilesTransition.h"
#include "library/screens/transitions/LibraryTransitions.h"
#include "platform/view/navigation/NavigationController.h"
#include "support/FilesScreenFixture.h"
#include "ui/screens/transitions/LaunchScreenRole.h"
#include "ui/screens/transitions/SimpleTransitions.h"
#include "ui/screens/transitions/TransitionRequest.h"

#include <gtest/gtest.h>

#include <string>
#include <typeinfo>

namespace lumigra::library {
namespace {

class LaunchStandIn : public platform::ViewController, public LaunchScreenRole {};
class RequestingStandIn : public platform::ViewController, public TransitionRequest {};

// What a chosen animator is, in words a failure can show.
std::string describe(const std::shared_ptr<platform::AnimatedTransitioning>& animator) {
    if (!animator) return "none";
    if (auto push = std::dynamic_pointer_cast<PushTransition>(animator))
        return "push " + std::to_string(push->direction) + " " + std::to_string(push->transitionDuration(nullptr));
    if (auto slide = std::dynamic_pointer_cast<SlideTransition>(animator))
        return "slide " + std::to_string(slide->direction) + " " + std::to_string(slide->duration);
    if (std::dynamic_pointer_cast<FilesToChangeFolderTransition>(animator)) return "files to change-folder";
    if (std::dynamic_pointer_cast<ChangeFolderToFilesTransition>(animator)) return "change-folder to files";
    if (std::dynamic_pointer_cast<FilesToFoldersTransition>(animator)) return "folder closing";
    if (std::dynamic_pointer_cast<FoldersToFilesTransition>(animator)) return "folder opening";
    return typeid(*animator).name();
}

class BrowserTransitionTableTest : public testing::FilesScreenFixture {
protected:
    void SetUp() override {
        FilesScreenFixture::SetUp();
        const Path sketches = makeFolder("Desk|Sketches");
        files = FilesViewController::make(sketches);
        change = ChangeFolderViewController::create({}, sketches, [](const Path&, const std::vector<Path>&) {});
        paper = PaperSettingsViewController::paperSettingsViewController();
    }
    // A screen asking for `animation`.
    static std::shared_ptr<RequestingStandIn> asking(std::uint32_t animation) {
        auto screen = platform::ViewController::make<RequestingStandIn>();
        screen->wantedTransitionAnimation = animation;
        return screen;
    }
    // The row's answer, "undecided" when the table leaves the pair to the other rows.
    static std::string chosen(const platform::ViewController& from, const platform::ViewController& to, bool vertical) {
        const auto choice = BrowserTransitionTable::choose(from, to, vertical);
        return choice.decided ? describe(choice.animator) : "undecided";
    }

    std::shared_ptr<FilesViewController> files;
    std::shared_ptr<ChangeFolderViewController> change;
    std::shared_ptr<PaperSettingsViewController> paper;
    std::shared_ptr<platform::ViewController> plain = platform::ViewController::make<platform::ViewController>();
    std::shared_ptr<LaunchStandIn> launch = platform::ViewController::make<LaunchStandIn>();
};

TEST_F(BrowserTransitionTableTest, ChoosesByTheShownScreensRequestThenByThePairOfScreens) {
    struct Case {
        const char* name;
        std::shared_ptr<platform::ViewController> from, to;
        bool vertical;
        std::string animator;
    };
    const Case cases[] = {
        // The screen being shown asks first, whoever it comes from.
        {"asks for 2", plain, asking(2), false, "push 0 0.500000"},
        {"asks for 3", plain, asking(3), true, "push 1 0.500000"},
        {"asks for 4", files, asking(4), true, "slide 0 0.250000"},
        {"asks for 4 after the launch screen", launch, asking(4), false, "slide 0 0.250000"},
        {"asks for 0", plain, asking(0), false, "undecided"},
        {"asks for 5", plain, asking(5), false, "undecided"},
        {"asks for 1", plain, asking(1), false, "undecided"},
        // The launch screen slides up and away over whatever follows.
        {"launch to a screen", launch, plain, false, "slide 4 0.500000"},
        {"launch to the files", launch, files, true, "slide 4 0.500000"},
        // The paper settings come in from the right (narrow) or from the top (wide) and
        // leave the way they came.
        {"to the paper, narrow", files, paper, true, "slide 2 0.500000"},
        {"to the paper, wide", files, paper, false, "slide 1 0.500000"},
        {"from the paper, narrow", paper, files, true, "slide 7 0.500000"},
        {"from the paper, wide", paper, plain, false, "slide 4 0.500000"},
        // Files ↔ change-folder: the heap on a wide window; on a narrow one the folder's
        // closing into the change-folder screen's covers and its opening out of them,
        // towards whatever screen comes next.
        {"files to change-folder, wide", files, change, false, "files to change-folder"},
        {"change-folder to files, wide", change, files, false, "change-folder to files"},
        {"change-folder to another screen, wide", change, plain, false, "none"},
        {"files to change-folder, narrow", files, change, true, "folder closing"},
        {"change-folder to files, narrow", change, files, true, "folder opening"},
        {"change-folder to another screen, narrow", change, plain, true, "folder opening"},
        {"a screen to the change-folder, narrow", plain, change, true, "undecided"},
        // Pairs of no row here.
        {"files to a screen", files, plain, false, "undecided"},
        {"a screen to the files", plain, files, false, "undecided"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(chosen(*c.from, *c.to, c.vertical), c.animator);
    }
}

TEST_F(BrowserTransitionTableTest, TheLibraryStackAsksTheTableWhetherItPushesOrPops) {
    auto navigation = platform::NavigationController::create(plain);
    auto& table = *LibraryTransitions::shared();
    const auto push = platform::NavigationOperation::Push, pop = platform::NavigationOperation::Pop;
    // The operation is not consulted: the same pair gives the same animator both ways.
    EXPECT_EQ(describe(table.animationControllerForOperation(*navigation, push, files, change)), "files to change-folder");
    EXPECT_EQ(describe(table.animationControllerForOperation(*navigation, pop, files, change)), "files to change-folder");
    EXPECT_EQ(describe(table.animationControllerForOperation(*navigation, pop, change, files)), "change-folder to files");
    EXPECT_EQ(describe(table.animationControllerForOperation(*navigation, push, files, paper)), "slide 1 0.500000");
    EXPECT_EQ(describe(table.animationControllerForOperation(*navigation, pop, paper, files)), "slide 4 0.500000");
    // A files screen asked to come up from the bottom does, ahead of its own rows.
    files->wantedTransitionAnimation = TransitionRequest::kPushFromBottom;
    EXPECT_EQ(describe(table.animationControllerForOperation(*navigation, pop, change, files)), "push 1 0.500000");
}

}  // namespace
}  // namespace lumigra::library
