// The start screen headless: its message, the launch tasks' answer, and the slide-out;
// rendered to PNG for a person to look at.

#include "main/launch/StartViewController.h"

#include "common/QtApplication.h"
#include "documents/support/DocumentTestSupport.h"
#include "platform/view/animation/FrameClock.h"
#include "platform/view/controls/Label.h"
#include "platform/view/core/Window.h"
#include "platform/view/render/ViewRenderer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>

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

}  // namespace
}  // namespace lumigra
