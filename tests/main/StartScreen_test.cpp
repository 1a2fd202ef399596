// The start screen headless: its message, the launch tasks' answer, and the slide-out;
// rendered to PNG for a person to look at.

#include "main/launch/StartViewController.h"

#include "common/QtApplication.h"
#include "documents/support/DocumentTestSupport.h"
#include "library/disk/LibraryLayout.h"
#include "platform/view/animation/FrameClock.h"
#include "platform/view/controls/Label.h"
#include "platform/view/core/Window.h"
#include "platform/view/render/ViewRenderer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <map>

namespace lumigra {
namespace {

namespace fs = std::filesystem;

class StartScreenTest : public testing::DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        testing::ensureQtApplication();
        window = platform::Window::create(platform::Rect(0, 0, 1024, 768));
        window->makeKeyAndVisible();
    }
    void render(const std::string& name) {
        const char* folder = std::getenv("LUMIGRA_ALERT_RENDERS");
        if (!folder) return;
        fs::create_directories(folder);
        window->layoutIfNeeded();
        EXPECT_TRUE(platform::ViewRenderer::writePNG(*window, QString::fromStdString((fs::path(folder) / name).string()), 1));
    }
    // Runs the main loop and the frame clock for a while.
    void pumpFor(double seconds) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        testing::pumpUntil([&] {
            platform::FrameClock::shared().tick();
            return std::chrono::steady_clock::now() >= end;
        });
    }
    std::shared_ptr<platform::Window> window;
};

TEST_F(StartScreenTest, TheMessageFadesInTheTasksAnswerAndTheScreenSlidesAway) {
    auto start = std::make_shared<StartViewController>();
    auto view = start->view();
    view->setFrame(window->bounds());
    window->addSubview(view);
    ASSERT_TRUE(start->messageLabel()->text());
    EXPECT_FALSE(start->messageLabel()->text()->empty());
    EXPECT_EQ(start->messageLabel()->alpha(), 0);

    bool answered = false;
    start->runLaunchTasks([&](std::optional<fs::path> last) {
        answered = true;
        EXPECT_FALSE(last);  // a new library has no drawing to reopen
    });
    pumpFor(0.8);
    EXPECT_DOUBLE_EQ(start->messageLabel()->alpha(), 1);
    render("start-screen.png");
    ASSERT_TRUE(testing::pumpUntil([&] { return answered; }));

    bool gone = false;
    start->transitionOut([&] { gone = true; });
    ASSERT_TRUE(testing::pumpUntil([&] {
        platform::FrameClock::shared().tick();
        return gone;
    }));
    EXPECT_FALSE(view->superview());
}

// Every file under a path (one file, or a package or folder), by its path inside it.
std::map<std::string, std::vector<uint8_t>> launchFiles(const fs::path& path) {
    std::map<std::string, std::vector<uint8_t>> files;
    if (fs::is_regular_file(path)) files[""] = testing::readBytes(path);
    else if (fs::is_directory(path))
        for (const auto& entry : fs::recursive_directory_iterator(path))
            if (entry.is_regular_file()) files[fs::relative(entry.path(), path).string()] = testing::readBytes(entry.path());
    return files;
}

// What a move across disks that was killed left behind, as found at the next launch: a
// hidden copy still being written (its drawing still where it was), a hidden source whose
// copy was already in place, in a folder, in the trash and beside the folders (a whole
// folder moved). The launch settles them before the library shows, and every drawing in
// view stays whole.
TEST_F(StartScreenTest, TheLaunchSettlesWhatAKilledMoveLeftAndKeepsEveryDrawing) {
    using library::LibraryLayout;
    const auto documents = LibraryLayout::documentsDirectory();
    const auto desk = documents / "Desk|Lumigra", sketches = documents / "Sketches|Lumigra";
    const auto trash = LibraryLayout::trashURL();
    auto drawing = [](const fs::path& url) {
        fs::create_directories(url.parent_path());
        auto made = testing::createSync(url).document;
        ASSERT_TRUE(made);
        testing::closeSync(made);
    };
    auto copy = [](const fs::path& from, const fs::path& to) {
        fs::create_directories(to.parent_path());
        fs::copy(from, to, fs::copy_options::recursive);
    };
    // Kept: drawings in view, and hidden files of the library's own.
    drawing(desk / "Source.lmz");
    drawing(sketches / "Moved.lmt");
    drawing(trash / "Thrown.lmz");
    drawing(documents / "Folder|Lumigra" / "Inside.lmz");
    testing::writeBytes(desk / ".hidden", {});
    // Left over: a half-written copy of Source (cut short), the hidden source of Moved, a
    // copy into the trash, and a whole folder moved between documents folders.
    copy(desk / "Source.lmz", sketches / ".Source.lmz.moving");
    fs::resize_file(sketches / ".Source.lmz.moving", 100);
    copy(sketches / "Moved.lmt", desk / ".Moved.lmt.moved");
    copy(trash / "Thrown.lmz", trash / ".Thrown 2.lmz.moving");
    copy(documents / "Folder|Lumigra", documents / ".Folder|Lumigra 2.moving");
    const std::vector<fs::path> kept = {desk / "Source.lmz", sketches / "Moved.lmt", trash / "Thrown.lmz",
                                        documents / "Folder|Lumigra" / "Inside.lmz", desk / ".hidden"};
    std::map<fs::path, std::map<std::string, std::vector<uint8_t>>> before;
    for (const auto& path : kept) before[path] = launchFiles(path);

    auto start = std::make_shared<StartViewController>();
    start->view()->setFrame(window->bounds());
    window->addSubview(start->view());
    bool answered = false;
    start->runLaunchTasks([&](std::optional<fs::path>) { answered = true; });
    ASSERT_TRUE(testing::pumpUntil([&] { return answered; }));

    for (const auto& leftover : {sketches / ".Source.lmz.moving", desk / ".Moved.lmt.moved", trash / ".Thrown 2.lmz.moving",
                                 documents / ".Folder|Lumigra 2.moving"})
        EXPECT_FALSE(fs::exists(leftover)) << leftover << " is still there";
    for (const auto& path : kept) {
        EXPECT_TRUE(fs::exists(path)) << path << " was removed";
        EXPECT_TRUE(launchFiles(path) == before[path]) << path << " changed";
    }
}

}  // namespace
}  // namespace lumigra
