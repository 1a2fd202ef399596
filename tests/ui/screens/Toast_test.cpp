/*
 * Tests short-lived screens that are presented over another screen: the toast and the bird
 * animation. Each test presents through ViewControllerUtils on a screen in an 800 by 600 window,
 * then reads the result back through presentedViewController. Time moves through the fixture's
 * advance, so delays and fades can be checked at chosen moments. The shortcut and the tap counter
 * belong to the screens below the toast, which shows what still gets through to them.
 */
#include "platform/view/input/TapGestureRecognizer.h"
#include "tests/common/ScreenFixture.h"
#include "ui/screens/ViewControllerUtils.h"
#include "ui/screens/stack/StackViewController.h"
#include "ui/screens/toast/ToastViewController.h"

#include <gtest/gtest.h>

using namespace lumigra;
using namespace lumigra::platform;

namespace {

// Offers exactly one shortcut, whose input a test can change to tell which screen a command came
// from. A new KeyCommand is built on every call, so tests compare the input and not the pointer.
struct ScreenWithShortcut : ViewController {
    std::string input = "z";
    std::vector<std::shared_ptr<KeyCommand>> keyCommands() const override {
        return {KeyCommand::create(input, KeyModifierCommand, [](KeyCommand&) {})};
    }
};

class ToastTest : public lumigra::testing::ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        ViewControllerUtils::installPresentReplacement();
        screen = openWindow<ScreenWithShortcut>(Rect(0, 0, 800, 600));
    }
    // Looks the toast up afresh on each call. The result is null when nothing is presented and
    // also when the presented controller is of another kind, so tests assert it before reading its
    // labels.
    std::shared_ptr<ToastViewController> toast() {
        return std::dynamic_pointer_cast<ToastViewController>(screen->presentedViewController());
    }
    // The fixture's root screen, by its kind.
    std::shared_ptr<ScreenWithShortcut> screen;
};

}  // namespace

TEST_F(ToastTest, AbsentPartsLeaveTheSceneAndTheTitleSizeFollowsTheSubtitle) {
    ViewControllerUtils::presentToastWithTitle(*screen, "Undo");
    ASSERT_TRUE(toast());
    EXPECT_EQ(toast()->titleLabel->font().pixelSize(), 24);
    EXPECT_FALSE(toast()->subtitleLabel);
    EXPECT_FALSE(toast()->imageView);
    EXPECT_EQ(toast()->titleLabel->text(), "Undo");

    QImage pixels(20, 20, QImage::Format_ARGB32_Premultiplied);
    pixels.fill(Qt::red);
    // Presented while the first toast is still up and with no time advanced. The title size of 17
    // instead of 24 shows that toast() now finds the second one.
    ViewControllerUtils::presentToastWithTitle(*screen, "Copied", std::string("to the clipboard"), ViewImage{pixels, 1});
    ASSERT_TRUE(toast());
    EXPECT_EQ(toast()->titleLabel->font().pixelSize(), 17);
    ASSERT_TRUE(toast()->subtitleLabel && toast()->imageView);
    // A label or image view could exist without being shown; having a superview proves it was put
    // into the scene.
    EXPECT_TRUE(toast()->subtitleLabel->superview());
    EXPECT_TRUE(toast()->imageView->superview());
}

TEST_F(ToastTest, TheToastFadesAndGoesByItselfWhileTheScreenBelowKeepsWorking) {
    int taps = 0;
    // The recognizer sits on the view of the screen below, so the count rises only if the touch
    // passes through the toast's box.
    screen->view()->addGestureRecognizer(TapGestureRecognizer::create([&](GestureRecognizer&) { ++taps; }));
    ViewControllerUtils::presentToastWithTitle(*screen, "Blend mode", std::string("Multiply"));
    // Keeps the first toast alive, so that it can be compared with what is presented later and its
    // layer can still be read.
    auto shown = toast();
    ASSERT_TRUE(shown);
    // Shortcuts of the screen below stay available.
    ASSERT_EQ(shown->keyCommands().size(), 1u);
    EXPECT_EQ(shown->keyCommands().front()->input, "z");

    touches->down(1, Point(400, 300));  // the middle, where the toast's box is
    advance(0.05);
    touches->up(1);
    // The clock now stands at 0.05 + 0.4 = 0.45 s, which is 0.15 s into the fade: opacity has
    // dropped but the toast is still presented. The next 0.2 s lead to 0.65 s, past the end at
    // 0.55 s.
    advance(0.4);
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(toast(), shown);
    EXPECT_LT(shown->view()->layer()->presentation<double>("opacity"), 1.0);
    advance(0.2);  // 0.3 s delay + 0.25 s fade
    EXPECT_FALSE(toast());
}

TEST_F(ToastTest, ANewPresentationRemovesTheToastAtOnce) {
    ViewControllerUtils::presentToastWithTitle(*screen, "Redo");
    auto next = ViewController::make();
    // Neither this call nor the check after it advances the clock, so the toast has to give way
    // within the call and not after its fade.
    screen->presentViewController(next, false);
    EXPECT_EQ(screen->presentedViewController(), next);
}

TEST_F(ToastTest, ShortcutsComeFromTheTopPanelOfAStackBelow) {
    auto panel = ViewController::make<ScreenWithShortcut>();
    // Differs from the root screen's "z", so the check below can tell the panel's shortcut from
    // that of the screen under the stack.
    panel->input = "p";
    panel->preferredContentSize = Size(300, 0);
    auto stack = StackViewController::stackViewControllerWithRootViewController(panel, StackViewController::Leading);
    screen->presentViewController(stack, false);
    advance(0.5);
    ViewControllerUtils::presentToastWithTitle(*stack, "Layer locked");
    // The toast hangs on the stack here, and toast() only looks at what the root screen presents,
    // so the lookup is written out.
    auto shown = std::dynamic_pointer_cast<ToastViewController>(stack->presentedViewController());
    ASSERT_TRUE(shown);
    ASSERT_EQ(shown->keyCommands().size(), 1u);
    EXPECT_EQ(shown->keyCommands().front()->input, "p");
}

TEST_F(ToastTest, TheBirdFliesForAboutHalfItsCycleThenGoes) {
    std::vector<std::string> sounds;
    // The recorder holds a reference to the local vector, so it has to be taken out before the
    // test ends. Clearing it straight after the presentation also means the sound must be
    // requested during that call.
    ViewControllerUtils::interfaceSoundPlayer() = [&](const std::string& name) { sounds.push_back(name); };
    ViewControllerUtils::presentBirdAnimation(*screen);
    ViewControllerUtils::interfaceSoundPlayer() = nullptr;
    EXPECT_EQ(sounds, std::vector<std::string>{"Send01"});
    auto bird = std::dynamic_pointer_cast<BirdAnimationViewController>(screen->presentedViewController());
    ASSERT_TRUE(bird);
    EXPECT_EQ(bird->imageView->animationImages.size(), 25u);
    EXPECT_NEAR(bird->imageView->animationDuration, 25.0 / 12.0, 1e-9);
    EXPECT_TRUE(bird->imageView->isAnimating());
    // At 12 frames a second, 1.2 s is about frame 14, hence more than 10. The bird is still there
    // now and gone at 1.3 s, a little beyond half of the 2.083 s cycle.
    advance(1.2);
    EXPECT_EQ(screen->presentedViewController(), bird);
    EXPECT_GT(bird->imageView->currentAnimationFrame(), 10u);
    advance(0.1);
    EXPECT_FALSE(screen->presentedViewController());
}

// The toast is a small box round its text in the middle of the screen, whatever the
// window's width: never a band across it. A long subtitle wraps instead of widening it.
TEST_F(ToastTest, TheBoxHugsItsTextInTheMiddleOfAnyWindow) {
    QImage pixels(28, 28, QImage::Format_ARGB32_Premultiplied);
    pixels.fill(Qt::white);
    for (const double width : {800.0, 1920.0}) {
        window->setFrame(Rect(0, 0, width, 700));
        for (const bool subtitle : {false, true}) {
            if (subtitle)
                ViewControllerUtils::presentToastWithTitle(
                    *screen, "Invalid Action",
                    std::string("The destination layer is hidden or empty, so nothing was moved or changed on it."));
            else
                ViewControllerUtils::presentToastWithTitle(*screen, "Nope", std::nullopt, ViewImage{pixels, 1});
            ASSERT_TRUE(toast());
            window->layoutIfNeeded();
            // The box's own bounds are converted to window coordinates, so its middle can be
            // compared with half the window's width and with 350, half of the 700 height.
            const Rect box = toast()->box()->convertRectTo(toast()->box()->bounds(), nullptr);
            const double title = toast()->titleLabel->intrinsicContentSize().width;
            SCOPED_TRACE(std::to_string(width) + (subtitle ? " with a subtitle" : ""));
            // The limit does not contain the window's width. If the title measured 50 without a
            // subtitle, it would be max(50, 64) + 48 + 1 = 113 in both windows.
            EXPECT_LE(box.size.width, std::max(title, subtitle ? ToastViewController::kSubtitleWidth : 64.0) + 48 + 1);
            EXPECT_GE(box.size.width, title + 48 - 1) << "the title is cut";
            EXPECT_LT(box.size.height, 200);
            EXPECT_NEAR(box.midX(), width / 2, 1);
            EXPECT_NEAR(box.midY(), 350, 1);
            // Removed without animation, so the next round starts with no toast on the screen.
            screen->dismissViewControllerAnimated(false);
        }
    }
}
