#pragma once

// The fixture view-layer tests share: a Qt application, the frame clock on virtual
// time, one window with a root screen made key, a touch sequencer on it, and the
// present interceptor cleared afterwards so no test leaks its presentation rules.

#include "platform/view/animation/FrameClock.h"
#include "platform/view/controllers/ViewController.h"
#include "platform/view/core/Window.h"
#include "platform/view/input/TouchSequencer.h"
#include "tests/common/QtApplication.h"

#include <gtest/gtest.h>

#include <memory>

namespace lumigra::testing {

class ScreenFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ensureQtApplication();
        platform::FrameClock::shared().useVirtualTime();
    }
    void TearDown() override { platform::ViewController::presentInterceptor() = nullptr; }

    // A window of `frame` showing a new screen of kind `Root`.
    template <class Root = platform::ViewController>
    std::shared_ptr<Root> openWindow(const platform::Rect& frame) {
        return openWindow(frame, platform::ViewController::make<Root>());
    }
    // A window of `frame` showing `root`.
    template <class Root>
    std::shared_ptr<Root> openWindow(const platform::Rect& frame, std::shared_ptr<Root> root) {
        window = platform::Window::create(frame);
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
        touches = std::make_unique<platform::TouchSequencer>(window);
        screen = root;
        return root;
    }
    static void advance(double seconds) { platform::FrameClock::shared().advance(seconds); }
    void tap(platform::Point at, int finger = 1) {
        touches->down(finger, at);
        touches->up(finger);
    }

    std::shared_ptr<platform::Window> window;
    std::shared_ptr<platform::ViewController> screen;
    std::unique_ptr<platform::TouchSequencer> touches;
};

}  // namespace lumigra::testing
