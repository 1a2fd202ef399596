// The window as Config sees it: its traits follow the window's size, so a window made
// narrow is a vertical display for every screen that asks.

#include "app/config/Config.h"
#include "main/WindowScene.h"
#include "platform/view/core/Window.h"

#include <gtest/gtest.h>

namespace lumigra {
namespace {

TEST(WindowScene, ConfigReadsTheKeyWindowsTraitsAsItIsResized) {
    auto window = platform::Window::create(platform::Rect(0, 0, 1024, 768));
    window->makeKeyAndVisible();
    Config::setCurrentScene(std::make_shared<WindowScene>());
    ASSERT_TRUE(Config::keyWindow());
    EXPECT_EQ(Config::keyWindow()->size().width, 1024);
    EXPECT_FALSE(Config::isVerticalDisplay());
    window->setFrame(platform::Rect(0, 0, 420, 768));
    window->layoutIfNeededForDisplay();
    EXPECT_EQ(Config::keyWindow()->size().width, 420);
    EXPECT_TRUE(Config::isVerticalDisplay());
    window->setFrame(platform::Rect(0, 0, 1024, 768));
    window->layoutIfNeededForDisplay();
    EXPECT_FALSE(Config::isVerticalDisplay());
    Config::setCurrentScene(nullptr);
}

}  // namespace
}  // namespace lumigra
