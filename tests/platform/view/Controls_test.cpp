/*
 * Drives controls, scroll views, view controllers and drawing the way an application would, then
 * checks what they report. Finger input goes through a TouchSequencer into the window, wheel
 * events go through a WindowHost, and time is moved by hand on the shared FrameClock, so
 * decelerations and springs end at a known moment. Other tests call the conversions from Qt input
 * directly, or render a view into an image and sample its pixels. Tests outside the fixture that
 * need Qt's fonts or images set up the application themselves.
 */
#include "support/GeometryPrinters.h"

#include "common/QtApplication.h"
#include "platform/view/animation/FrameClock.h"
#include "platform/view/controllers/ViewController.h"
#include "platform/view/controls/Button.h"
#include "platform/view/controls/ImageView.h"
#include "platform/view/controls/Label.h"
#include "platform/view/controls/ScrollView.h"
#include "platform/view/controls/SimpleControls.h"
#include "platform/view/core/Window.h"
#include "platform/view/host/WindowHost.h"
#include "platform/view/input/TouchSequencer.h"
#include "platform/view/render/ViewRenderer.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QStyleHints>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QWheelEvent>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

using namespace lumigra::platform;

namespace {
// Gives each test a fresh 400 by 400 window with touches routed to it. Virtual time means that
// animations and gesture timers move when a test calls advance, not with the speed of the machine.
class ControlTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes first because fonts, style hints and events used by the tests need a running Qt
        // application.
        lumigra::testing::ensureQtApplication();
        FrameClock::shared().useVirtualTime();
        window = Window::create(Rect(0, 0, 400, 400));
        touches = std::make_unique<TouchSequencer>(window);
    }
    std::shared_ptr<Window> window;
    std::unique_ptr<TouchSequencer> touches;
};
}  // namespace

TEST_F(ControlTest, ButtonSendsTouchUpInsideOnlyWhenReleasedNearIt) {
    auto button = Button::create();
    button->setFrame(Rect(100, 100, 80, 40));
    button->setTitle("OK", ControlStateNormal);
    window->addSubview(button);
    int inside = 0, outside = 0;
    button->addAction([&](Control&) { ++inside; }, ControlEventTouchUpInside);
    // Listening to both events shows that one release yields one of them, not both.
    button->addAction([&](Control&) { ++outside; }, ControlEventTouchUpOutside);

    touches->down(1, {120, 120});
    EXPECT_TRUE(button->isHighlighted());
    touches->up(1);
    touches->down(1, {120, 120});
    // The button spans 100 to 180 across and 100 to 140 down, so this point is far outside even
    // with a margin around it.
    touches->move(1, {350, 350});  // beyond the slop: no longer highlighted
    EXPECT_FALSE(button->isHighlighted());
    touches->up(1);
    // The first tap counted as inside and the second as outside, one each.
    EXPECT_EQ(inside, 1);
    EXPECT_EQ(outside, 1);

    // Titles fall back to the normal state's; a target that is gone gets nothing.
    EXPECT_EQ(button->titleForState(ControlStateHighlighted), "OK");
    // The owner's lifetime decides whether the target still counts; the int itself is never used.
    auto owner = std::make_shared<int>(0);
    int targetCalls = 0;
    button->addTarget(owner, "tap:", ControlEventTouchUpInside, [&](Control&) { ++targetCalls; });
    // Drops the last reference, which the button must not have been keeping alive itself.
    owner.reset();
    touches->down(1, {120, 120});
    touches->up(1);
    EXPECT_EQ(targetCalls, 0);
    // The same tap still reached the plain action, so the silence above comes from the dead owner
    // and not from a lost touch.
    EXPECT_EQ(inside, 2);
}

TEST_F(ControlTest, SwitchSegmentsAndPagesChangeValueOnTap) {
    auto toggle = View::make<Switch>();
    toggle->setFrame(Rect(10, 10, 51, 31));
    auto segments = View::make<SegmentedControl>();
    segments->setSegments({"A", "B", "C"});
    segments->setFrame(Rect(10, 100, 300, 32));
    window->addSubview(toggle);
    window->addSubview(segments);
    int changes = 0;
    toggle->addAction([&](Control&) { ++changes; }, ControlEventValueChanged);
    segments->addAction([&](Control&) { ++changes; }, ControlEventValueChanged);
    touches->down(1, {20, 20});
    touches->up(1);
    EXPECT_TRUE(toggle->isOn());
    // Three segments share 300 points, 100 each. The tap is at 250 - 10 = 240 within the control,
    // which falls in the third, index 2.
    touches->down(1, {250, 110});
    touches->up(1);
    EXPECT_EQ(segments->selectedSegmentIndex(), 2);
    touches->down(1, {250, 110});
    touches->up(1);  // same segment: no change
    // One change from the switch and one from the first segment tap; the repeated tap adds none.
    EXPECT_EQ(changes, 2);
}

TEST_F(ControlTest, ScrollViewFollowsDragRubberBandsAndPages) {
    auto scroll = View::make<ScrollView>();
    scroll->setFrame(Rect(0, 0, 200, 200));
    scroll->setContentSize({600, 200});
    // A page is as wide as the view, 200 points, so the content of 600 has pages starting at 0,
    // 200 and 400.
    scroll->pagingEnabled = true;
    auto button = Button::create();
    button->setFrame(Rect(10, 10, 50, 50));
    scroll->addSubview(button);
    window->addSubview(scroll);
    int taps = 0;
    button->addAction([&](Control&) { ++taps; }, ControlEventTouchUpInside);

    touches->down(1, {150, 100});
    for (int i = 1; i <= 6; ++i) {
        // Time passes before each move, so the drag has a speed when the finger lifts.
        FrameClock::shared().advance(0.016);
        touches->move(1, {150.0 - 20 * i, 100});
    }
    // Six moves of 20 points left shift the content by the full 120; the distance needed to start
    // the drag is not lost. Paging has no say while the finger is down.
    EXPECT_EQ(scroll->contentOffset(), Point(120, 0));
    touches->up(1);
    // Half a second is enough for the glide to come to rest on a page.
    FrameClock::shared().advance(0.5);
    EXPECT_EQ(scroll->contentOffset(), Point(200, 0));  // a flick to the left pages on

    // Pulling past the start moves the content by half the finger's travel.
    scroll->setContentOffset({0, 0});
    touches->down(1, {50, 100});
    touches->move(1, {70, 100});
    touches->move(1, {110, 100});
    // The finger travelled 110 - 50 = 60 points to the right, and half of that is 30.
    EXPECT_EQ(scroll->contentOffset(), Point(-30, 0));
    touches->up(1);
    FrameClock::shared().advance(0.5);
    // Released past the start, the content returns to the first page.
    EXPECT_EQ(scroll->contentOffset(), Point(0, 0));

    // A tap on a button inside still reaches it once the scroll has let go of it.
    touches->down(1, {30, 30});
    touches->up(1);
    // Just this tap counts: the two drags before it did not press the button.
    EXPECT_EQ(taps, 1);
}

TEST(ViewControllers, ContainmentAndAppearanceCallbacksInOrder) {
    // Writes each callback into a log shared by parent and child, so their order can be compared
    // as one list.
    struct Logged : ViewController {
        std::vector<std::string>* log;
        explicit Logged(std::vector<std::string>* l) : log(l) {}
        void viewDidLoad() override { log->push_back("load"); }
        void viewWillAppear(bool) override { log->push_back("will-appear"); }
        void viewDidAppear(bool) override { log->push_back("did-appear"); }
        void willMoveToParentViewController(const std::shared_ptr<ViewController>& p) override {
            log->push_back(p ? "will-move" : "will-move-nil");
        }
        void didMoveToParentViewController(const std::shared_ptr<ViewController>& p) override {
            log->push_back(p ? "did-move" : "did-move-nil");
        }
    };
    // Declared before the window and the controllers, so it is destroyed after them and their
    // pointer to it stays good to the end.
    std::vector<std::string> log;
    auto window = Window::create(Rect(0, 0, 300, 300));
    auto parent = ViewController::make<Logged>(&log);
    window->setRootViewController(parent);
    // Becoming the root controller is enough to load the view and run both appearance callbacks.
    EXPECT_EQ(log, (std::vector<std::string>{"load", "will-appear", "did-appear"}));
    log.clear();
    auto child = ViewController::make<Logged>(&log);
    // Adding the child sends it will-move by itself; the matching did-move is left to the caller,
    // below.
    parent->addChildViewController(child);
    // The first call of child->view() loads the view, which is why "load" comes after "will-move"
    // in the log.
    parent->view()->addSubview(child->view());
    child->didMoveToParentViewController(parent);
    // Leaving is the mirror image: the caller announces it with a null parent, and
    // removeFromParentViewController sends the closing did-move.
    child->willMoveToParentViewController(nullptr);
    child->view()->removeFromSuperview();
    child->removeFromParentViewController();
    EXPECT_EQ(log, (std::vector<std::string>{"will-move", "load", "did-move", "will-move-nil", "did-move-nil"}));
    EXPECT_TRUE(parent->childViewControllers().empty());
    // The view passes events on to its controller even after both have left the parent.
    EXPECT_EQ(child->view()->nextResponder(), child);
}

// A mouse wheel notch scrolls the lines the desktop asks for, a line being a row of text
// (20 points); a touchpad scrolls as far as the fingers went. Every scrolling view of ours
// takes its wheel from the window, so a plain scroll view stands for the lists and grids.
TEST_F(ControlTest, AWheelNotchScrollsTheDesktopsLinesAndATouchpadItsPixels) {
    WindowHost host(window);
    auto scroll = View::make<ScrollView>();
    scroll->setFrame(Rect(0, 0, 400, 400));
    scroll->setContentSize({400, 4000});
    window->addSubview(scroll);
    auto* hints = QGuiApplication::styleHints();
    // The style hints belong to the whole application, so the desktop's own value is kept and put
    // back at the end for the tests that follow.
    const int desktopLines = hints->wheelScrollLines();
    // Qt reports a notch as an angle of 120, so the movement is angle / 120 * lines * 20: half a
    // notch at three lines gives 0.5 * 3 * 20 = 30. A negative angle raises the offset. For the
    // touchpad the pixels decide: its angle of 96 would have given 48 and not 12.
    struct Case {
        const char* what;
        int lines;
        QPoint pixels, angle;
        Qt::ScrollPhase phase;
        double moved;
    } cases[] = {
        {"a notch down, three lines", 3, {}, {0, -120}, Qt::NoScrollPhase, 60},
        {"a notch up, three lines", 3, {}, {0, 120}, Qt::NoScrollPhase, -60},
        {"a notch down, five lines", 5, {}, {0, -120}, Qt::NoScrollPhase, 100},
        {"half a notch of a fine wheel", 3, {}, {0, -60}, Qt::NoScrollPhase, 30},
        {"a touchpad's 12 pixels", 3, {0, -12}, {0, -96}, Qt::ScrollUpdate, 12},
    };
    for (const auto& c : cases) {
        hints->setWheelScrollLines(c.lines);
        // Starting at 1000 within a range of 0 to 4000 - 400 = 3600 keeps the edges, and their
        // resistance, out of the measurement.
        scroll->setContentOffset({0, 1000});
        const QPointF at(200, 200);
        // A touchpad brackets its updates with a begin and an end, while a plain wheel sends
        // events without a phase.
        if (c.phase != Qt::NoScrollPhase) {
            QWheelEvent begin(at, at, {}, {}, Qt::NoButton, Qt::NoModifier, Qt::ScrollBegin, false);
            QCoreApplication::sendEvent(&host, &begin);
        }
        QWheelEvent wheel(at, at, c.pixels, c.angle, Qt::NoButton, Qt::NoModifier, c.phase, false);
        QCoreApplication::sendEvent(&host, &wheel);
        if (c.phase != Qt::NoScrollPhase) {
            QWheelEvent end(at, at, {}, {}, Qt::NoButton, Qt::NoModifier, Qt::ScrollEnd, false);
            QCoreApplication::sendEvent(&host, &end);
        }
        // One second lets a movement spread over several frames finish before the offset is read.
        FrameClock::shared().advance(1);
        EXPECT_NEAR(scroll->contentOffset().y - 1000, c.moved, 0.5) << c.what;
    }
    hints->setWheelScrollLines(desktopLines);
}

// Whatever pulled the content past an edge and then let go without a flick (a wheel
// notch at the top of a list, a finger held still before lifting), the content springs
// back to the edge instead of staying pulled out.
TEST_F(ControlTest, ContentPulledPastAnEdgeAndLetGoSettlesBackAtTheEdge) {
    WindowHost host(window);
    auto scroll = View::make<ScrollView>();
    scroll->setFrame(Rect(0, 0, 400, 400));
    // Content of 300 in a view of 400 has nothing to scroll, so without this flag the first case
    // could not be pulled at all.
    scroll->alwaysBounceVertical = true;  // a short list that still bounces
    window->addSubview(scroll);
    const QPointF at(200, 200);
    // Each case pulls the content out in its own way and names the offset where it must come to
    // rest. The edge at the foot is the content height less the view: 1000 - 400 = 600.
    struct Case {
        const char* what;
        double contentHeight, startOffset;
        std::function<void()> pull;
        double edge;
    } cases[] = {
        {"wheel notches up at the top of a short list", 300, 0,
         [&] {
             for (int i = 0; i < 3; ++i) {
                 QWheelEvent wheel(at, at, {}, {0, 120}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
                 QCoreApplication::sendEvent(&host, &wheel);
             }
         },
         0},
        {"a wheel notch down at the foot of a long list", 1000, 600,
         [&] {
             QWheelEvent wheel(at, at, {}, {0, -120}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
             QCoreApplication::sendEvent(&host, &wheel);
         },
         600},
        {"a finger pulls down, holds still, then lifts", 1000, 0,
         [&] {
             touches->down(1, {200, 100});
             FrameClock::shared().advance(0.016);
             touches->move(1, {200, 220});
             FrameClock::shared().advance(0.5);
             // Repeating the position after the pause gives the scroll view a recent sample
             // without movement, so the lift carries no speed and is not a flick.
             touches->move(1, {200, 220});
             touches->up(1);
         },
         0},
    };
    for (const auto& c : cases) {
        // The size is set before the offset, because the size decides which offsets lie within the
        // edges. One scroll view serves all the cases, so both are set anew each time.
        scroll->setContentSize({400, c.contentHeight});
        scroll->setContentOffset({0, c.startOffset});
        c.pull();
        // Read before time moves on, this proves that the pull really went past the edge;
        // otherwise content that never moved would pass the check below.
        EXPECT_GT(std::abs(scroll->contentOffset().y - c.edge), 10) << c.what << ": not pulled past the edge";
        FrameClock::shared().advance(1);
        EXPECT_NEAR(scroll->contentOffset().y, c.edge, 0.5) << c.what;
        // Being at the edge is not enough: the scroll view must also know that it has stopped.
        EXPECT_FALSE(scroll->isDecelerating()) << c.what;
    }
}

// Qt gives a pen's lean as two tilts in degrees, while the view side wants an altitude above the
// surface and an azimuth around it, in radians. An upright pen leans in no direction, so its
// azimuth is not checked.
TEST(WindowHostInput, PencilAnglesAndModifierFlags) {
    auto upright = pencilAnglesFromTilt(0, 0);
    EXPECT_NEAR(upright.altitude, M_PI / 2, 1e-9);
    auto tilted = pencilAnglesFromTilt(45, 0);  // leaning towards +x by 45°
    EXPECT_NEAR(tilted.altitude, M_PI / 4, 1e-9);
    EXPECT_NEAR(tilted.azimuth, 0, 1e-9);
    // A lean of 30° towards +y leaves 90 - 30 = 60° of altitude, which is π/3, and the azimuth is
    // a quarter turn from +x.
    auto down = pencilAnglesFromTilt(0, 30);
    EXPECT_NEAR(down.azimuth, M_PI / 2, 1e-9);
    EXPECT_NEAR(down.altitude, M_PI / 3, 1e-9);
    // Qt's Control arrives as Command, so shortcuts written for Command answer to the Ctrl key.
    EXPECT_EQ(modifierFlagsFromQt(Qt::ControlModifier | Qt::ShiftModifier), KeyModifierCommand | KeyModifierShift);
    // The codes are USB HID keyboard usages, in which W is 0x1A and Escape 0x29.
    EXPECT_EQ(hidUsageForQtKey(Qt::Key_W), 0x1Au);
    EXPECT_EQ(hidUsageForQtKey(Qt::Key_Escape), 0x29u);
}

// A touchpad's pinch steps: a magnify and a turn carry their amounts, a pan (the
// fingers' common movement) its distance in points.
TEST(WindowHostInput, TouchpadPinchStepsCarryTheirAmounts) {
    const QPointF at(40, 30);
    // Builds a two-finger gesture event at one fixed point and returns its conversion, which is
    // empty for kinds that are not handled.
    auto step = [&](Qt::NativeGestureType type, qreal value, QPointF delta = {}) {
        QNativeGestureEvent e(type, QPointingDevice::primaryPointingDevice(), 2, at, at, at, value, delta);
        return nativeGestureFromQt(e, 1.5);
    };
    auto magnify = step(Qt::ZoomNativeGesture, 0.25);
    // An assert and not an expectation, because the lines below dereference the result.
    ASSERT_TRUE(magnify);
    EXPECT_EQ(magnify->gestureKind, NativeGestureKind::Magnify);
    EXPECT_DOUBLE_EQ(magnify->gestureDelta, 0.25);
    auto turn = step(Qt::RotateNativeGesture, 90);
    ASSERT_TRUE(turn);
    EXPECT_EQ(turn->gestureKind, NativeGestureKind::Rotate);
    // Qt gives the turn in degrees, and the event carries radians: 90° becomes π/2.
    EXPECT_NEAR(turn->gestureDelta, M_PI / 2, 1e-12);
    auto pan = step(Qt::PanNativeGesture, 0, {12, -5});
    ASSERT_TRUE(pan);
    EXPECT_EQ(pan->gestureKind, NativeGestureKind::Pan);
    // A pan step counts as a change within a gesture under way, not as its start or end.
    EXPECT_EQ(pan->scrollPhase, ScrollPhase::Changed);
    EXPECT_EQ(pan->scrollDelta, (Point{12, -5}));
    EXPECT_EQ(pan->pointerLocation, (Point{40, 30}));
    EXPECT_FALSE(step(Qt::SwipeNativeGesture, 0)) << "swipes are not ours";
}

TEST(KeyCommands, FirstResponderChainRunsMatchingCommand) {
    struct Screen : ViewController {
        int closes = 0;
        // The method is const but its command has to count, hence the cast. The command holds a
        // plain pointer, which stays good because the screen outlives the key presses of this
        // test.
        std::vector<std::shared_ptr<KeyCommand>> keyCommands() const override {
            auto self = const_cast<Screen*>(this);
            return {KeyCommand::create("w", KeyModifierCommand, [self](KeyCommand&) { ++self->closes; }, "Close")};
        }
    };
    auto window = Window::create(Rect(0, 0, 100, 100));
    auto screen = ViewController::make<Screen>();
    window->setRootViewController(screen);
    KeyPress press;
    // The press names the key both by its code and by its character, as real input would; the
    // command was declared with the character.
    press.keyCode = hidUsageForQtKey(Qt::Key_W);
    press.charactersIgnoringModifiers = "w";
    press.modifierFlags = KeyModifierCommand;
    EXPECT_TRUE(window->sendKeyPress(press));
    press.modifierFlags = 0;
    // The bare key finds no command and is reported as unhandled, which leaves the count at 1.
    EXPECT_FALSE(window->sendKeyPress(press));
    EXPECT_EQ(screen->closes, 1);
}

// A picture of a view (made at twice the points, so its pixels say they are half a
// point each) fills the view it is shown in at any size, not a corner of it.
TEST(ImageViewDrawing, APictureWithItsOwnPixelRatioFillsTheViewAtAnySize) {
    lumigra::testing::ensureQtApplication();
    // These 200 by 100 pixels stand for 100 by 50 points once the ratio is 2.
    QImage picture(200, 100, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::red);
    picture.setDevicePixelRatio(2);
    auto view = View::make<ImageView>();
    view->setImage({picture, 2});
    // The natural size, a smaller one and a larger one, all with the picture's 2:1 shape, so that
    // no bars can appear at the sides.
    for (const Rect frame : {Rect(0, 0, 100, 50), Rect(0, 0, 60, 30), Rect(0, 0, 300, 150)}) {
        view->setFrame(frame);
        const QImage drawn = ViewRenderer::renderToImage(*view, 1);
        // Two pixels in from the bottom right corner: a picture drawn at its own size, or halved
        // again by its ratio, would not reach here.
        const QPoint farCorner(int(frame.size.width) - 2, int(frame.size.height) - 2);
        EXPECT_EQ(drawn.pixelColor(farCorner).rgb(), QColor(Qt::red).rgb()) << frame.size.width;
    }
}

// A still image shown smaller than its pixels is drawn from a copy scaled once for that
// size; what shows must match a direct smooth scaling, also after the image changes.
TEST(ImageViewDrawing, ScaledImagesMatchADirectScalingAndFollowTheImage) {
    lumigra::testing::ensureQtApplication();
    // Left and right halves in different colours, split at x = 160, so that a shifted or badly
    // scaled drawing shows the wrong one.
    auto source = [](QColor left, QColor right) {
        QImage image(320, 240, QImage::Format_ARGB32_Premultiplied);
        image.fill(left);
        for (int y = 0; y < 240; ++y)
            for (int x = 160; x < 320; ++x) image.setPixelColor(x, y, right);
        return image;
    };
    auto view = View::make<ImageView>();
    view->setFrame(Rect(0, 0, 160, 120));
    // The same view gets both images in turn, so a scaled copy left over from the first would show
    // its colours in the second round.
    for (const auto& [left, right] : {std::pair{QColor(Qt::red), QColor(Qt::blue)}, std::pair{QColor(Qt::green), QColor(Qt::black)}}) {
        view->setImage({source(left, right), 1});
        // At scale 1 the image is halved to 160 by 120; at scale 2 the drawing has exactly the
        // image's 320 by 240 pixels.
        for (double scale : {1.0, 2.0}) {
            const QImage drawn = ViewRenderer::renderToImage(*view, scale);
            ASSERT_EQ(drawn.size(), QSize(int(160 * scale), int(120 * scale)));
            // Both points lie far from the seam, where smoothing could mix the colours. At scale 2
            // they are (10, 10) and (300, 220), with the seam at 160.
            for (const QPoint point : {QPoint(10, 10), QPoint(int(150 * scale), int(110 * scale))}) {
                const QColor expected = point.x() < 80 * scale ? left : right;
                EXPECT_EQ(drawn.pixelColor(point).rgb(), expected.rgb()) << scale;
            }
        }
    }
}

// A translated title longer than the label shrinks to fit, never below its floor, and a
// label without a floor keeps its size (and is cut short when drawn).
TEST(LabelFitting, ALongTitleShrinksDownToItsFloor) {
    lumigra::testing::ensureQtApplication();
    // The factor sets the floor as a share of the font size: 0.6 * 26 = 15.6, which comes out as
    // 16 pixels. A factor of 0 means no shrinking. The width of 40 is too narrow even at the
    // floor, so the size stops there and the text stays too long.
    struct Case {
        const char* text;
        double width, factor;
        int pixels;  // expected size; 0: smaller than 26 and the text fits the width
    } cases[] = {
        {"Library", 190, 0.6, 26},
        {"Bibliothèque", 160, 0, 26},
        {"Bibliothèque", 160, 0.6, 0},
        {"Bibliothèque", 40, 0.6, 16},
    };
    for (const auto& c : cases) {
        auto label = View::make<Label>();
        label->setFont(systemFont(26, true));
        label->setText(c.text);
        label->minimumScaleFactor = c.factor;
        const QFont font = label->fontFittingWidth(c.width);
        SCOPED_TRACE(std::string(c.text) + " in " + std::to_string(c.width));
        if (c.pixels) {
            EXPECT_EQ(font.pixelSize(), c.pixels);
        } else {
            // The exact size depends on the fonts installed, so this case checks that the font
            // shrank and the text fits, with half a pixel of slack.
            EXPECT_LT(font.pixelSize(), 26);
            EXPECT_LE(QFontMetricsF(font).horizontalAdvance(QString::fromUtf8(c.text)), c.width + 0.5);
        }
    }
}
