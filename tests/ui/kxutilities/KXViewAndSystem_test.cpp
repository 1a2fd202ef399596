/*
 * Checks view helpers (constraints, borders, gradients, layer styling, scrolling, alerts), the
 * search for the topmost controller, and system helpers for timing, bundle versions and
 * reachability. The view tests share a fixture that gives each one a fresh key window and root
 * controller and puts the shared frame clock on virtual time, so animations move only when a test
 * advances the clock. The system tests need no window and work through callbacks, a temporary
 * bundle directory or plain flag values.
 */
#include "common/QtApplication.h"
#include "platform/view/animation/FrameClock.h"
#include "platform/view/core/Window.h"
#include "platform/view/navigation/NavigationController.h"
#include "ui/kxutilities/KXSystem.h"
#include "ui/kxutilities/KXView.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>

using namespace lumigra;
using namespace lumigra::platform;

namespace {

// Gives each test an 800 by 600 key window with an empty root controller. The Qt application is
// ensured first, before any window is created, and the clock is switched before a test can start
// an animation.
class KXViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        lumigra::testing::ensureQtApplication();
        FrameClock::shared().useVirtualTime();
        window = Window::create(Rect(0, 0, 800, 600));
        root = ViewController::make();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
    }
    std::shared_ptr<Window> window;
    std::shared_ptr<ViewController> root;
};

// Names are listed in the layer's own order, with the rearmost sublayer first, so tests can check
// stacking as well as presence.
std::vector<std::string> sublayerNames(const View& v) {
    std::vector<std::string> names;
    for (auto& layer : v.layer()->sublayers()) names.push_back(layer->name);
    return names;
}

}  // namespace

TEST_F(KXViewTest, WithMultiplierReplacesTheConstraintUnlessItHasNoFirstItem) {
    auto a = View::make(), b = View::make();
    window->addSubview(a);
    window->addSubview(b);
    auto width = a->widthAnchor().constraintEqualTo(b->widthAnchor(), 1, 5);
    width->setPriority(700);
    width->setActive(true);
    // The new multiplier comes with a new constraint that takes over the constant and the
    // priority. The old one must be switched off, or both would act on the same width.
    auto doubled = KXView::withMultiplier(width, 2);
    EXPECT_NE(doubled, width);
    EXPECT_FALSE(width->isActive());
    EXPECT_TRUE(doubled->isActive());
    EXPECT_EQ(doubled->multiplier(), 2);
    EXPECT_EQ(doubled->constant(), 5);
    EXPECT_EQ(doubled->priority(), 700);

    // The temporary view is destroyed at the end of this statement, which leaves the constraint
    // without a first item. No replacement can be built from it, so the same object comes back,
    // still inactive.
    auto orphan = View::make()->widthAnchor().constraintEqualToConstant(10);  // its view is gone
    EXPECT_EQ(KXView::withMultiplier(orphan, 2), orphan);
    EXPECT_FALSE(orphan->isActive());
}

TEST_F(KXViewTest, DashedBordersAndGradientsAreNamedLayers) {
    auto v = View::withFrame(Rect(0, 0, 40, 40));
    KXView::addDashedBorder(*v, std::vector<double>{4, 2}, ViewColor::black(), 5, 1);
    // Adding a border does not replace an earlier one: both layers carry the same name, and a
    // single removal takes away every layer with that name.
    KXView::addDashedBorder(*v, std::nullopt, std::nullopt, 5, 1);
    EXPECT_EQ(sublayerNames(*v), (std::vector<std::string>{"lineDashedStroke", "lineDashedStroke"}));
    KXView::removeDashedBorder(*v);
    EXPECT_TRUE(sublayerNames(*v).empty());
    KXView::removeDashedBorder(*v);  // nothing to remove

    KXView::applyGradient(*v, {ViewColor::black(), ViewColor::white()}, KXView::Location::leftToRight, false);
    // With the last argument false the earlier gradient stays, and the new one goes in at index 0.
    // Without a location the gradient runs from (0, 0) to (0, 1), top to bottom.
    KXView::applyGradient(*v, {ViewColor::white(), ViewColor::black()}, std::nullopt, false);
    ASSERT_EQ(sublayerNames(*v), (std::vector<std::string>{"customGradient", "customGradient"}));
    auto newest = std::static_pointer_cast<GradientLayer>(v->layer()->sublayers()[0]);
    EXPECT_EQ(newest->colors.front(), ViewColor::white()) << "the new gradient lies behind the earlier one";
    EXPECT_EQ(newest->startPoint, Point(0, 0));
    EXPECT_EQ(newest->endPoint, Point(0, 1));
    // With true the gradients already there are removed first, so two layers become one.
    KXView::applyGradient(*v, {ViewColor::black()}, KXView::Location::fromTopToBottom, true);
    EXPECT_EQ(v->layer()->sublayers().size(), 1u);

    auto button = Button::create(ButtonType::Custom);
    button->setImage(ViewImage{QImage(4, 4, QImage::Format_ARGB32), 1}, ControlStateNormal);
    KXView::applyGradient(*button, {ViewColor::black()}, std::nullopt, true);
    EXPECT_EQ(button->subviews().back(), button->imageView()) << "the image stays in front";
}

TEST_F(KXViewTest, LayerStylingAndLayoutShortcuts) {
    auto v = View::withFrame(Rect(0, 0, 100, 40));
    KXView::makeCircular(*v);
    // The radius is half of the 40 side; half of 100 would be 50.
    EXPECT_EQ(v->layer()->cornerRadius(), 20);
    EXPECT_TRUE(v->layer()->masksToBounds);
    KXView::makeCircularWithShadow(*v);
    EXPECT_FALSE(v->layer()->masksToBounds) << "the shadow needs the layer unclipped";
    EXPECT_FLOAT_EQ(float(v->layer()->shadowOpacity()), 0.4f);

    auto loose = View::make();
    KXView::centerInSuperview(*loose);
    EXPECT_TRUE(loose->translatesAutoresizingMaskIntoConstraints()) << "no superview: nothing happens";
    EXPECT_TRUE(loose->constraints().empty());

    auto child = View::make();
    window->addSubview(child);
    KXView::setSizeConstraints(*child, 30, 20);
    KXView::centerInSuperview(*child);
    // Constraints only take effect in a layout pass, so the frame is read after this call.
    // Centring gives (800 - 30) / 2 = 385 and (600 - 20) / 2 = 290.
    window->layoutIfNeeded();
    EXPECT_EQ(child->frame(), Rect(385, 290, 30, 20));
}

TEST_F(KXViewTest, PeekScrollGoesPastShortContentAndComesBack) {
    auto scroll = View::withFrame<ScrollView>(Rect(0, 0, 200, 200));
    window->addSubview(scroll);
    scroll->setContentSize({200, 100});
    // The end offset is content height minus view height, 100 - 200 = -100. The checks fall at
    // 0.45 s, before the 0.5 s delay is over, at 1.05 s, when the scroll has arrived, and at 2.05
    // s, after the return.
    KXView::peekScroll(scroll, KXView::ScrollType::vertical, 0.5, 1);
    FrameClock::shared().advance(0.45);
    EXPECT_EQ(scroll->contentOffset(), Point(0, 0));
    FrameClock::shared().advance(0.6);  // the animated scroll has ended; the return waits
    EXPECT_EQ(scroll->contentOffset(), Point(0, -100)) << "the end offset is not clamped";
    FrameClock::shared().advance(1.0);
    EXPECT_EQ(scroll->contentOffset(), Point(0, 0));
}

TEST_F(KXViewTest, PresentAlertGivesEveryButtonTheSameHandler) {
    KXView::presentAlert(*root, "Title", "Message", "One");
    auto alert = std::dynamic_pointer_cast<AlertController>(root->presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->actions().size(), 1u);

    std::vector<std::string> tapped;
    auto handler = [&](AlertAction& action) { tapped.push_back(action.title); };
    // A fresh controller is used because root is still presenting the first alert.
    auto presenter = ViewController::make();
    window->setRootViewController(presenter);
    KXView::presentAlert(*presenter, "Title", "Message", "One", "Two", handler);
    alert = std::dynamic_pointer_cast<AlertController>(presenter->presentedViewController());
    ASSERT_TRUE(alert);
    ASSERT_EQ(alert->actions().size(), 2u);
    // The handlers are called directly in place of taps. The titles collected show that one shared
    // handler can tell the buttons apart by the action it receives.
    for (auto& action : alert->actions()) action->handler(*action);
    EXPECT_EQ(tapped, (std::vector<std::string>{"One", "Two"}));
}

TEST_F(KXViewTest, TopmostViewControllerFollowsTabsStacksAndPresentations) {
    auto a = ViewController::make();
    auto tabs = ViewController::make<TabBarController>();
    EXPECT_EQ(KXUtilities::topmostViewController(tabs), tabs) << "no selection, nothing presented";
    // The search goes from the tab controller to its selected navigation controller and on to that
    // one's top controller.
    tabs->selectedViewController = NavigationController::create(a);
    EXPECT_EQ(KXUtilities::topmostViewController(tabs), a);

    auto b = ViewController::make(), c = ViewController::make();
    root->presentViewController(b, false);
    b->presentViewController(c, false);
    // Presentations are followed to the end of the chain, root to b to c, while the window's root
    // controller stays the same.
    EXPECT_EQ(KXUtilities::topmostViewController(root), c);
    EXPECT_EQ(KXUtilities::keyWindowRootController(), root);
    EXPECT_EQ(KXUtilities::topmostViewController(nullptr), nullptr);
}

TEST(KXSystem, MeasureTimeWritesOneLinePerCompletion) {
    std::vector<std::string> lines;
    KXUtilities::Completion kept;
    // The completion is stored and called after measureTime has returned, so it has to own the
    // label and the line writer rather than refer to the call's arguments.
    KXUtilities::measureTime("load", [&](KXUtilities::Completion done) { kept = done; },
                             [&](const std::string& line) { lines.push_back(line); });
    EXPECT_TRUE(lines.empty());
    kept();
    kept();
    ASSERT_EQ(lines.size(), 2u);
    // A search limited to position 0 is a prefix test; the measured time after the prefix varies
    // from run to run.
    EXPECT_EQ(lines[0].rfind("load - time: ", 0), 0u);
    KXUtilities::measureTime("never", [](KXUtilities::Completion) {}, [&](const std::string& l) { lines.push_back(l); });
    EXPECT_EQ(lines.size(), 2u);

    // The starting value of -1 shows that the callback really ran, since a measured duration
    // cannot be negative.
    double seconds = -1;
    KXUtilities::measureDuration([](KXUtilities::Completion done) { done(); }, [&](double s) { seconds = s; });
    EXPECT_GE(seconds, 0);
    EXPECT_FALSE(KXUtilities::operatingSystemVersion().empty());
}

TEST(KXSystem, BundleVersionsAreReadAsTextOnly) {
    QTemporaryDir dir;
    // Each call overwrites the same Info.plist. The stream is a temporary, so the file is flushed
    // and closed before the bundle is read from disk.
    auto write = [&](const std::string& body) {
        std::ofstream(dir.path().toStdString() + "/Info.plist")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>" << body << "</dict></plist>\n";
        return Bundle::atPath(dir.path().toStdString());
    };
    auto both = write("<key>CFBundleShortVersionString</key><string>2.5</string>"
                      "<key>CFBundleVersion</key><string>123</string>");
    EXPECT_EQ(BundleVersion::versionWithBuild(*both), "2.5(123)");
    // An integer value is not converted to text, so the version counts as absent. This body also
    // has no build number, which leaves both parts of the combined string empty.
    auto numeric = write("<key>CFBundleShortVersionString</key><integer>2</integer>");
    EXPECT_EQ(BundleVersion::versionNumber(*numeric), std::nullopt);
    EXPECT_EQ(BundleVersion::versionOrEmpty(*numeric), "");
    EXPECT_EQ(BundleVersion::versionWithBuild(*numeric), "") << "missing parts are left out, nothing fails";
}

TEST(KXSystem, ConnectedMeansReachableWithoutAConnectionToBringUp) {
    EXPECT_TRUE(Reachability::isConnected(ReachabilityFlags{true, false}));
    EXPECT_FALSE(Reachability::isConnected(ReachabilityFlags{true, true}));
    EXPECT_FALSE(Reachability::isConnected(ReachabilityFlags{false, false}));
    // Absent flags count as not connected.
    EXPECT_FALSE(Reachability::isConnected(std::nullopt));
    (void)Reachability::isConnectedToNetwork();  // answers whatever the machine is, without failing
}
